/*
 * Adds grass, rock and snow from the texture library by clicking Add with scripted answers,
 * setting rock's slope and snow's lowest height on the way.
 */
#include "threetextures.h"

#include "gui/pages/coolslider.h"
#include "gui/pages/texturegui.h"
#include "scripteddialogs.h"

#include <QToolButton>

void addGrassRockAndSnow(TextureGUI& texture, ScriptedDialogs& dialogs, int snowLine)
{
    const auto add = [&](const char* name) {
        dialogs.openAnswer = QString("./groundtextures/") + name + ".jpg";
        dialogs.textAnswers = {QString(name)};
        texture.addButton->click();
    };
    add("grass");
    add("rock");
    // Rock is on row 0 when this runs, so its lowest slope becomes 30.
    texture.slopeSlider->setValue(0, 30);
    add("snow");
    // Snow, added last, is on row 0; snowLine becomes its lowest height.
    texture.heightSlider->setValue(0, snowLine);
}

/*
 * Reads and writes the hourly table of four sky and light colours. Each colour's three components
 * go through one key table, so read and write use the same keys in the same order. Loading starts
 * from an all-black table and fills only the hours that the file holds.
 */
#include "gui/pages/skycolortable.h"

#include "data/settingsfile.h"

#include <algorithm>

namespace {

struct ColorKeys
{
    QColor SkyColorSet::*color;
    const char* red;
    const char* green;
    const char* blue;
};

const ColorKeys colorKeys[] = {
    {&SkyColorSet::colorFrom, "rFrom", "gFrom", "bFrom"},
    {&SkyColorSet::colorTo, "rTo", "gTo", "bTo"},
    {&SkyColorSet::colorAmbient, "rAmbient", "gAmbient", "bAmbient"},
    {&SkyColorSet::colorDiffuse, "rDiffuse", "gDiffuse", "bDiffuse"},
};

int component(SettingsFile& file, const char* key, int current)
{
    int value = current;
    file.readInt(key, &value);
    // Any stored number is bounded: 300 reads as 255 and -4 as 0.
    return std::clamp(value, 0, 255);
}

// An invalid colour reads as black.
QColor valid(const QColor& color)
{
    return color.isValid() ? color : QColor(0, 0, 0);
}

} // namespace

void SkyColorSet::read(SettingsFile& file)
{
    for (const ColorKeys& keys : colorKeys) {
        // Passing the colour through valid gives an unset colour the defaults 0, 0, 0.
        const QColor current = valid(this->*keys.color);
        const int red = component(file, keys.red, current.red());
        const int green = component(file, keys.green, current.green());
        const int blue = component(file, keys.blue, current.blue());
        this->*keys.color = QColor(red, green, blue);
    }
}

void SkyColorSet::write(SettingsFile& file) const
{
    for (const ColorKeys& keys : colorKeys) {
        const QColor color = valid(this->*keys.color);
        file.writeInt(keys.red, color.red());
        file.writeInt(keys.green, color.green());
        file.writeInt(keys.blue, color.blue());
    }
}

SkyColorTable::SkyColorTable()
{
    const QColor black(0, 0, 0);
    entries.fill({black, black, black, black});
}

std::unique_ptr<SkyColorTable> SkyColorTable::load(const std::string& path)
{
    std::unique_ptr<SkyColorTable> table(new SkyColorTable);
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return table;
    if (file.readGroupBegin("skycolors")) {
        for (int hour = 0; hour < hours; ++hour) {
            // A missing hour is skipped and stays black; readElementEnd runs only for an element
            // that was begun.
            if (!file.readElementBegin(hour))
                continue;
            table->entries[size_t(hour)].read(file);
            file.readElementEnd();
        }
        file.readGroupEnd();
    }
    file.close();
    return table;
}

const SkyColorSet& SkyColorTable::at(int hour) const
{
    // Out-of-range hours take the nearest entry: -3 gives hour 0 and 30 gives hour 23.
    return entries[size_t(std::clamp(hour, 0, hours - 1))];
}

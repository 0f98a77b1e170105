/*
 * Builds the objects page's form by hand at fixed pixel positions. The constructor creates every
 * child widget under this widget or one of its groups, then fills their texts in languageChange
 * and wires their signals in connectSignals; both steps dereference the member pointers that
 * placement has just set, so they must come after it. The tool buttons' icons are painted at run
 * time by drawIcon, so no image files are needed. User actions arrive at the public virtual slots,
 * which a derived class can override.
 */
#include "gui/pages/objectsguibase.h"

#include "gui/formplacement.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtDebug>

namespace {

// Side in pixels of each painted icon. drawIcon's coordinates run from 3 to 14 inside it, and
// placeToolButton passes the same side as the icon size, so the pixmap is shown unscaled.
constexpr int iconSide = 17;

// Selects which strokes drawIcon paints, one value for each tool button beside the object list.
enum class IconShape
{
    plus,
    minus,
    rename,
    edit
};

// The tool buttons' two-colour icons: black strokes on a transparent ground.
QIcon drawIcon(IconShape shape)
{
    // The pixmap starts transparent so only the strokes show on the button's own background. The
    // pen is 2 pixels wide, and lines at 8 are centred on the middle pixel of the 0 to 16 range.
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    switch (shape) {
    case IconShape::plus:
        // The plus is two 10-pixel strokes crossing at (8, 8). The minus below reuses only the
        // horizontal one, so the two icons line up.
        painter.drawLine(8, 3, 8, 13);
        painter.drawLine(3, 8, 13, 8);
        break;
    case IconShape::minus:
        painter.drawLine(3, 8, 13, 8);
        break;
    case IconShape::rename:
        // Three strokes form a capital A: two slopes meet at (6, 3) and a crossbar runs at y 10. A
        // vertical bar at x 12 stands beside it.
        painter.drawLine(3, 13, 6, 3);
        painter.drawLine(6, 3, 9, 13);
        painter.drawLine(4, 10, 8, 10);
        painter.drawLine(12, 3, 12, 14);
        break;
    case IconShape::edit:
        // A diagonal runs from the lower left to the upper right. Two short strokes leave its end
        // at (3, 14), one along x and one along y, and close a point there.
        painter.drawLine(3, 14, 13, 4);
        painter.drawLine(3, 14, 6, 14);
        painter.drawLine(3, 14, 3, 11);
        break;
    }
    return QIcon(pixmap);
}

// Every tool button gets the same x of 170 and the same 20 by 20 numbers; the caller picks only y
// and the icon.
QToolButton* placeToolButton(QWidget* parent, const char* name, int y, IconShape shape)
{
    auto* button = placeWidget<QToolButton>(parent, name, 170, y, 20, 20);
    button->setIcon(drawIcon(shape));
    button->setIconSize(QSize(iconSide, iconSide));
    return button;
}

} // namespace

ObjectsGUIBase::ObjectsGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null name, the default argument, falls back to "ObjectsGUIBase", so the widget always gets
    // an object name.
    setObjectName(name ? name : "ObjectsGUIBase");
    // The size covers everything placed below: the random group reaches 260 + 195 = 455 down and
    // 501 across, inside 480 by 527.
    resize(527, 480);

    // The list spans x 5 to 165, so it ends 5 pixels left of the button column at 170. The four
    // buttons sit at y 0, 25, 50 and 75, each 20 high, so the last one ends at 95, level with the
    // list's height.
    objectList = placeWidget<QListWidget>(this, "objectList", 5, 0, 160, 95);
    addButton = placeToolButton(this, "addButton", 0, IconShape::plus);
    removeButton = placeToolButton(this, "removeButton", 25, IconShape::minus);
    renameButton = placeToolButton(this, "renameButton", 50, IconShape::rename);
    editButton = placeToolButton(this, "editButton", 75, IconShape::edit);

    // The labels below are children of the group, so their positions count from the group's
    // corner: captions at x 10, values at x 70.
    infoGroup = placeWidget<QGroupBox>(this, "infoGroup", 0, 100, 195, 110);
    objectLabel = placeWidget<QLabel>(infoGroup, "objectLabel", 10, 20, 50, 16);
    orgNameLabel = placeWidget<QLabel>(infoGroup, "orgNameLabel", 70, 20, 115, 16);
    orgNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    importObjectButton = placeWidget<QPushButton>(infoGroup, "importObjectButton", 70, 40, 80, 23);
    typeLabel = placeWidget<QLabel>(infoGroup, "typeLabel", 10, 70, 50, 16);
    typeTextLabel = placeWidget<QLabel>(infoGroup, "typeTextLabel", 70, 70, 115, 16);
    countLabel = placeWidget<QLabel>(infoGroup, "countLabel", 10, 90, 50, 16);
    countTextLabel = placeWidget<QLabel>(infoGroup, "countTextLabel", 70, 90, 115, 16);

    // A borderless plain frame, so the radio buttons read as part of the page. It only parents
    // them and clearButton.
    distributionGroup = placeWidget<QFrame>(this, "distributionGroup", 0, 210, 205, 45);
    distributionGroup->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    distributionGroup->setLineWidth(0);
    // The button group is owned by the frame. It makes the two radio buttons exclusive, as a
    // QButtonGroup is by default, and numbers them: 0 for manual, 1 for random.
    distributionButtons = new QButtonGroup(distributionGroup);
    manualDistribution =
        placeWidget<QRadioButton>(distributionGroup, "manualDistribution", 5, 4, 135, 19);
    randomDistribution =
        placeWidget<QRadioButton>(distributionGroup, "randomDistribution", 5, 24, 135, 19);
    distributionButtons->addButton(manualDistribution, 0);
    distributionButtons->addButton(randomDistribution, 1);
    // Manual is the starting choice. This runs before connectSignals, so the toggled connections
    // never see it. clearButton therefore keeps its default enabled state, and randomGroup is
    // disabled by hand below; together they match what the connections would give for manual.
    manualDistribution->setChecked(true);
    clearButton = placeWidget<QPushButton>(distributionGroup, "clearButton", 145, 3, 55, 23);

    bitmapNavContainer = placeNamedWidget<BitmapNav>(this, "bitmapNavContainer", 210, 0, 290, 260);

    randomGroup = placeWidget<QGroupBox>(this, "randomGroup", 0, 260, 501, 195);
    // Disabled to match the manual start. From then on, the random button's toggled signal keeps
    // the group enabled exactly while that button is checked.
    randomGroup->setEnabled(false);
    // The slope slider gets the large 145 by 145 box on the left. The other four share a
    // two-by-two grid of 110 by 70 boxes at x 165 and 285, y 15 and 90.
    slopeSlider = placeNamedWidget<CoolSlider>(randomGroup, "slopeSlider", 10, 15, 145, 145);
    densitySlider = placeNamedWidget<CoolSlider>(randomGroup, "densitySlider", 165, 15, 110, 70);
    smoothnessSlider =
        placeNamedWidget<CoolSlider>(randomGroup, "smoothnessSlider", 285, 15, 110, 70);
    heightSlider = placeNamedWidget<CoolSlider>(randomGroup, "heightSlider", 165, 90, 110, 70);
    scaleSlider = placeNamedWidget<CoolSlider>(randomGroup, "scaleSlider", 285, 90, 110, 70);
    maskGroup = placeWidget<QGroupBox>(randomGroup, "maskGroup", 400, 10, 95, 150);
    maskView = placeWidget<QLabel>(maskGroup, "maskView", 15, 20, 65, 65);
    // Scaled contents stretch any pixmap set on the label to its 65 by 65 box.
    maskView->setScaledContents(true);
    maskView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    importMaskButton = placeWidget<QPushButton>(maskGroup, "importMaskButton", 10, 95, 75, 23);
    resetMaskButton = placeWidget<QPushButton>(maskGroup, "resetMaskButton", 10, 120, 75, 23);
    generateButton = placeWidget<QPushButton>(randomGroup, "generateButton", 10, 165, 90, 23);
    cancelButton = placeWidget<QPushButton>(randomGroup, "cancelButton", 8, 165, 90, 23);
    progressBar = placeWidget<QProgressBar>(randomGroup, "progressBar", 105, 165, 385, 21);
    progressBar->setAlignment(Qt::AlignCenter);
    // Texts are set before the signals are connected. Neither step changes a checked or enabled
    // state, but both need every widget created above.
    languageChange();
    connectSignals();
}

// Routes each input to a slot or to another widget. Each radio button feeds two targets: toggled
// drives enabled states directly, and clicked reaches valuesChanged. Toggled would suit the slot
// less, because it fires for both buttons on each switch (one turning off, one on) and also on
// setChecked from code. Clicked fires only for the button that was clicked.
void ObjectsGUIBase::connectSignals()
{
    connect(objectList, &QListWidget::itemSelectionChanged, this, &ObjectsGUIBase::objectSelected);
    connect(addButton, &QToolButton::clicked, this, &ObjectsGUIBase::addClicked);
    connect(removeButton, &QToolButton::clicked, this, &ObjectsGUIBase::removeClicked);
    connect(renameButton, &QToolButton::clicked, this, &ObjectsGUIBase::renameClicked);
    connect(editButton, &QToolButton::clicked, this, &ObjectsGUIBase::editClicked);
    connect(importObjectButton, &QPushButton::clicked, this, &ObjectsGUIBase::importObjectClicked);
    // Clear works only with manual distribution. The checked state goes straight into setEnabled,
    // so switching to random disables Clear and switching back enables it.
    connect(manualDistribution, &QRadioButton::toggled, clearButton, &QPushButton::setEnabled);
    connect(manualDistribution, &QRadioButton::clicked, this, &ObjectsGUIBase::valuesChanged);
    // Likewise, the whole random group, with its sliders, mask buttons and Generate, is enabled
    // only while random distribution is checked.
    connect(randomDistribution, &QRadioButton::toggled, randomGroup, &QGroupBox::setEnabled);
    connect(randomDistribution, &QRadioButton::clicked, this, &ObjectsGUIBase::valuesChanged);
    connect(clearButton, &QPushButton::clicked, this, &ObjectsGUIBase::clearClicked);
    // All five sliders share one slot, which gets no hint of which slider moved.
    for (CoolSlider* slider :
         {slopeSlider, densitySlider, smoothnessSlider, heightSlider, scaleSlider})
        connect(slider, &CoolSlider::valuesChanged, this, &ObjectsGUIBase::valuesChanged);
    connect(importMaskButton, &QPushButton::clicked, this, &ObjectsGUIBase::importMaskClicked);
    connect(resetMaskButton, &QPushButton::clicked, this, &ObjectsGUIBase::resetMaskClicked);
    connect(generateButton, &QPushButton::clicked, this, &ObjectsGUIBase::generateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ObjectsGUIBase::cancelClicked);
}

// Sets every caption, tool tip and What's This text through tr, so each can be translated. The
// value labels get the placeholder texts "-" and "unknown".
void ObjectsGUIBase::languageChange()
{
    setWindowTitle(tr("ObjectsGUI"));
    setWhatsThis(tr("Here, objects are placed on the landscape."));
    objectList->setWhatsThis(tr("A list of all objects used in the current landscape. A click on "
                                "the name of an object selects it."));
    addButton->setToolTip(tr("Add object"));
    addButton->setWhatsThis(tr("Adds an object to the landscape: choose the \"settings.txt\" of "
                               "an object folder and give the object a name."));
    removeButton->setToolTip(tr("Remove object"));
    removeButton->setWhatsThis(tr("Deletes the selected object."));
    renameButton->setToolTip(tr("Rename object"));
    renameButton->setWhatsThis(tr("Allows changing the name of the selected object."));
    editButton->setToolTip(tr("Edit object"));
    editButton->setWhatsThis(tr("Opens the \"settings.txt\" of the selected object in the default "
                                "text editor. Change it only with care."));
    infoGroup->setTitle(tr("Informations"));
    objectLabel->setText(tr("Object:"));
    orgNameLabel->setText(tr("-"));
    orgNameLabel->setWhatsThis(tr("Shows the original name of the selected object."));
    importObjectButton->setText(tr("Import"));
    importObjectButton->setToolTip(tr("Import a object"));
    importObjectButton->setWhatsThis(
        tr("Replaces the object folder of the selected object by another one: choose its "
           "\"settings.txt\". Name, mask and distribution stay."));
    typeLabel->setText(tr("Type:"));
    typeTextLabel->setText(tr("unknown"));
    typeTextLabel->setWhatsThis(
        tr("Static objects get fixed positions that are saved, for rare objects seen from far "
           "away such as trees. For dynamic objects only the settings are saved, and instances "
           "are shown near the camera."));
    countLabel->setText(tr("Count:"));
    countTextLabel->setText(tr("unknown"));
    countTextLabel->setWhatsThis(tr("Shows the count of places where the selected object will "
                                    "appear. Only for static objects."));
    manualDistribution->setText(tr("Manual distribution"));
    manualDistribution->setWhatsThis(tr("Places the object by hand with the pen tool of the map, "
                                        "for rare objects such as buildings."));
    randomDistribution->setText(tr("Random distribution"));
    randomDistribution->setWhatsThis(
        tr("The distribution generator sets the positions, for frequent objects whose places "
           "depend on the landscape."));
    clearButton->setText(tr("Clear"));
    clearButton->setToolTip(tr("Clear manual distribution"));
    clearButton->setWhatsThis(tr("Clears all positions of the selected object."));
    bitmapNavContainer->setWhatsThis(tr("Shows the distribution for the selected object."));
    randomGroup->setTitle(tr("Random distribution"));
    slopeSlider->setWhatsThis(
        tr("The range of slopes on which the object occurs; low values for grass."));
    densitySlider->setWhatsThis(tr("How often the object occurs."));
    smoothnessSlider->setWhatsThis(
        tr("The width of the fading edge of the area in which the object occurs."));
    heightSlider->setWhatsThis(
        tr("The range of heights in which the object occurs; high values for pine trees."));
    scaleSlider->setWhatsThis(tr("The range of sizes of the object."));
    maskGroup->setTitle(tr("Mask"));
    maskView->setWhatsThis(
        tr("Shows a picture of a mask, used to limit the distribution of the object."));
    importMaskButton->setText(tr("Change"));
    importMaskButton->setToolTip(tr("Changes a mask"));
    importMaskButton->setWhatsThis(tr("Changes the mask for the selected object."));
    resetMaskButton->setText(tr("Reset"));
    resetMaskButton->setToolTip(tr("Reset to default mask"));
    resetMaskButton->setWhatsThis(tr("Sets mask for the selected object to default mask."));
    generateButton->setText(tr("Generate"));
    generateButton->setToolTip(tr("Start generating object distribution"));
    generateButton->setWhatsThis(tr("Distributes the objects."));
    cancelButton->setText(tr("Cancel"));
    cancelButton->setToolTip(tr("Cancel generating object distribution"));
}

// The base class handles the event first, and its result is returned unchanged, so this override
// never swallows an event. An application font change additionally sets maskView's font to its
// current font.
bool ObjectsGUIBase::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ApplicationFontChange)
        maskView->setFont(maskView->font());
    return result;
}

void ObjectsGUIBase::addClicked()
{
    qWarning("ObjectsGUIBase::addClicked(): Not implemented yet!");
}

void ObjectsGUIBase::cancelClicked()
{
    qWarning("ObjectsGUIBase::cancelClicked(): Not implemented yet!");
}

void ObjectsGUIBase::clearClicked()
{
    qWarning("ObjectsGUIBase::clearClicked(): Not implemented yet!");
}

void ObjectsGUIBase::editClicked()
{
    qWarning("ObjectsGUIBase::editClicked(): Not implemented yet!");
}

void ObjectsGUIBase::generateClicked()
{
    qWarning("ObjectsGUIBase::generateClicked(): Not implemented yet!");
}

void ObjectsGUIBase::importMaskClicked()
{
    qWarning("ObjectsGUIBase::importMaskClicked(): Not implemented yet!");
}

void ObjectsGUIBase::importObjectClicked()
{
    qWarning("ObjectsGUIBase::importObjectClicked(): Not implemented yet!");
}

// Connected to itemSelectionChanged, so it runs on every change of the list's selection, including
// one that leaves nothing selected.
void ObjectsGUIBase::objectSelected()
{
    qWarning("ObjectsGUIBase::objectSelected(): Not implemented yet!");
}

void ObjectsGUIBase::removeClicked()
{
    qWarning("ObjectsGUIBase::removeClicked(): Not implemented yet!");
}

void ObjectsGUIBase::renameClicked()
{
    qWarning("ObjectsGUIBase::renameClicked(): Not implemented yet!");
}

void ObjectsGUIBase::resetMaskClicked()
{
    qWarning("ObjectsGUIBase::resetMaskClicked(): Not implemented yet!");
}

// Reached from both radio buttons' clicked signals and from every slider's valuesChanged, so any
// change of the distribution settings lands here.
void ObjectsGUIBase::valuesChanged()
{
    qWarning("ObjectsGUIBase::valuesChanged(): Not implemented yet!");
}

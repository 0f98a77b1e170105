/*
 * Builds the landscape manager's fixed-size dialog with the landscape list, an info group holding
 * the map preview and the size labels, and a column of buttons. The constructor creates every
 * widget and gives each its text through languageChange. It then connects each button to a virtual
 * slot, so a subclass receives the clicks just by overriding. The slots in this class only log a
 * warning.
 */
#include "gui/loadguibase.h"

#include "gui/formplacement.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtDebug>

LoadGUIBase::LoadGUIBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name falls back to the class name, so the dialog never ends up without an object
    // name.
    setObjectName(name ? name : "LoadGUIBase");
    setModal(modal);
    // The dialog can't be resized and uses no layout; every child is placed by the numbers of its
    // own placeWidget call.
    setFixedSize(355, 245);
    setWindowIcon(QIcon(":/pictures/quorvant.png"));

    landscapesList = placeWidget<QListWidget>(this, "landscapesList", 10, 10, 110, 220);
    landscapesList->setSelectionMode(QAbstractItemView::SingleSelection);

    infoGroup = placeWidget<QGroupBox>(this, "infoGroup", 130, 10, 110, 220);
    hMapPreview = placeWidget<QLabel>(infoGroup, "hMapPreview", 10, 20, 90, 90);
    hMapPreview->setFrameShape(QFrame::NoFrame);
    // The preview stretches whatever pixmap it is given to the label's size, so maps of any size
    // fill the same square.
    hMapPreview->setScaledContents(true);
    // heightLabel gets the caption "Length:" in languageChange; the value labels length and width
    // get no text here and stay empty until a subclass fills them.
    heightLabel = placeWidget<QLabel>(infoGroup, "heightLabel", 10, 120, 40, 16);
    length = placeWidget<QLabel>(infoGroup, "length", 60, 120, 40, 16);
    widthLabel = placeWidget<QLabel>(infoGroup, "widthLabel", 10, 140, 40, 16);
    width = placeWidget<QLabel>(infoGroup, "width", 60, 140, 40, 16);

    newButton = placeWidget<QPushButton>(this, "newButton", 250, 10, 93, 23);
    duplicateButton = placeWidget<QPushButton>(this, "duplicateButton", 250, 40, 93, 23);
    renameButton = placeWidget<QPushButton>(this, "renameButton", 250, 70, 93, 23);
    deleteButton = placeWidget<QPushButton>(this, "deleteButton", 250, 100, 93, 23);
    importButton = placeWidget<QPushButton>(this, "importButton", 250, 130, 93, 23);
    exportButton = placeWidget<QPushButton>(this, "exportButton", 250, 160, 93, 23);
    editButton = placeWidget<QPushButton>(this, "editButton", 250, 210, 93, 23);
    // As the default button, Edit is the one Enter triggers in the dialog.
    editButton->setDefault(true);
    // Must run after all widgets exist, as it sets texts on each of them.
    languageChange();

    // A double click goes through animateClick, so Edit visibly presses and then emits clicked,
    // which reaches editClicked by the same path as a real click. Using editButton as the context
    // object disconnects the lambda if the button is destroyed.
    connect(landscapesList, &QListWidget::itemDoubleClicked, editButton,
            [this] { editButton->animateClick(); });
    // The slots are virtual, so connecting to the base member pointer calls the subclass override.
    connect(newButton, &QPushButton::clicked, this, &LoadGUIBase::newClicked);
    connect(duplicateButton, &QPushButton::clicked, this, &LoadGUIBase::duplicateClicked);
    connect(renameButton, &QPushButton::clicked, this, &LoadGUIBase::renameClicked);
    connect(deleteButton, &QPushButton::clicked, this, &LoadGUIBase::deleteClicked);
    connect(importButton, &QPushButton::clicked, this, &LoadGUIBase::importClicked);
    connect(exportButton, &QPushButton::clicked, this, &LoadGUIBase::exportClicked);
    connect(editButton, &QPushButton::clicked, this, &LoadGUIBase::editClicked);
    // The lambda drops the previous item. The current item is null when the list has no current
    // item any more, for example after it is cleared, so landscapeSelected must accept null.
    connect(landscapesList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { landscapeSelected(current); });
}

void LoadGUIBase::languageChange()
{
    setWindowTitle(tr("Quorvant | Choose landscape"));
    setWhatsThis(tr("This window opens at every start of the program and from the File menu. "
                    "Choose the landscape you want to edit, or create, copy, rename, delete, "
                    "import and export landscapes here."));
    landscapesList->setWhatsThis(tr("All landscapes you have created or imported. A click "
                                    "selects a landscape, a double click edits it."));
    infoGroup->setTitle(tr("Infos"));
    heightLabel->setText(tr("Length:"));
    widthLabel->setText(tr("Width:"));

    newButton->setText(tr("New"));
    newButton->setToolTip(tr("Create new landscape"));
    newButton->setWhatsThis(tr("Creates a new, empty landscape and asks for its name."));
    duplicateButton->setText(tr("Duplicate"));
    duplicateButton->setToolTip(tr("Duplicate selected landscape"));
    duplicateButton->setWhatsThis(
        tr("Copies the selected landscape under a new name. The copy is identical."));
    renameButton->setText(tr("Rename"));
    renameButton->setToolTip(tr("Rename selected landscape"));
    renameButton->setWhatsThis(tr("Gives the selected landscape a new name."));
    deleteButton->setText(tr("Delete"));
    deleteButton->setToolTip(tr("Delete selected landscape"));
    deleteButton->setWhatsThis(
        tr("Deletes the selected landscape. All its data is removed from the disk."));
    importButton->setText(tr("Import"));
    importButton->setToolTip(tr("Import a landscape"));
    importButton->setWhatsThis(tr("Imports a landscape from an archive. Choose only archives "
                                  "that were made by this program."));
    exportButton->setText(tr("Export"));
    exportButton->setToolTip(tr("Export selected landscape"));
    exportButton->setWhatsThis(
        tr("Stores all important data of the selected landscape in one archive file."));
    editButton->setText(tr("Edit"));
    editButton->setToolTip(tr("Edit selected landscape"));
    editButton->setWhatsThis(tr("Edits the selected landscape."));
}

// These slots log a warning and do nothing else; LoadGUI overrides all eight.
void LoadGUIBase::deleteClicked()
{
    qWarning("LoadGUIBase::deleteClicked(): Not implemented yet!");
}

void LoadGUIBase::duplicateClicked()
{
    qWarning("LoadGUIBase::duplicateClicked(): Not implemented yet!");
}

void LoadGUIBase::editClicked()
{
    qWarning("LoadGUIBase::editClicked(): Not implemented yet!");
}

void LoadGUIBase::exportClicked()
{
    qWarning("LoadGUIBase::exportClicked(): Not implemented yet!");
}

void LoadGUIBase::importClicked()
{
    qWarning("LoadGUIBase::importClicked(): Not implemented yet!");
}

void LoadGUIBase::landscapeSelected(QListWidgetItem*)
{
    qWarning("LoadGUIBase::landscapeSelected(QListWidgetItem*): Not implemented yet!");
}

void LoadGUIBase::newClicked()
{
    qWarning("LoadGUIBase::newClicked(): Not implemented yet!");
}

void LoadGUIBase::renameClicked()
{
    qWarning("LoadGUIBase::renameClicked(): Not implemented yet!");
}

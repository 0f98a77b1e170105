/*
 * Builds the mask import dialog's fixed-size form at absolute positions, sets its texts, and
 * connects the buttons and the operator box to the virtual slots. Both source groups come from one
 * helper that fills the caller's pointer fields by reference. The two groups therefore share
 * layout and naming and differ only in their x offset. languageChange() must run after every
 * widget exists, because it dereferences them all. The base slots only log a warning, and a
 * subclass overrides them to do the work.
 */
#include "gui/pages/maskimportguibase.h"

#include "gui/formplacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtDebug>

MaskImportGUIBase::MaskImportGUIBase(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Without a name, the object name falls back to the class name.
    setObjectName(name ? name : "MaskImportGUIBase");
    setModal(modal);
    // A minimum size equal to the starting size, plus a fixed size policy, keeps the widgets'
    // absolute positions from being squeezed.
    resize(545, 200);
    setMinimumSize(545, 200);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    source1Group = buildSourceGroup("source1", 10, source1View, source1ImportButton,
                                    source1InvertButton, source1ResetButton);
    combinationOperator = placeWidget<QComboBox>(this, "combinationOperator", 115, 75, 125, 20);
    // The five items get their texts in languageChange(). Their order (Add, Subtract, And, Or,
    // Exclusive Or) is the index order that the dialog's subclass maps to mix operations.
    for (int item = 0; item < 5; ++item)
        combinationOperator->addItem(QString());
    source2Group = buildSourceGroup("source2", 250, source2View, source2ImportButton,
                                    source2InvertButton, source2ResetButton);
    equalLabel = placeWidget<QLabel>(this, "equalLabel", 355, 76, 16, 15);
    equalLabel->setAlignment(Qt::AlignCenter);
    resultGroup = placeWidget<QGroupBox>(this, "resultGroup", 380, 5, 150, 150);
    resultView = placeWidget<QLabel>(resultGroup, "resultView", 15, 20, 120, 120);
    resultView->setScaledContents(true);
    okButton = placeWidget<QPushButton>(this, "okButton", 380, 165, 75, 25);
    okButton->setDefault(true);
    cancelButton = placeWidget<QPushButton>(this, "cancelButton", 460, 165, 75, 25);
    // Called only after all widgets are built, since it sets texts on each of them.
    languageChange();

    connect(source1ImportButton, &QPushButton::clicked, this,
            &MaskImportGUIBase::source1ImportClicked);
    connect(source1InvertButton, &QPushButton::clicked, this,
            &MaskImportGUIBase::source1InvertClicked);
    connect(source1ResetButton, &QPushButton::clicked, this,
            &MaskImportGUIBase::source1ResetClicked);
    connect(source2ImportButton, &QPushButton::clicked, this,
            &MaskImportGUIBase::source2ImportClicked);
    connect(source2InvertButton, &QPushButton::clicked, this,
            &MaskImportGUIBase::source2InvertClicked);
    connect(source2ResetButton, &QPushButton::clicked, this,
            &MaskImportGUIBase::source2ResetClicked);
    // activated fires only when the user picks an item, not on setCurrentIndex calls from code, so
    // choosing the default item at startup recombines nothing by itself.
    connect(combinationOperator, &QComboBox::activated, this, &MaskImportGUIBase::sourcesChanged);
    connect(okButton, &QPushButton::clicked, this, &MaskImportGUIBase::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &MaskImportGUIBase::cancelClicked);
}

QGroupBox* MaskImportGUIBase::buildSourceGroup(const char* prefix, int x, QLabel*& view,
                                               QPushButton*& import, QPushButton*& invert,
                                               QPushButton*& reset)
{
    const QString name(prefix);
    // The buffer that qPrintable returns lives until the end of the full expression, which covers
    // the placeWidget call that takes the name.
    auto* group = placeWidget<QGroupBox>(this, qPrintable(name + "Group"), x, 5, 95, 175);
    view = placeWidget<QLabel>(group, qPrintable(name + "View"), 15, 20, 65, 65);
    // The views scale their pixmap into 65 by 65 pixels, whatever the mask's size.
    view->setScaledContents(true);
    import = placeWidget<QPushButton>(group, qPrintable(name + "ImportButton"), 10, 95, 75, 23);
    invert = placeWidget<QPushButton>(group, qPrintable(name + "InvertButton"), 10, 120, 75, 23);
    reset = placeWidget<QPushButton>(group, qPrintable(name + "ResetButton"), 10, 145, 75, 23);
    return group;
}

void MaskImportGUIBase::languageChange()
{
    // tr() looks each text up in the current translation on every call, so calling this again
    // after a language switch updates the whole form.
    setWindowTitle(tr("Quorvant - Import mask"));
    source1Group->setTitle(tr("Source 1"));
    source2Group->setTitle(tr("Source 2"));
    // Both sources share the same texts, so one loop per kind of widget sets them for source 1 and
    // source 2 alike.
    for (QLabel* view : {source1View, source2View})
        view->setWhatsThis(tr("Shows a picture of the mask."));
    for (QPushButton* button : {source1ImportButton, source2ImportButton}) {
        button->setText(tr("Import"));
        button->setToolTip(tr("Import a mask"));
        button->setWhatsThis(tr("Imports a mask from a image file."));
    }
    for (QPushButton* button : {source1InvertButton, source2InvertButton}) {
        button->setText(tr("Invert"));
        button->setToolTip(tr("Invert a mask"));
        button->setWhatsThis(tr("Inverts the mask."));
    }
    for (QPushButton* button : {source1ResetButton, source2ResetButton}) {
        button->setText(tr("Reset"));
        button->setToolTip(tr("Reset to default mask"));
        button->setWhatsThis(tr("Sets mask to default mask."));
    }
    combinationOperator->setItemText(0, tr("Add"));
    combinationOperator->setItemText(1, tr("Subtract"));
    combinationOperator->setItemText(2, tr("And"));
    combinationOperator->setItemText(3, tr("Or"));
    combinationOperator->setItemText(4, tr("Exclusive Or"));
    combinationOperator->setWhatsThis(
        tr("Sets the operator for combination of source 1 and source 2."));
    equalLabel->setText(tr("="));
    resultGroup->setTitle(tr("Result"));
    resultView->setWhatsThis(tr("Shows a picture of result mask."));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
}

void MaskImportGUIBase::cancelClicked()
{
    qWarning("MaskImportGUIBase::cancelClicked(): Not implemented yet!");
}

void MaskImportGUIBase::okClicked()
{
    qWarning("MaskImportGUIBase::okClicked(): Not implemented yet!");
}

void MaskImportGUIBase::source1ImportClicked()
{
    qWarning("MaskImportGUIBase::source1ImportClicked(): Not implemented yet!");
}

void MaskImportGUIBase::source1InvertClicked()
{
    qWarning("MaskImportGUIBase::source1InvertClicked(): Not implemented yet!");
}

void MaskImportGUIBase::source1ResetClicked()
{
    qWarning("MaskImportGUIBase::source1ResetClicked(): Not implemented yet!");
}

void MaskImportGUIBase::source2ImportClicked()
{
    qWarning("MaskImportGUIBase::source2ImportClicked(): Not implemented yet!");
}

void MaskImportGUIBase::source2InvertClicked()
{
    qWarning("MaskImportGUIBase::source2InvertClicked(): Not implemented yet!");
}

void MaskImportGUIBase::source2ResetClicked()
{
    qWarning("MaskImportGUIBase::source2ResetClicked(): Not implemented yet!");
}

void MaskImportGUIBase::sourcesChanged()
{
    qWarning("MaskImportGUIBase::sourcesChanged(): Not implemented yet!");
}

// The mask import dialog's form: two sources with their buttons, the operator, and the result.
// All widgets are owned through the toolkit's parent chain; the slots only warn until a subclass
// implements them.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class MaskImportGUIBase : public QDialog
{
    Q_OBJECT

public:
    MaskImportGUIBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});

    QGroupBox* source1Group;
    QLabel* source1View;
    QPushButton* source1ImportButton;
    QPushButton* source1InvertButton;
    QPushButton* source1ResetButton;
    QComboBox* combinationOperator;
    QGroupBox* source2Group;
    QLabel* source2View;
    QPushButton* source2ImportButton;
    QPushButton* source2InvertButton;
    QPushButton* source2ResetButton;
    QLabel* equalLabel;
    QGroupBox* resultGroup;
    QLabel* resultView;
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    virtual void cancelClicked();
    virtual void okClicked();
    virtual void source1ImportClicked();
    virtual void source1InvertClicked();
    virtual void source1ResetClicked();
    virtual void source2ImportClicked();
    virtual void source2InvertClicked();
    virtual void source2ResetClicked();
    virtual void sourcesChanged();

private:
    // The group box at x with its view and its three buttons, named with the prefix.
    QGroupBox* buildSourceGroup(const char* prefix, int x, QLabel*& view, QPushButton*& import,
                                QPushButton*& invert, QPushButton*& reset);
    void languageChange();
};

// The texture export dialog's form: resolution and tile type, the export button and a progress
// bar. All widgets are owned through the toolkit's parent chain; the slot only warns until a
// subclass implements it.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TextureExportGUIBase : public QDialog
{
    Q_OBJECT

public:
    TextureExportGUIBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});

    QLabel* resolutionLabel;
    QComboBox* resolution;
    QLabel* typeLabel;
    QComboBox* type;
    QPushButton* exportButton;
    QProgressBar* progressBar;

public slots:
    virtual void exportClicked();

private:
    void languageChange();
};

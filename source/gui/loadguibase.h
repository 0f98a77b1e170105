// The landscape manager's form: the list of landscapes, the preview with the map size and the
// buttons. All widgets are owned through the toolkit's parent chain; the slots only warn until a
// subclass implements them.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class LoadGUIBase : public QDialog
{
    Q_OBJECT

public:
    LoadGUIBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                Qt::WindowFlags flags = {});

    QListWidget* landscapesList;
    QGroupBox* infoGroup;
    QLabel* hMapPreview;
    QLabel* heightLabel;
    QLabel* length;
    QLabel* widthLabel;
    QLabel* width;
    QPushButton* newButton;
    QPushButton* duplicateButton;
    QPushButton* renameButton;
    QPushButton* deleteButton;
    QPushButton* importButton;
    QPushButton* exportButton;
    QPushButton* editButton;

public slots:
    virtual void deleteClicked();
    virtual void duplicateClicked();
    virtual void editClicked();
    virtual void exportClicked();
    virtual void importClicked();
    virtual void landscapeSelected(QListWidgetItem* item);
    virtual void newClicked();
    virtual void renameClicked();

private:
    void languageChange();
};

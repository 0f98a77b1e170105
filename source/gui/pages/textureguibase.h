// The texture page's form: the resolution, the detail map group, the texture list with its tool
// buttons, the texture and mask groups, Generate with Cancel and the progress bar, the map
// preview, the three rule sliders and the export button. All widgets are owned through the
// toolkit's parent chain; the slots only warn until the page implements them.
#pragma once

#include <QWidget>

class BitmapNav;
class CoolSlider;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

class TextureGUIBase : public QWidget
{
    Q_OBJECT

public:
    TextureGUIBase(QWidget* parent = nullptr, const char* name = nullptr,
                   Qt::WindowFlags flags = {});

    QLabel* resolutionLabel;
    QComboBox* resolution;
    QGroupBox* detailGroup;
    QLabel* detailView;
    QPushButton* importDetailButton;
    QPushButton* resetDetailButton;
    QListWidget* textureList;
    QToolButton* addButton;
    QToolButton* removeButton;
    QToolButton* renameButton;
    QToolButton* upButton;
    QToolButton* downButton;
    QGroupBox* textureGroup;
    QLabel* textureView;
    QPushButton* importTextureButton;
    QGroupBox* maskGroup;
    QLabel* maskView;
    QPushButton* importMaskButton;
    QPushButton* resetMaskButton;
    QPushButton* generateButton;
    QPushButton* cancelButton;
    QProgressBar* progressBar;
    BitmapNav* bitmapNavContainer;
    CoolSlider* smoothnessSlider;
    CoolSlider* heightSlider;
    CoolSlider* slopeSlider;
    QPushButton* exportButton;

public slots:
    virtual void addClicked();
    virtual void cancelClicked();
    virtual void downClicked();
    virtual void exportClicked();
    virtual void generateClicked();
    virtual void importDetailClicked();
    virtual void importMaskClicked();
    virtual void importTextureClicked();
    virtual void resetDetailClicked();
    virtual void removeClicked();
    virtual void renameClicked();
    virtual void resetMaskClicked();
    virtual void textureSelected();
    virtual void upClicked();
    virtual void valuesChanged();

private:
    QToolButton* placeToolButton(const char* name, const char* icon, int y);
    void languageChange();
};

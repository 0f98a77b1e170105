// The objects page's form: the object list with its four tool buttons, the information group, the
// distribution buttons, the map preview and the random distribution group with its sliders, mask
// and Generate, Cancel and the progress bar. All widgets are owned through the toolkit's parent
// chain; the slots only warn until the page implements them.
#pragma once

#include <QWidget>

class BitmapNav;
class CoolSlider;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

class ObjectsGUIBase : public QWidget
{
    Q_OBJECT

public:
    ObjectsGUIBase(QWidget* parent = nullptr, const char* name = nullptr,
                   Qt::WindowFlags flags = {});

    QListWidget* objectList;
    QToolButton* addButton;
    QToolButton* removeButton;
    QToolButton* renameButton;
    QToolButton* editButton;
    QGroupBox* infoGroup;
    QLabel* objectLabel;
    QLabel* orgNameLabel;
    QPushButton* importObjectButton;
    QLabel* typeLabel;
    QLabel* typeTextLabel;
    QLabel* countLabel;
    QLabel* countTextLabel;
    // The frame that holds the two distribution buttons; the button group gives them their ids.
    QFrame* distributionGroup;
    QButtonGroup* distributionButtons;
    QRadioButton* manualDistribution;
    QRadioButton* randomDistribution;
    QPushButton* clearButton;
    BitmapNav* bitmapNavContainer;
    QGroupBox* randomGroup;
    CoolSlider* slopeSlider;
    CoolSlider* densitySlider;
    CoolSlider* smoothnessSlider;
    CoolSlider* heightSlider;
    CoolSlider* scaleSlider;
    QGroupBox* maskGroup;
    QLabel* maskView;
    QPushButton* importMaskButton;
    QPushButton* resetMaskButton;
    QPushButton* generateButton;
    QPushButton* cancelButton;
    QProgressBar* progressBar;

public slots:
    virtual void addClicked();
    virtual void cancelClicked();
    virtual void clearClicked();
    virtual void editClicked();
    virtual void generateClicked();
    virtual void importMaskClicked();
    virtual void importObjectClicked();
    virtual void objectSelected();
    virtual void removeClicked();
    virtual void renameClicked();
    virtual void resetMaskClicked();
    virtual void valuesChanged();

protected:
    bool event(QEvent* event) override;

private:
    void connectSignals();
    void languageChange();
};

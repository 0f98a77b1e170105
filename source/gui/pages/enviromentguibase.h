// The environment page's form: the height-based fog and dust groups, the map preview, and the
// sky, sun and shadow group with the time, the four colour buttons, the sun direction, the
// shadow options, Generate, Cancel and the progress bar. All widgets are owned through the
// toolkit's parent chain; the slots only warn until the page implements them.
#pragma once

#include <QWidget>

class BitmapNav;
class CoolSlider;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

class EnviromentGUIBase : public QWidget
{
    Q_OBJECT

public:
    EnviromentGUIBase(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags flags = {});

    QGroupBox* heightBasedGroup;
    CoolSlider* fogSlider;
    CoolSlider* fogDensitySlider;
    QGroupBox* dustGroup;
    CoolSlider* dustSlider;
    BitmapNav* bitmapNavContainer;
    QGroupBox* shadowGroup;
    CoolSlider* timeSlider;
    QPushButton* colorFromButton;
    QLabel* TextLabel1;
    QPushButton* colorToButton;
    QPushButton* colorAmbientButton;
    QPushButton* colorDiffuseButton;
    CoolSlider* sunDirectionSlider;
    QGroupBox* optionsGroup;
    QCheckBox* ignoreObjects;
    QCheckBox* fastShadow;
    QCheckBox* calcSegment;
    QSpinBox* segmentBegin;
    QLabel* segmentArrow;
    QSpinBox* segmentEnd;
    QPushButton* exportButton;
    QPushButton* generateButton;
    QPushButton* cancelButton;
    QProgressBar* progressBar;

public slots:
    virtual void cancelClicked();
    virtual void colorAmbientClicked();
    virtual void colorDiffuseClicked();
    virtual void colorFromClicked();
    virtual void colorToClicked();
    virtual void exportClicked();
    virtual void generateClicked();
    virtual void segmentBeginChanged(int value);
    virtual void segmentEndChanged(int value);
    virtual void shadowValuesChanged();
    virtual void timeValueChanged();

private:
    void placeWidgets();
    void connectSignals();
    void languageChange();
};

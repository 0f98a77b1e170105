// The clouds page's form: the cumulus group with its five sliders, the map preview, and the
// cirrus group with resolution, eight sliders, Generate, Cancel and the progress bar. All widgets
// are owned through the toolkit's parent chain; the slots only warn until the page implements
// them.
#pragma once

#include <QWidget>

class BitmapNav;
class CoolSlider;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class CloudsGUIBase : public QWidget
{
    Q_OBJECT

public:
    CloudsGUIBase(QWidget* parent = nullptr, const char* name = nullptr,
                  Qt::WindowFlags flags = {});

    QGroupBox* cumulusGroup;
    CoolSlider* cumulusDensitySlider;
    CoolSlider* cumulusLengthSlider;
    CoolSlider* cumulusSpeedSlider;
    CoolSlider* cumulusHeightSlider;
    CoolSlider* cumulusWidthSlider;
    BitmapNav* bitmapNavContainer;
    QGroupBox* cirrusGroup;
    QLabel* cirrusResolutionLabel;
    QComboBox* cirrusResolution;
    CoolSlider* cirrusHeightSlider;
    CoolSlider* cirrusSizeSlider;
    CoolSlider* cirrusCoverageSlider;
    CoolSlider* cirrusFramesSlider;
    CoolSlider* cirrusSmoothnessSlider;
    CoolSlider* cirrusRepetitionSlider;
    CoolSlider* cirrusMutationSpeedSlider;
    CoolSlider* cirrusMovingSpeedSlider;
    QPushButton* generateButton;
    QPushButton* cancelButton;
    QProgressBar* progressBar;

public slots:
    virtual void cancelClicked();
    virtual void generateClicked();
    virtual void valuesChanged();

private:
    void languageChange();
};

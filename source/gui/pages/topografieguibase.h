// The topography page's form: the random terrain group with size, improve switch, sliders and
// the firmness group, the map preview with Import and Export, and the height slider. All
// widgets are owned through the toolkit's parent chain; the slots only warn until the page
// implements them.
#pragma once

#include <QWidget>

class BitmapNav;
class CoolSlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TopografieGUIBase : public QWidget
{
    Q_OBJECT

public:
    TopografieGUIBase(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags flags = {});

    QGroupBox* randomTerrainGroup;
    QLabel* sizeLabel;
    QComboBox* size;
    QCheckBox* improveTerrain;
    CoolSlider* dropsSlider;
    CoolSlider* smoothnessSlider;
    CoolSlider* roughnessSlider;
    QGroupBox* firmnessGroup;
    CoolSlider* borderSlider;
    CoolSlider* bottomSlider;
    CoolSlider* middleSlider;
    CoolSlider* topSlider;
    QPushButton* resetButton;
    QPushButton* generateButton;
    QPushButton* cancelButton;
    QProgressBar* progressBar;
    BitmapNav* bitmapNavContainer;
    QPushButton* importButton;
    QPushButton* exportButton;
    CoolSlider* heightSlider;

public slots:
    virtual void cancelClicked();
    virtual void exportClicked();
    virtual void generateClicked();
    virtual void importClicked();
    virtual void resetValues();

private:
    void languageChange();
};

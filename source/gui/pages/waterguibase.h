// The water page's form: the colour, transparency and reflection of the water, the waves group,
// the sea group, the map preview and the rivers group with its source list. All widgets are
// owned through the toolkit's parent chain; the slots only warn until the page implements them.
#pragma once

#include <QWidget>

class BitmapNav;
class CoolSlider;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

class WaterGUIBase : public QWidget
{
    Q_OBJECT

public:
    WaterGUIBase(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    QLabel* colorLabel;
    QPushButton* colorButton;
    QPushButton* exportButton;
    CoolSlider* transparencySlider;
    CoolSlider* reflectionSlider;
    QGroupBox* wavesGroup;
    QLabel* wavesTextureLabel;
    QPushButton* importButton;
    QPushButton* resetButton;
    QGroupBox* seaGroup;
    CoolSlider* speedSlider;
    CoolSlider* heightSlider;
    BitmapNav* bitmapNavContainer;
    QGroupBox* riversGroup;
    QListWidget* sourceList;
    QToolButton* removeButton;
    QToolButton* renameButton;
    CoolSlider* waterAmountSlider;
    CoolSlider* streamSpeedSlider;
    QPushButton* generateButton;
    QPushButton* cancelButton;
    QLabel* penHelpLabel;
    QLabel* generateHelpLabel;

public slots:
    virtual void cancelClicked();
    virtual void colorClicked();
    virtual void generateClicked();
    virtual void importClicked();
    virtual void exportMaskClicked();
    virtual void removeClicked();
    virtual void renameClicked();
    virtual void resetClicked();
    virtual void riversValuesChanged();
    virtual void seaValuesChanged();
    virtual void sourceSelected();

private:
    QToolButton* placeToolButton(const char* name, const char* icon, int y);
    void languageChange();
};

// The configuration dialog's form: performance switches, display mode and antialiasing, language
// and expert switch. All widgets are owned through the toolkit's parent chain; the slots only
// warn until a subclass implements them.
#pragma once

#include <QDialog>

// The forward declarations are enough because this header holds only pointers; the source file
// includes the full widget headers.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class ConfigGUIBase : public QDialog
{
    Q_OBJECT

public:
    ConfigGUIBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = {});

    // Each widget is created in the constructor and deleted with the dialog through its parent;
    // the fields are public so a subclass and other code can reach them directly.
    QGroupBox* performanceGroup;
    QCheckBox* detailTexture;
    QGroupBox* terrainLODGroup;
    // A button's id in this group is the stored terrainLOD value.
    QButtonGroup* terrainLODButtons;
    QRadioButton* terrainLODLow;
    QRadioButton* terrainLODMiddle;
    QRadioButton* terrainLODHigh;
    QRadioButton* terrainLODFull;
    QCheckBox* fog;
    QCheckBox* cloudShading;
    QCheckBox* waterReflection;
    QGroupBox* seaReflectionGroup;
    // A button's id in this group is the stored reflection choice, from 0 to 2.
    QButtonGroup* seaReflectionButtons;
    QRadioButton* reflectionSky;
    QRadioButton* reflectionSkyTerrain;
    QRadioButton* reflectionSkyTerrainSubMeshes;
    QGroupBox* hardwareGroup;
    QLabel* typeLabel;
    QLabel* type;
    QLabel* resolutionLabel;
    QComboBox* resolution;
    QLabel* antialiasingLabel;
    QComboBox* antialiasing;
    QGroupBox* GuiGroup;
    QLabel* languageLabel;
    QComboBox* language;
    QCheckBox* expert;
    QGroupBox* infoGroup;
    QLabel* infoText;
    QPushButton* cancelButton;
    QPushButton* okButton;

public slots:
    // Virtual, so the connections made in the base constructor reach the overriding slots.
    virtual void cancelClicked();
    virtual void resolutionChanged(int index);
    virtual void okClicked();

private:
    void buildPerformanceGroup();
    void buildHardwareGroup();
    void buildUserInterfaceGroup();
    void buildInformationGroup();
    // Sets every visible text; it needs all widgets to exist already.
    void languageChange();
};

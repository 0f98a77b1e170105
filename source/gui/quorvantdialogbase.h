// The main dialog's form: the tab container with the seven tab pages, the 3D page in the last one
// and the footer label. All widgets are owned through the toolkit's parent chain.
#pragma once

#include <QDialog>

class PreviewGUI;
class QLabel;
class QTabWidget;

class QuorvantDialogBase : public QDialog
{
    Q_OBJECT

public:
    QuorvantDialogBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = {});

    QTabWidget* tabContainer;
    QWidget* topografie;
    QWidget* water;
    QWidget* texture;
    QWidget* objects;
    QWidget* clouds;
    QWidget* enviroment;
    QWidget* preview;
    PreviewGUI* previewContainer;
    QLabel* footerLabel;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* addTabPage(const char* name, const QString& label);
    void setFooterFont();
};

// The about dialog's form: a banner picture, the version, the developers and testers and the web
// site. All widgets are owned through the toolkit's parent chain.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;

class InfoGUIBase : public QDialog
{
    Q_OBJECT

public:
    InfoGUIBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                Qt::WindowFlags flags = {});

    QLabel* PixmapLabel1;
    QGroupBox* versionGroup;
    QLabel* version;
    QGroupBox* developerGroup;
    QLabel* developer1;
    QLabel* developer2;
    QGroupBox* testerGroup;
    QLabel* tester1;
    QLabel* tester2;
    QLabel* tester3;
    QLabel* tester4;
    QLabel* tester5;
    QLabel* tester6;
    QLabel* websiteLabel;

private:
    void languageChange();
};

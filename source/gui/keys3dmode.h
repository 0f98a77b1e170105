// The key-help dialog's form: the keys of the 3D mode beside what they do. All widgets are owned
// through the toolkit's parent chain.
#pragma once

#include <QDialog>

class QLabel;

class Keys3DMode : public QDialog
{
    Q_OBJECT

public:
    Keys3DMode(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
               Qt::WindowFlags flags = {});

    QLabel* TextLabel1;
    QLabel* TextLabel2;
    QLabel* TextLabel3;

private:
    void languageChange();
};

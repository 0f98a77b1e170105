/*
 * Builds the about dialog's form in code: a fixed 300 by 270 window, a banner picture from the
 * resources, group boxes holding labels for the version, the developers and the testers, and a
 * wrapped label for the web site. The constructor creates and places every widget with this dialog
 * or a group box as parent, then fills all visible texts through languageChange(). That call must
 * come last, because it writes into every label.
 */
#include "gui/infoguibase.h"

#include "gui/formplacement.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

InfoGUIBase::InfoGUIBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "InfoGUIBase");
    setModal(modal);
    // A fixed policy plus a minimum equal to the starting size keeps the window at 300 by 270, the
    // area the hand-placed coordinates below are laid out for.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(300, 270);
    resize(300, 270);
    setWindowIcon(QIcon(":/pictures/quorvant.png"));

    PixmapLabel1 = placeWidget<QLabel>(this, "PixmapLabel1", 0, 0, 300, 50);
    PixmapLabel1->setPixmap(QPixmap(":/pictures/about.png"));
    PixmapLabel1->setScaledContents(false);
    PixmapLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    versionGroup = placeWidget<QGroupBox>(this, "versionGroup", 10, 50, 281, 50);
    // This label's coordinates are relative to its group box, as are those of every label placed
    // inside a group.
    version = placeWidget<QLabel>(versionGroup, "version", 10, 20, 261, 16);

    developerGroup = placeWidget<QGroupBox>(this, "developerGroup", 10, 110, 130, 70);
    developerGroup->setAlignment(Qt::AlignLeft);
    developer1 = placeWidget<QLabel>(developerGroup, "developer1", 10, 20, 90, 16);
    developer2 = placeWidget<QLabel>(developerGroup, "developer2", 10, 40, 90, 16);

    testerGroup = placeWidget<QGroupBox>(this, "testerGroup", 150, 110, 140, 150);
    // tester5 takes the top slot and tester6 the bottom, so on screen the names follow placement
    // order, not number order.
    tester5 = placeWidget<QLabel>(testerGroup, "tester5", 10, 20, 120, 16);
    tester1 = placeWidget<QLabel>(testerGroup, "tester1", 10, 40, 120, 16);
    tester2 = placeWidget<QLabel>(testerGroup, "tester2", 10, 60, 120, 16);
    tester3 = placeWidget<QLabel>(testerGroup, "tester3", 10, 80, 120, 16);
    tester4 = placeWidget<QLabel>(testerGroup, "tester4", 10, 100, 120, 16);
    tester6 = placeWidget<QLabel>(testerGroup, "tester6", 10, 120, 120, 16);

    websiteLabel = placeWidget<QLabel>(this, "websiteLabel", 10, 200, 130, 40);
    websiteLabel->setAlignment(Qt::AlignCenter);
    websiteLabel->setWordWrap(true);

    languageChange();
}

void InfoGUIBase::languageChange()
{
    setWindowTitle(tr("Info"));
    versionGroup->setTitle(tr("Version"));
    version->setText(tr("Quorvant v.1.3 released at 14 December 2025"));
    developerGroup->setTitle(tr("Developer"));
    developer1->setText(tr("Mara Lindqvist"));
    developer2->setText(tr("Tobias Kern"));
    testerGroup->setTitle(tr("Tester"));
    tester5->setText(tr("Ines Varga"));
    tester1->setText(tr("Jonas Berger"));
    tester2->setText(tr("Lea Hofmann"));
    tester3->setText(tr("Pavel Novak"));
    tester4->setText(tr("Sofia Romero"));
    tester6->setText(tr("Kai Wendt"));
    websiteLabel->setText(tr("Official website: https://quorvant.example.org/"));
}

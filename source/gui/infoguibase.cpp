#include "gui/infoguibase.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {

QLabel* addLabel(QWidget* parent, const char* name, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QGroupBox* addGroup(QWidget* parent, const char* name, QRect geometry)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

} // namespace

InfoGUIBase::InfoGUIBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "InfoGUIBase");
    setModal(modal);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(300, 270);
    resize(300, 270);
    setWindowIcon(QIcon(":/pictures/quorvant.png"));

    PixmapLabel1 = addLabel(this, "PixmapLabel1", QRect(0, 0, 300, 50));
    PixmapLabel1->setPixmap(QPixmap(":/pictures/about.png"));
    PixmapLabel1->setScaledContents(false);
    PixmapLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    versionGroup = addGroup(this, "versionGroup", QRect(10, 50, 281, 50));
    version = addLabel(versionGroup, "version", QRect(10, 20, 261, 16));

    developerGroup = addGroup(this, "developerGroup", QRect(10, 110, 130, 70));
    developerGroup->setAlignment(Qt::AlignLeft);
    developer1 = addLabel(developerGroup, "developer1", QRect(10, 20, 90, 16));
    developer2 = addLabel(developerGroup, "developer2", QRect(10, 40, 90, 16));

    testerGroup = addGroup(this, "testerGroup", QRect(150, 110, 140, 150));
    tester5 = addLabel(testerGroup, "tester5", QRect(10, 20, 120, 16));
    tester1 = addLabel(testerGroup, "tester1", QRect(10, 40, 120, 16));
    tester2 = addLabel(testerGroup, "tester2", QRect(10, 60, 120, 16));
    tester3 = addLabel(testerGroup, "tester3", QRect(10, 80, 120, 16));
    tester4 = addLabel(testerGroup, "tester4", QRect(10, 100, 120, 16));
    tester6 = addLabel(testerGroup, "tester6", QRect(10, 120, 120, 16));

    websiteLabel = addLabel(this, "websiteLabel", QRect(10, 200, 130, 40));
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

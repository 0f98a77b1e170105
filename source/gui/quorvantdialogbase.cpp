/*
 * Lays out the main dialog: a fixed width with the height held between 545 and 550, then the tab
 * container and its seven pages. The 3D page sits in the last tab and a small-font footer sits
 * below. event puts the footer's font back whenever the application font changes.
 */
#include "gui/quorvantdialogbase.h"

#include "gui/formplacement.h"
#include "gui/previewgui.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QTabWidget>

QuorvantDialogBase::QuorvantDialogBase(QWidget* parent, const char* name, bool modal,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "QuorvantDialogBase");
    setModal(modal);
    resize(540, 546);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(540, 545);
    setMaximumSize(540, 550);
    setSizeGripEnabled(false);
    setWindowTitle(tr("Quorvant"));
    setWindowIcon(QIcon(":/pictures/quorvant.png"));

    tabContainer = placeWidget<QTabWidget>(this, "tabContainer", 10, 25, 521, 501);
    tabContainer->setTabPosition(QTabWidget::North);
    tabContainer->setTabShape(QTabWidget::Rounded);
    // The order of these calls fixes the tab indexes, topografie 0 through preview 6. These
    // indexes are the page numbers that loadLandscape and restartArguments use.
    topografie = addTabPage("topografie", tr("Topography"));
    water = addTabPage("water", tr("Water"));
    texture = addTabPage("texture", tr("Texture"));
    objects = addTabPage("objects", tr("Objects"));
    clouds = addTabPage("clouds", tr("Clouds"));
    enviroment = addTabPage("enviroment", tr("Environment"));
    preview = addTabPage("preview", tr("3D"));

    previewContainer = new PreviewGUI(preview, "previewContainer");
    previewContainer->setGeometry(10, 10, 500, 460);
    previewContainer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    footerLabel = placeWidget<QLabel>(this, "footerLabel", 120, 525, 400, 20);
    footerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerLabel->setText(tr("Quorvant: landscapes made by hand, walked through in 3D"));
    setFooterFont();
}

// The page is returned so that callers can place their content on it.
QWidget* QuorvantDialogBase::addTabPage(const char* name, const QString& label)
{
    auto* page = new QWidget(tabContainer);
    page->setObjectName(name);
    tabContainer->addTab(page, label);
    return page;
}

void QuorvantDialogBase::setFooterFont()
{
    // Starting from the label's current font changes only the family and the size, so every other
    // attribute is kept.
    QFont font = footerLabel->font();
    font.setFamily("Arial");
    font.setPointSize(7);
    footerLabel->setFont(font);
}

bool QuorvantDialogBase::event(QEvent* event)
{
    // The base class handles the event first, and its result is returned unchanged.
    const bool result = QDialog::event(event);
    // The label keeps its small font when the application's font changes.
    if (event->type() == QEvent::ApplicationFontChange)
        setFooterFont();
    return result;
}

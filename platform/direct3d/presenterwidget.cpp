/*
 * Paints the latest frame scaled over the whole parent window, or black before any frame arrives,
 * and follows the parent's resizes through an event filter.
 */
#include "presenterwidget.h"

#include <QEvent>
#include <QPainter>

PresenterWidget::PresenterWidget(QWidget* parent) : QWidget(parent), inputWindow(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse events go to the widgets below rather than to this one.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    show();
}

void PresenterWidget::setFrame(const QImage& frame)
{
    shown = frame;
    update();
}

void PresenterWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (shown.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), shown);
}

bool PresenterWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

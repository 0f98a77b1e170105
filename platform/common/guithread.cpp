/*
 * Compares the calling thread with the Qt application's thread; false without one.
 */
#include "guithread.h"

#include <QCoreApplication>
#include <QThread>

bool onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

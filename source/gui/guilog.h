// Warning lines of the GUI's file and archive work for the program's log. Tests run this work
// without a log, so nothing is written while gLog is null.
#pragma once

#include "data/log.h"

#include <QString>

// Writes text, a QString, as one warning line with the caller's source file and line.
#define LOG_GUI_WARNING(text)                                                                      \
    do {                                                                                           \
        if (gLog)                                                                                  \
            LOG_MESSAGE(QString(text).toStdString(), 20);                                          \
    } while (false)

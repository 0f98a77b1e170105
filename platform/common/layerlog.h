// Log lines of the platform layer; silent when the program has not created its log (tests).
#pragma once

#include "data/log.h"

#define LAYER_LOG(text, level)                                                                     \
    do {                                                                                           \
        if (gLog)                                                                                  \
            LOG_MESSAGE((text), (level));                                                          \
    } while (false)

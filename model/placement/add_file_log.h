#pragma once
// The log category of the insert modes ("Arranger Insert Mode"). Lines carry
// the source name "intern" and the line number, as "%s(%ld) ...": the words
// INFO, WARNING and ERROR are part of the texts.

#include "core/log/logger.h"

// The category's level (read from the registry store on first use; 1 by default).
int InsertModeLogLevel();

#define INSERT_MODE_LOG(format, ...) \
    TraceLevel(InsertModeLogLevel(), format, "intern", static_cast<long>(__LINE__) __VA_OPT__(, ) __VA_ARGS__)

// The log category of the insert modes.

#include "model/placement/add_file_log.h"

#include "core/log/logger_registry.h"

int InsertModeLogLevel() {
    // Never destroyed: inserts may log during static destruction.
    static CLoggerRegistryItem* category = new CLoggerRegistryItem("Arranger Insert Mode", 1);
    return category->GetLevel();
}

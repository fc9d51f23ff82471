#include "core/list_access.h"

std::recursive_mutex& CListAccess::Lock() {
    // Deliberately never destroyed: a thread still ending at process exit may
    // take it after static destructors ran.
    static std::recursive_mutex* const lock = new std::recursive_mutex;
    return *lock;
}

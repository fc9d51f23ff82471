// Message numbers agreed by name at run time.
#pragma once

#include <string>

#include "platform/ui/ui_errors.h"

// The number of the message called `name`: every call with the same name
// (compared without ASCII case) answers the same number, from 0xC000 to
// 0xFFFF. 0 with ERROR_INVALID_PARAMETER for a null or empty name, and with
// ERROR_NOT_ENOUGH_MEMORY when all numbers are taken. The numbers are the
// process's own.
UINT RegisterWindowMessage(const char* name);

namespace plat::ui {
// The name a registered number was made from; false for other numbers.
bool RegisteredName(UINT id, std::string* name);
}  // namespace plat::ui

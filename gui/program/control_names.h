#pragma once
// Lookups in the program's built-in control-name tables, the fall-back of
// the program's dialogs after their designer's own registry.

#include <string>

// The id of the name, -1 when it is not in the table or longer than 511 bytes.
int LookupControlIdByName(const char* name);
// The name of the id, "" when the table does not hold it.
std::string LookupControlNameById(int id);

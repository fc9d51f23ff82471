#pragma once
// Display names of effect preset files.

#include <cstdint>

// The name through the translation tables of the effect preset folders (none
// is read yet); without a result the name itself. An empty or null name gives
// "User defined" (string 2945, "User" when the catalogue lacks it), or with
// noneFlag "None" (string 4702). The result is cut to size - 1 characters.
void TranslatePresetFileName(const char* name, char* result, int32_t size, bool noneFlag, bool folderFlag);

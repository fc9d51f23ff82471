#pragma once
// The arranger's skin colours, looked up once per run in the program's skin
// colour table by section and key; kNoSkinColor for a key the table does not
// hold or the skin leaves undefined.

#include "platform/gdi/gdi.h"

COLORREF ArrangerSkinColor(const char* section, const char* key);
// The colour, or `fallback` when the skin defines none.
COLORREF ArrangerSkinColorOr(const char* section, const char* key, COLORREF fallback);

#pragma once
// Key families shared by the control template readers: a font and a bitmap
// placement described by keys with a common prefix ("font.name",
// "generic.borders" …), read from one section.

#include "gui/drawing/bitmap_placement.h"
#include "platform/gdi/gdi.h"

class CQZIniFileReader;

// False, nothing changed, without "<prefix>.name" or any argument.
bool ReadFontKeys(LOGFONT* font, CQZIniFileReader* reader, const char* section, const char* prefix);
// The family of the key; when its face is not usable, the alternative's over
// the font as it was. False when the first family is absent (or only an
// unusable face was found).
bool ReadFontWithAlternative(LOGFONT* font, CQZIniFileReader* reader, const char* section, const char* key,
                             const char* alternativeKey);
// True when any key of the family other than "<prefix>.quality" is present.
bool ReadPlacementKeys(QZBitmapPlacement* placement, CQZIniFileReader* reader, const char* section,
                       const char* prefix);

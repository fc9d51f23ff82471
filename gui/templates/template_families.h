#pragma once
// Key families shared by the control template readers: a font, a text
// format, a set of state-dependent text formats, a bitmap placement and an
// icon animation, described by keys with a common prefix ("font.name",
// "generic.borders" …) and read from one section.

#include "gui/designs/icon_animation.h"
#include "gui/drawing/bitmap_placement.h"
#include "platform/gdi/gdi.h"

class CQZIniFileReader;
class CQZTextFormat;
class IQZMultipleTextFormat;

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
// Font, colour, offset and DrawText flags of "<prefix>.font" … "<prefix>.format".
bool ReadTextFormatKeys(CQZTextFormat* format, CQZIniFileReader* reader, const char* section, const char* prefix);
// For the states default, highlighted, pressed and disabled (variants 0 to 3)
// the numbered entries "<prefix>NN.<state>.index" (NN 01 to 07), each a text
// format family stored under its index.
bool ReadMultiFormatKeys(IQZMultipleTextFormat* formats, CQZIniFileReader* reader, const char* section,
                         const char* prefix);
// "iconAnimation" (four numbers) and "iconAnimation.cycles".
bool ReadIconAnimationKeys(QZIconAnimation* animation, CQZIniFileReader* reader, const char* section);

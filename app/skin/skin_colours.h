#pragma once
// The main screen's skin colours and fonts: two program-wide tables, each
// filled from the skin file on its first use in a run and looked up by index
// afterwards. A key is looked up in the form of the active skin variant
// ("<key>_SKIN<nn>" with a skin number above 0); a key that is missing or
// malformed keeps the entry's default. Also the program's default font face,
// font quality and the start-up of the maker's font library.

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

inline constexpr int kSkinColorCount = 61;
inline constexpr int kSkinFontCount = 6;
// The "no colour" value: the drawing code then uses its own colour.
inline constexpr COLORREF kNoSkinColor = 0xFFFFFFFF;

struct SkinColorEntry {
    const char* section;
    const char* key;
    COLORREF color;
};
struct SkinFontEntry {
    const char* section;
    const char* key;
    LOGFONT font;
};

// The colour of the entry (0x00BBGGRR or kNoSkinColor); an index outside the
// table answers kNoSkinColor. Fills the table on the first call.
COLORREF GetSkinColor(int index);
// The entry's font record, valid for the whole run; null for an index
// outside the table. Fills the table on the first call.
const LOGFONT* GetSkinFont(int index);
// The table's section, key and default colour (for checks of the skin data).
const SkinColorEntry& SkinColorDefault(int index);
const char* SkinFontKey(int index, const char** section);

// The override colour hook of the envelope drawing: loads the colour table
// when asked and always answers kNoSkinColor, so envelopes keep the colours
// of their effect curves.
COLORREF GetRubberObjectColorHook(const void* object, bool load);

// The program's font record, which the font table copies at its first use.
// Until the settings set one, the record has the settings' defaults.
void SetProgramFontRecord(const LOGFONT& font);
LOGFONT GetProgramFontRecord();
// The defaults of the program's font record: height 13, weight 400,
// character set 1, precisions 1 and 2, the font quality, pitch and family
// 34, the default face.
LOGFONT DefaultProgramFontRecord();

// Both tables and the program's font record are forgotten, so the next use
// reads the skin again: for a program that changes its skin folder (tests).
void ForgetSkinTables();

// ---- the default face and the font library ----

// The maker's font library: whether its font is there, its start-up and the
// font's face name. This build has no such library; the one installed by
// default answers "not available" and fails its start-up.
class ISkinFontLibrary {
public:
    virtual ~ISkinFontLibrary() = default;
    virtual bool IsFontAvailable() = 0;
    virtual bool Init() = 0;
    virtual std::string FontName() = 0;
};
// Null restores the library that is not there; the caller keeps ownership.
void SetSkinFontLibrary(ISkinFontLibrary* library);

// The default face: "Arial" (resolved by the drawing layer through
// fontconfig) unless the font library has its font: then, with bit 0 of the
// flags, "HELVETICA HEAVY EXTENDED OBLIQUE", else the library's face name.
// Without the font a log line says that "Arial" is used. A program-wide
// buffer of 32 characters (user-interface thread); the library's name is cut
// to it at a character boundary.
const char* GetDefaultFontName(uint32_t flags);
// The quality of the program's font records: ClearType (5), as the modern
// system the program answers for; the drawing layer renders every quality
// but 3 with grey-scale smoothing.
int GetFontQuality();
// Non-zero when the font library's font is available, starting the library
// first when it is not; an exception raised by the library ends the call
// with the answer known so far.
int InitFontLibrary();

#pragma once
// The rich edit version 2 format records in their Windows field layout (the
// ANSI character format of 84 bytes, the paragraph format of 188 bytes) as
// the title editor and the readers of title and effect data exchange them,
// and their conversion to the rich-text engine's records. Fields the engine
// does not keep (spacing, locale, kerning, underline kinds, numbering, tabs,
// shading, borders) read back as 0 and are ignored when set.

#include <cstddef>
#include <cstdint>

#include "platform/richtext/richedit.h"

namespace win {

struct CHARFORMAT2 {
    uint32_t cbSize;
    uint32_t dwMask;
    uint32_t dwEffects;
    int32_t yHeight;  // twips
    int32_t yOffset;
    uint32_t crTextColor;
    uint8_t bCharSet;
    uint8_t bPitchAndFamily;
    char szFaceName[32];
    uint16_t wWeight;
    int16_t sSpacing;
    uint32_t crBackColor;
    uint32_t lcid;
    uint32_t dwReserved;
    int16_t sStyle;
    uint16_t wKerning;
    uint8_t bUnderlineType;
    uint8_t bAnimation;
    uint8_t bRevAuthor;
    uint8_t bReserved1;
};
static_assert(sizeof(CHARFORMAT2) == 84);
static_assert(offsetof(CHARFORMAT2, szFaceName) == 26 && offsetof(CHARFORMAT2, wWeight) == 58);
static_assert(offsetof(CHARFORMAT2, crBackColor) == 64 && offsetof(CHARFORMAT2, bUnderlineType) == 80);

struct PARAFORMAT2 {
    uint32_t cbSize;
    uint32_t dwMask;
    uint16_t wNumbering;
    uint16_t wEffects;
    int32_t dxStartIndent;
    int32_t dxRightIndent;
    int32_t dxOffset;
    uint16_t wAlignment;
    int16_t cTabCount;
    int32_t rgxTabs[32];
    int32_t dySpaceBefore;
    int32_t dySpaceAfter;
    int32_t dyLineSpacing;
    int16_t sStyle;
    uint8_t bLineSpacingRule;
    uint8_t bOutlineLevel;
    uint16_t wShadingWeight;
    uint16_t wShadingStyle;
    uint16_t wNumberingStart;
    uint16_t wNumberingStyle;
    uint16_t wNumberingTab;
    uint16_t wBorderSpace;
    uint16_t wBorderWidth;
    uint16_t wBorders;
};
static_assert(sizeof(PARAFORMAT2) == 188);
static_assert(offsetof(PARAFORMAT2, wAlignment) == 24 && offsetof(PARAFORMAT2, dySpaceBefore) == 156);
static_assert(offsetof(PARAFORMAT2, bLineSpacingRule) == 170 && offsetof(PARAFORMAT2, wBorders) == 186);

// Weight, in the Windows mask: only with it does wWeight count.
inline constexpr uint32_t CFM_WEIGHT = 0x00400000;

}  // namespace win

// Between the Windows records and the engine's. The engine's bold is the
// Windows bold or a weight of 700 and above.
plat::richtext::CHARFORMAT2 ToEngineCharFormat(const win::CHARFORMAT2& format);
win::CHARFORMAT2 FromEngineCharFormat(const plat::richtext::CHARFORMAT2& format);
plat::richtext::PARAFORMAT2 ToEngineParaFormat(const win::PARAFORMAT2& format);
win::PARAFORMAT2 FromEngineParaFormat(const plat::richtext::PARAFORMAT2& format);

/*
 * Converts format records field by field between the Windows layout and the engine's, in both
 * directions. Two templates carry the fields both layouts share; the conversions add what differs:
 * the mask filter towards the engine, cbSize on the way back, and the translation between bold and
 * weight. Each result starts zeroed, so a field that is not carried reads as 0.
 */
#include "app/widgets/richedit/rich_edit_formats.h"

#include <cstring>

namespace rt = plat::richtext;

namespace {

// The fields both layouts of a record hold, in either direction.
template <class From, class To>
void CopyCharFields(const From& f, To& out) {
    // Values are copied whatever the mask says; the reader must consult dwMask to know which of
    // them count.
    out.dwEffects = f.dwEffects;
    out.yHeight = f.yHeight;
    out.yOffset = f.yOffset;
    out.crTextColor = f.crTextColor;
    out.bCharSet = f.bCharSet;
    out.bPitchAndFamily = f.bPitchAndFamily;
    std::memcpy(out.szFaceName, f.szFaceName, sizeof out.szFaceName);
    // A name that fills its array without a terminator loses its last character here, so the
    // result can be read as a C string.
    out.szFaceName[sizeof out.szFaceName - 1] = '\0';
    out.crBackColor = f.crBackColor;
}

template <class From, class To>
void CopyParaFields(const From& f, To& out) {
    out.wAlignment = f.wAlignment;
    out.dxStartIndent = f.dxStartIndent;
    out.dxRightIndent = f.dxRightIndent;
    out.dxOffset = f.dxOffset;
    out.dySpaceBefore = f.dySpaceBefore;
    out.dySpaceAfter = f.dySpaceAfter;
    out.dyLineSpacing = f.dyLineSpacing;
    out.bLineSpacingRule = f.bLineSpacingRule;
}

}  // namespace

rt::CHARFORMAT2 ToEngineCharFormat(const win::CHARFORMAT2& f) {
    rt::CHARFORMAT2 out{};
    // Mask bits outside CFM_ALL2 are dropped; the weight tests below read the caller's mask, not
    // this filtered one.
    out.dwMask = f.dwMask & rt::CFM_ALL2;
    CopyCharFields(f, out);
    if ((f.dwMask & win::CFM_WEIGHT) != 0) {
        out.wWeight = f.wWeight;
        if ((f.dwMask & rt::CFM_BOLD) == 0) {  // a weight alone says bold or not
            out.dwMask |= rt::CFM_BOLD;
            // The bold bit is cleared before it is decided anew: weight 700 sets it, 400 leaves it
            // clear even if the caller's dwEffects had it. With CFM_BOLD in the caller's mask this
            // is skipped and the caller's bit stands.
            out.dwEffects = (out.dwEffects & ~rt::CFE_BOLD) | (f.wWeight >= 700 ? rt::CFE_BOLD : 0);
        }
    }
    return out;
}

win::CHARFORMAT2 FromEngineCharFormat(const rt::CHARFORMAT2& f) {
    win::CHARFORMAT2 out{};
    out.cbSize = sizeof(win::CHARFORMAT2);
    out.dwMask = f.dwMask;
    CopyCharFields(f, out);
    if ((f.dwMask & rt::CFM_BOLD) != 0) {
        out.dwMask |= win::CFM_WEIGHT;
        // A weight the engine holds passes unchanged, 600 as 600; a 0 is replaced from the bold
        // bit by 700 or 400.
        out.wWeight = f.wWeight != 0 ? f.wWeight : ((f.dwEffects & rt::CFE_BOLD) != 0 ? 700 : 400);
    }
    return out;
}

rt::PARAFORMAT2 ToEngineParaFormat(const win::PARAFORMAT2& f) {
    rt::PARAFORMAT2 out{};
    out.dwMask = f.dwMask & rt::PFM_ALL2;
    CopyParaFields(f, out);
    return out;
}

win::PARAFORMAT2 FromEngineParaFormat(const rt::PARAFORMAT2& f) {
    win::PARAFORMAT2 out{};
    out.cbSize = sizeof(win::PARAFORMAT2);
    out.dwMask = f.dwMask;
    CopyParaFields(f, out);
    return out;
}

/*
 * Carries a title's look between its object and a CTitlePreset, in both directions. Applying
 * writes the effect settings, flags and position first, then the rich text through temporary edit
 * controls, and last gives the object its own title project and flushes its cached pictures. A
 * preset file goes the same way, or through a shorter path when it fills a title for an object
 * file. Reading collects the same settings back, and one such reading is kept for the whole
 * program as the last title settings.
 */
#include "engine/video/title_editing/title_preset_apply.h"

#include "core/memory/node_list.h"
#include "core/messages/app_services.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/title_editing/title_preview.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/richtext/richedit.h"

namespace {

namespace rt = plat::richtext;

void SetFlag(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// Positions are relative, so a preset fits frames and titles of other sizes. The setters limit
// them to 0..1 and do nothing when the title's rectangle is not known.
void GivePosition(PlayListEntry* ple, const CTitlePreset& preset) {
    SetTitleRelX(ple, static_cast<float>(preset.m_dPosX));
    SetTitleRelY(ple, static_cast<float>(preset.m_dPosY));
}

// The effect words the object file and the applied preset both take.
void TakeEffectWords(PlayListEntry* ple, TitleData& data, const CTitlePreset& preset) {
    // Colours and sizes are taken even when their effect is off; the flag bits alone decide
    // whether depth, border and shadow are on.
    data.td_DepthColor = preset.m_nDepthColor;
    data.td_DepthY = preset.m_nDepthY;
    data.td_DepthX = preset.m_nDepthX;
    SetFlag(data.td_Flags, kTitleDepth, preset.m_bDepth != 0);
    data.td_BorderColor = preset.m_nBorderColor;
    data.td_BorderFilled = preset.m_bBorderFilled;
    data.td_BorderWidth = preset.m_nBorderWidth;
    SetFlag(data.td_Flags, kTitleBorder, preset.m_bBorder != 0);
    data.td_ShadowColor = preset.m_nShadowColor;
    data.td_ShadowX = preset.m_nShadowX;
    data.td_ShadowY = preset.m_nShadowY;
    SetFlag(data.td_Flags, kTitleShadow, preset.m_bShadow != 0);
    // Replaces the whole word, movement bits included, so this has to run before TakePresetFormat
    // tests the ticker bit.
    ple->ple_TitleTextFlags = preset.m_nTextFlags;
}

COLORREF TextColour(const rt::CHARFORMAT2& cf) {
    return (cf.dwEffects & rt::CFE_AUTOCOLOR) ? COLORREF{0} : cf.crTextColor;  // automatic is black
}

// The object's text takes the character format and alignment of the
// preset's rich text.
void TakePresetFormat(PlayListEntry* ple, TitleData& data, const CTitlePreset& preset) {
    // A scratch control that only parses the preset's rich text, so its formats can be read
    // without touching the object's text.
    rt::RichEdit look;
    look.SetRtf(preset.Rtf());
    look.SetSel(0, -1);
    rt::CHARFORMAT2 cf{};
    look.GetCharFormat(rt::SCF_ALL, cf);
    rt::PARAFORMAT2 pf{};
    look.GetParaFormat(pf);

    rt::RichEdit own;
    LoadRichTextIntoControl(data, own);
    // With the automatic bit set, crTextColor would be ignored; clearing it makes the colour
    // count.
    cf.dwEffects &= ~rt::CFE_AUTOCOLOR;
    own.SetCharFormat(rt::SCF_ALL, cf);
    rt::PARAFORMAT2 align{};
    align.dwMask = rt::PFM_ALIGNMENT;
    // A ticker is forced to the left. Otherwise just left, right and centre are taken over; with
    // another alignment, such as justified, wAlignment stays 0 and the text keeps its own.
    if (ple->ple_TitleTextFlags & 0x10)
        align.wAlignment = rt::PFA_LEFT;
    else if ((pf.dwMask & rt::PFM_ALIGNMENT) && pf.wAlignment >= rt::PFA_LEFT && pf.wAlignment <= rt::PFA_CENTER)
        align.wAlignment = pf.wAlignment;
    if (align.wAlignment != 0) {
        own.SetSel(0, -1);
        own.SetParaFormat(align);
    }
    SaveTitleFromRichEdit(data, own);
}

// Text on the new editor background: every character in that colour takes
// the contrast colour, and so does the default format.
void Recolour(TitleData& data, COLORREF background, COLORREF contrast) {
    rt::RichEdit c;
    LoadRichTextIntoControl(data, c);
    rt::CHARFORMAT2 back{};
    back.dwMask = rt::CFM_BACKCOLOR;
    back.crBackColor = background;
    c.SetCharFormat(rt::SCF_ALL, back);
    // One character at a time, as neighbours can differ in colour. The signed index ends the loop
    // at -1 and skips it for an empty text.
    for (LONG i = c.GetTextLength() - 1; i >= 0; --i) {
        c.SetSel(i, i + 1);
        rt::CHARFORMAT2 cf{};
        c.GetCharFormat(rt::SCF_SELECTION, cf);
        // On a change to black, black and automatic characters turn white, while a red one is left
        // as it is.
        if (TextColour(cf) != background) continue;
        rt::CHARFORMAT2 colour{};
        colour.dwMask = rt::CFM_COLOR;
        colour.crTextColor = contrast;
        c.SetCharFormat(rt::SCF_SELECTION, colour);
    }
    rt::CHARFORMAT2 def{};
    c.GetCharFormat(rt::SCF_DEFAULT, def);
    // The mask bit makes the background count, and the automatic bit has to go or crBackColor
    // would be ignored.
    def.dwMask |= rt::CFM_BACKCOLOR;
    def.dwEffects &= ~rt::CFE_AUTOBACKCOLOR;
    def.crBackColor = background;
    if (TextColour(def) == background) {
        def.dwMask |= rt::CFM_COLOR;
        def.dwEffects &= ~rt::CFE_AUTOCOLOR;
        def.crTextColor = contrast;
    }
    c.SetCharFormat(rt::SCF_DEFAULT, def);
    SaveTitleFromRichEdit(data, c);
}

// The object gets a title media project of its own for the new look.
void OwnTitleProject(PlayListEntry* ple) {
    // The duplicate is made before the old sample is released, so a failure leaves the object with
    // its project and its sample lock.
    ProjektInfo* duplicate = DuplicateTTLProject(ple->ple_Projekt);
    if (duplicate == nullptr) return;  // it keeps the project it had
    UnLockSample(ple->ple_SampleInfo);
    ple->ple_Projekt = duplicate;
    // Replaces the lock given up above, so the object holds one sample lock before and after.
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&duplicate->pi_SampleInfoList));
}

}  // namespace

int ApplyTitlePresetToObject(PlayListEntry* ple, const CTitlePreset* preset, bool replaceText) {
    TitleData* data = ple != nullptr ? GetTitleData(ple) : nullptr;
    if (data == nullptr || preset == nullptr) return 0;
    StopTitleFilePreview();

    TakeEffectWords(ple, *data, *preset);
    // High resolution comes from the user's settings, not from the preset: bit 0 of the value, on
    // when there is no entry.
    SetFlag(data->td_Flags, kTitleHighResolution, (AppServices().GetIniInt("system", "defsettings", 1) & 1) != 0);
    GivePosition(ple, *preset);

    bool newBackground = false;
    COLORREF background = 0, contrast = 0;
    if (preset->m_nBackground == 0) {
        // Text is recoloured only when the background really changes; an object with neither flag
        // counts as changed.
        if ((ple->ple_TitleEditFlags & kTitleEditOnBlack) == 0) {
            ple->ple_TitleEditFlags = (ple->ple_TitleEditFlags & ~kTitleEditOnWhite) | kTitleEditOnBlack;
            newBackground = true;
            background = 0x000000;
            contrast = 0xFFFFFF;
        }
    } else if ((ple->ple_TitleEditFlags & kTitleEditOnWhite) == 0) {
        ple->ple_TitleEditFlags = (ple->ple_TitleEditFlags & ~kTitleEditOnBlack) | kTitleEditOnWhite;
        newBackground = true;
        background = 0xFFFFFF;
        contrast = 0x000000;
    }

    // Without replaceText the object keeps its words and takes just the look, and a preset without
    // rich text leaves the format alone too.
    if (replaceText)
        SetTitleRtf(*data, preset->Rtf());
    else if (preset->m_pRtf != nullptr)
        TakePresetFormat(ple, *data, *preset);
    // After the text step, so that colours brought in by the preset are checked against the new
    // background as well.
    if (newBackground) Recolour(*data, background, contrast);

    OwnTitleProject(ple);
    // Comes last, so that pictures cached with the old look are dropped once text, flags and
    // project are all in place.
    FlushObjectPictureCache(ple, 1);
    return 1;
}

int ReadTitlePresetFromObject(PlayListEntry* ple, CTitlePreset* preset) {
    const TitleData* data = ple != nullptr ? GetTitleData(ple) : nullptr;
    if (data == nullptr) return 0;
    // Collected in a local preset first, so the caller's stays untouched when the object has no
    // title data.
    CTitlePreset read;
    read.SetHighResolution((data->td_Flags & kTitleHighResolution) ? 1 : 0);
    read.SetDepth((data->td_Flags & kTitleDepth) ? 1 : 0);
    read.m_nDepthColor = data->td_DepthColor;
    read.SetDepthY(data->td_DepthY);
    read.SetDepthX(data->td_DepthX);
    read.SetBorder((data->td_Flags & kTitleBorder) ? 1 : 0);
    read.m_nBorderColor = data->td_BorderColor;
    read.SetBorderWidth(data->td_BorderWidth);
    read.m_bBorderFilled = data->td_BorderFilled;
    read.SetShadow((data->td_Flags & kTitleShadow) ? 1 : 0);
    read.m_nShadowColor = data->td_ShadowColor;
    read.SetShadowX(data->td_ShadowX);
    read.SetShadowY(data->td_ShadowY);
    // Mirrors applying, where 0 stands for black and any other value for white.
    read.SetBackground((ple->ple_TitleEditFlags & kTitleEditOnWhite) ? kTitlePresetWhite : 0);
    read.SetTextFlags(ple->ple_TitleTextFlags);
    read.m_dPosX = GetTitleRelX(ple);
    read.m_dPosY = GetTitleRelY(ple);
    if (preset == nullptr) return 0;
    // The local preset was given no rich text, so the text follows separately; FreeRtf makes sure
    // none of the caller's earlier text remains.
    preset->CopyFrom(read);
    if (data->td_pText != nullptr && data->td_TextLength > 0)
        preset->SetRtf(data->td_pText, static_cast<uint32_t>(data->td_TextLength));
    else
        preset->FreeRtf();
    return 1;
}

namespace {

// A title made of a preset file: the preset's look, and its rich text or
// its plain text on the preset's background.
int FillFromPreset(PlayListEntry* ple, TitleData& data, const CTitlePreset& preset) {
    // Unlike ApplyTitlePresetToObject, this leaves the high resolution flag, the title project and
    // the picture cache alone.
    TakeEffectWords(ple, data, preset);
    ple->ple_TitleEditFlags &= ~(kTitleEditOnBlack | kTitleEditOnWhite);
    ple->ple_TitleEditFlags |= preset.m_nBackground != 0 ? kTitleEditOnWhite : kTitleEditOnBlack;
    GivePosition(ple, preset);
    // Rich text brings its own colours; the steps below are for a preset with plain text only.
    if (preset.m_pRtf != nullptr) return SetTitleRtf(data, preset.Rtf()) ? 1 : 0;
    rt::RichEdit c;
    c.SetSel(0, -1);
    c.ReplaceSel(preset.m_strText.str());
    rt::CHARFORMAT2 cf{};
    c.GetCharFormat(rt::SCF_DEFAULT, cf);
    cf.dwMask |= rt::CFM_COLOR | rt::CFM_BACKCOLOR;
    cf.dwEffects &= ~(rt::CFE_AUTOCOLOR | rt::CFE_AUTOBACKCOLOR);
    cf.crBackColor = preset.m_nBackground;
    // The complement of the background: 0 gives white text 0xFFFFFF, and 0xFFFFFF gives black text
    // 0.
    cf.crTextColor = 0xFFFFFF - preset.m_nBackground;
    c.SetCharFormat(rt::SCF_ALL, cf);
    return SaveTitleFromRichEdit(data, c) ? 1 : 0;
}

}  // namespace

int ApplyTitlePresetFile(PlayListEntry* ple, const std::string& path, bool fromObjectFile) {
    TitleData* data = ple != nullptr ? GetTitleData(ple) : nullptr;
    if (data == nullptr) return 0;
    try {
        // Loading comes before any change to the object, so a file that cannot be read leaves the
        // title as it was.
        const CTitlePreset& preset = LoadTitlePresetFile(path);
        return fromObjectFile ? FillFromPreset(ple, *data, preset) : ApplyTitlePresetToObject(ple, &preset, false);
    } catch (const CException&) {
        VideoEngineTrace("title preset %s not applied: the file cannot be read\n", path.c_str());
        return 0;
    }
}

namespace {

// Set by the first successful KeepLastTitleSettings and not cleared here again; until then the
// kept preset holds no object's settings.
bool g_lastTitleSettingsValid = false;

}  // namespace

CTitlePreset& LastTitleSettings() {
    static CTitlePreset last;
    return last;
}

bool LastTitleSettingsValid() { return g_lastTitleSettingsValid; }

bool KeepLastTitleSettings(PlayListEntry* ple) {
    // A failed reading writes nothing, so settings kept earlier stay valid.
    if (ReadTitlePresetFromObject(ple, &LastTitleSettings()) == 0) return false;
    g_lastTitleSettingsValid = true;
    return true;
}

int ApplyLastTitleSettings(PlayListEntry* ple) {
    if (!g_lastTitleSettingsValid) return 0;
    // Passes false for replaceText: the object keeps its own words, although the kept preset also
    // holds the other title's text.
    return ApplyTitlePresetToObject(ple, &LastTitleSettings(), false);
}

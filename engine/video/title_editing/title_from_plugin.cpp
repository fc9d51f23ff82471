/*
 * Turns the text shown by a video effect plug-in into a title object over the same start.
 * CreateTitleFromPluginText reads text, format and area through the installed plug-in seam,
 * inserts a template title and rebuilds its text in an off-screen rich edit control. FitTextToArea
 * then shrinks the font and adjusts area and format in place, and PlaceTitleFromArea uses those
 * adjusted values to set the position. The control must be laid out before anything is measured,
 * and the ticker flag must be settled before placing.
 */
#include "engine/video/title_editing/title_from_plugin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/memory/node_list.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_generated.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/titles/title_text.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "platform/richtext/richedit.h"

using namespace plat::richtext;

namespace {

VideoPluginText g_noPlugin;
// Never null, because the setter replaces null with the default; the installed object is not
// owned.
VideoPluginText* g_plugin = &g_noPlugin;

constexpr size_t kMaxPluginText = 1024;
constexpr int32_t kFitStepTwips = 5;
// Fonts are sized in whole pixels: a 5-twip step alone often changes
// nothing, so only this much without gain ends the fitting.
constexpr int32_t kFitGiveUpTwips = 60;
constexpr int32_t kDpi = 96;

double TextWidth(const RichEdit& control) {
    const RECT b = GetTextBounds(control);
    return b.right - b.left;
}

// Leaves the whole text selected, since the format is read from the selection.
LONG FontHeight(RichEdit& control) {
    control.SetSel(0, -1);
    CHARFORMAT2 cf{};
    control.GetCharFormat(SCF_SELECTION, cf);
    return cf.yHeight;
}

void SetFontHeight(RichEdit& control, LONG height) {
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_SIZE;
    cf.yHeight = height;
    control.SetCharFormat(SCF_ALL, cf);
}

// Tested with inequalities because an area may reach beyond the 0 to 1 frame.
bool IsWholeWidth(const PluginTextArea& a) { return a.left <= 0.0 && a.right >= 1.0; }


// A title object on any track overlapping the object's span.
bool IsCoveredByTitle(ProjektInfo* pi, const PlayListEntry* ple) {
    // The span test is strict on both sides, so a title that ends exactly where the object starts
    // does not count as covering it. The track loop ends at the first index without a track.
    for (int32_t n = 0; SampleInfo* track = GetTrack(pi, n); ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != ple && ObjectMatches(o, kMaterialTitle) && o->ple_StartZeit < ple->ple_EndZeit &&
                o->ple_EndZeit > ple->ple_StartZeit)
                return true;
    return false;
}

}  // namespace

void SetVideoPluginText(VideoPluginText* plugin) { g_plugin = plugin ? plugin : &g_noPlugin; }

TitleRange FitTextToArea(RichEdit& control, double layoutWidth, double layoutHeight, PluginTextArea& area,
                         PluginTextFormat& format, double sourceAspect, double projectAspect) {
    // Written as negated comparisons so that NaN is caught too; the whole frame is then allowed
    // and area and format stay unchanged.
    if (!(layoutWidth > 0) || !(layoutHeight > 0)) return {0, 0, 1, 1};
    if (!area.automatic && !area.Empty()) {
        double target = (area.right - area.left) * layoutWidth;
        // A narrower source fills only part of a wider project. With a source of 4:3 in a 16:9
        // project the factor is 0.75, so a full-width area on a 1000 pixel layout gives a target
        // of 750.
        if (sourceAspect > 0 && projectAspect > sourceAspect) target *= sourceAspect / projectAspect;
        double width = TextWidth(control);
        LONG height = FontHeight(control);  // the last height that made the text narrower
        LONG trying = height;
        // `trying` runs ahead of `height`, which moves only when the text really got narrower.
        // From 240 twips without any gain the steps go 235, 230 and so on to 180; there the gap is
        // 60, so 240 is set again and the loop ends. The lower limit keeps the height above zero.
        while (width >= target + 1.0 && trying > kFitStepTwips) {
            trying -= kFitStepTwips;
            SetFontHeight(control, trying);
            const double narrower = TextWidth(control);
            if (narrower < width) {
                width = narrower;
                height = trying;
            } else if (height - trying >= kFitGiveUpTwips) {
                SetFontHeight(control, height);  // steps that gain nothing are undone, and the fitting ends
                break;
            }
        }
        // A centred x makes the placement leave the horizontal position alone.
        if (IsWholeWidth(area)) format.x = 0.5;
    }
    // Measured again because the fitting may have changed the font.
    const RECT b = GetTextBounds(control);
    const double tw = (b.right - b.left) / layoutWidth, th = (b.bottom - b.top) / layoutHeight;
    // The limits follow from the text size: a width of 0.4 and a height of 0.1 give 0.2 to 0.8
    // across and 0.1 to 0.9 up. Text wider than the layout reverses the pair, for example 1.2
    // gives 0.6 and 0.4, which callers have to allow for.
    const TitleRange range{tw / 2, th, 1 - tw / 2, 1 - th};
    if (!area.Empty()) {
        // The right edge is tested first, so an area over the whole width ends up against the
        // right edge.
        if (area.right >= 1.0) area.left = 1.0 - tw;
        else if (area.left <= 0.0) area.right = tw;
        else {
            const double centre = (area.left + area.right) / 2;
            area.left = centre - tw / 2;
            area.right = centre + tw / 2;
        }
    }
    return range;
}

TitlePlace ComputeTitlePlaceFromArea(const PluginTextFormat& format, const PluginTextArea& area,
                                     const TitleRange& range, double sourceAspect, double projectAspect,
                                     bool ticker) {
    TitlePlace place;
    const bool hasArea = !area.Empty();
    // Below 1 the project is wider than the source, above 1 it is taller. An unknown aspect counts
    // as equal, which turns the corrections off.
    const double r = projectAspect > 0 && sourceAspect > 0 ? sourceAspect / projectAspect : 1.0;
    // A ticker's x, and a centred value on either axis, stay empty so that the title keeps its own
    // position there.
    if (!ticker && format.x != 0.5) {
        const double h = (area.right - area.left) / 2;
        if (hasArea && (format.x == 1.0 || area.right >= 1.0)) {
            // The area's centre is scaled by r, half the width is added and the axis is flipped.
            // For an area from 0.6 to 1.0 and r = 0.75, h is 0.2 and the result is 1 - (0.2 + 0.75
            // * 0.8) = 0.2.
            place.x = r < 1.0 ? 1.0 - (h + r * (h + area.left)) : 0.0;
        } else if (hasArea && (format.x == 0.0 || area.left <= 0.0)) {
            place.x = r < 1.0 ? 1.0 - (area.left + r / 2) : 1.0;
        } else {
            double x = format.x;
            if (hasArea) x = std::max(x, area.left);
            // std::clamp needs its bounds in order, and the range is reversed when the text is
            // wider than the layout.
            x = std::clamp(x, std::min(range[0], range[2]), std::max(range[0], range[2]));
            // The format counts x from the left while title placement has 1 at the left, so 0.25
            // becomes 0.75.
            place.x = 1.0 - x;
        }
    }
    if (format.y != 0.5) {
        // The share of the project's height above and below a wider source. For 16:9 in a 4:3
        // project it is (1 - 0.75) / 2 = 0.125, so an area ending at the top is placed at 0.875.
        const double k = r > 1.0 ? (1.0 - projectAspect / sourceAspect) / 2 : 0.0;
        if (!ticker && hasArea && (format.y == 1.0 || area.top >= 1.0)) {
            place.y = r > 1.0 ? area.top - k : 1.0;
        } else if (!ticker && hasArea && (format.y == 0.0 || area.bottom <= 0.0)) {
            place.y = r > 1.0 ? area.bottom + k : 0.0;
        } else {
            double y = format.y;
            if (hasArea) y = std::max(y, area.bottom);
            place.y = std::clamp(y, std::min(range[1], range[3]), std::max(range[1], range[3]));
        }
    }
    return place;
}

void PlaceTitleFromArea(PlayListEntry* title, const PluginTextFormat& format, const PluginTextArea& area,
                        const TitleRange& range, double sourceAspect, double projectAspect) {
    // The ticker state is read from the title here, so a ticker made static must have its flags
    // cleared before this call.
    if (title == nullptr) return;
    const TitlePlace place = ComputeTitlePlaceFromArea(format, area, range, sourceAspect, projectAspect,
                                                       (title->ple_TitleTextFlags & kTitleTicker) != 0);
    if (place.x) SetTitleRelX(title, static_cast<float>(*place.x));
    if (place.y) SetTitleRelY(title, static_cast<float>(*place.y));
}

bool CreateTitleFromPluginText(PlayListEntry* ple, uint32_t markerBits) {
    if (ple == nullptr) return false;
    std::string text;
    if (!g_plugin->GetText(ple, text)) return false;
    // The limit counts bytes of the string.
    if (text.size() > kMaxPluginText) text.resize(kMaxPluginText);
    if (text.empty()) return false;
    PluginTextFormat format;
    g_plugin->GetFormat(ple, format);  // a failed query leaves the defaults
    PluginTextArea area;
    const bool areaRead = g_plugin->GetArea(ple, area);
    // Remembered before the next line overwrites `automatic`: a ticker is made static later only
    // for an area the plug-in really declared.
    const bool declaredAutomatic = areaRead && area.automatic;
    if (!areaRead || area.Empty()) area.automatic = true;  // fitted as automatic

    ProjektInfo* pi = FindVirtualProjektOfObject(ple);
    if (pi == nullptr || g_plugin->IsPreListening(pi)) return false;
    // All refusals come before the insert, so a refused call leaves no new title behind.
    if (IsCoveredByTitle(pi, ple)) return false;
    PlayListEntry* title = AddTitleObject(pi, ple->ple_StartZeit, "ticker1.tfx", false, -1);
    TitleData* data = GetTitleData(title);
    if (data == nullptr) return false;

    RichEdit control;
    LoadTitleIntoRichEdit(title, control);
    const RECT layout = GetTitleLayoutRect(control, pi, kDpi);
    LayOutTitle(control, layout, (title->ple_TitleTextFlags & kTitleTicker) != 0);
    control.SetSel(0, -1);
    control.ReplaceSel(text + "\n");
    control.SetSel(0, -1);
    CHARFORMAT2 cf{};
    // The mask names the styles to set, so one missing from dwEffects is switched off rather than
    // inherited from the template. Face and size join the mask only when the plug-in gives them.
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    cf.dwEffects = format.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
    cf.crTextColor = format.textColour;
    cf.wWeight = (format.effects & CFE_BOLD) != 0 ? 700 : 400;
    if (!format.face.empty()) {
        cf.dwMask |= CFM_FACE;
        std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", format.face.c_str());
    }
    if (format.height > 0) {
        cf.dwMask |= CFM_SIZE;
        cf.yHeight = format.height;
    }
    control.SetCharFormat(SCF_ALL, cf);
    // Text in the editing background's colour would vanish: the other background.
    if ((format.textColour & 0xFFFFFF) == 0 && (title->ple_TitleEditFlags & kTitleEditOnBlack) != 0)
        title->ple_TitleEditFlags = (title->ple_TitleEditFlags & ~kTitleEditOnBlack) | kTitleEditOnWhite;
    else if ((format.textColour & 0xFFFFFF) == 0xFFFFFF && (title->ple_TitleEditFlags & kTitleEditOnWhite) != 0)
        title->ple_TitleEditFlags = (title->ple_TitleEditFlags & ~kTitleEditOnWhite) | kTitleEditOnBlack;

    const double projectAspect = pi->pi_AspectRatio;
    double sourceAspect = GetObjectDisplayAspect(ple);
    // Equal aspects make the ratio 1, so no correction is applied for an unknown source.
    if (!(sourceAspect > 0)) sourceAspect = projectAspect;
    const TitleRange range = FitTextToArea(control, layout.right - layout.left, layout.bottom - layout.top, area,
                                           format, sourceAspect, projectAspect);
    // range[0] < range[2] holds only while the text is narrower than the layout, so there is
    // nothing that needs scrolling.
    if ((title->ple_TitleTextFlags & kTitleTicker) != 0 && range[0] < range[2] && areaRead && !declaredAutomatic) {
        // Gives the control a real wrap width again, which centred paragraphs need.
        LayOutTitle(control, layout, false);
        control.SetSel(0, -1);
        PARAFORMAT2 pf{};
        pf.dwMask = PFM_ALIGNMENT;
        pf.wAlignment = PFA_CENTER;
        control.SetParaFormat(pf);
        // Must come before PlaceTitleFromArea, which would otherwise still treat the title as a
        // ticker and skip its x.
        title->ple_TitleTextFlags = 0;
        ResetEffects6To10(title);
        SetTitleRelX(title, 0.5f);
    }
    SaveTitleFromRichEdit(*data, control);
    PlaceTitleFromArea(title, format, area, range, sourceAspect, projectAspect);
    data->td_ShadowColor = 0;
    data->td_ShadowX = data->td_ShadowY = 1;
    // Drops the shadow and border that came with the template, so only the plug-in's shadow
    // remains.
    data->td_Flags &= ~(kTitleShadow | kTitleBorder);
    if (format.shadow) {
        data->td_Flags |= kTitleShadow;
        data->td_ShadowColor = format.shadowColour;
        data->td_ShadowX = format.shadowX;
        data->td_ShadowY = format.shadowY;
    }
    data->td_BorderColor = 0;
    data->td_BorderWidth = 0;
    data->td_BorderFilled = 1;
    data->td_Flags |= kTitleUserText;
    title->ple_Flags |= markerBits;
    // Number 0 means that no group was available; both objects then keep their present numbers.
    if (const int32_t group = GetFreeGroupNumber(); group != 0) ple->ple_GroupNumber = title->ple_GroupNumber = group;
    // Done last, so that the next picture is drawn from the final text and attributes.
    FlushObjectPictureCache(title, 1);
    return true;
}

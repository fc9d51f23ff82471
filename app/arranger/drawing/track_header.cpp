/*
 * Draws the track heads of view 0 with their frame, number, switches, name and level meter, and
 * follows the mouse over them. Each drawing builds short-lived gadgets from the skin's pictures,
 * the track's flags and its TrackControls; what must last, such as hover bits, tooltip text and
 * meter level, lives in TrackControls. SI_REDRAW_HEADER links the paths: mouse movement sets it
 * and DrawTrackHeader clears it. Meters run apart from that: mixer peaks raise the level, the
 * changed parts are drawn, and then the level decays. The layout must have filled the control
 * rectangles and marked the controls shown beforehand.
 */
#include "app/arranger/drawing/track_header.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/arranger_thread.h"
#include "app/arranger/drawing/gadget_button.h"
#include "app/arranger/track_controls.h"
#include "app/arranger/track_meter.h"
#include "app/skin/frame_skin_elements.h"
#include "app/skin/skin_colours.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr int kNumberColour = 22;
constexpr int kNumberEmptyColour = 25;
constexpr int kNumberFont = 3;

constexpr COLORREF kGadgetFace = RGB(192, 192, 192);
constexpr COLORREF kGadgetDown = RGB(160, 160, 160);
constexpr COLORREF kUnlitMeter = RGB(32, 32, 32);

struct GadgetSource {
    const char* key;
    // Null for a gadget without a second look; the plain picture then serves in each case.
    const char* alternateKey;
    int control;  // the layout's control record, or -1 for the frame
};

// Indexed by TrackHeaderGadget, so the rows must keep the order of that enumeration. The frame's
// row comes first, which also puts it under the gadgets drawn after it.
constexpr GadgetSource kSources[kHeaderGadgetCount] = {
    {"TRACK_FRAMEBKG", "TRACK_FRAMEBKG_ALT", -1}, {"TRACK_SOLO", nullptr, kTrackSoloControl},
    {"TRACK_MUTE", nullptr, kTrackOnOff},         {"TRACK_OWNER", "TRACK_OWNER_ALT", kTrackHead4},
    {"TRACK_LOCK", nullptr, kTrackLock},          {"TRACK_MENU", nullptr, kTrackHead5},
};

// Null passes through as null, and the drawing code then falls back on plain colours.
const CDIB* Picture(const SkinElement* element, SkinState state) {
    return element != nullptr ? element->State(state) : nullptr;
}

// Text that is too long is cut. The size must be at least 1, because size - 1 would wrap around at
// 0.
void CopyText(char* out, size_t size, const char* text) {
    const size_t n = ::strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

bool TrackIsEmpty(const SampleInfo* track) { return track->si_PlayListEntryCount <= 0; }

void DrawTrackNumber(HDC dc, const GadgetButton& frame, const SampleInfo* track, int32_t number) {
    if (frame.Height <= 0) return;
    char text[16];
    // to_chars writes no terminator, so one byte is held back for it. The longest int32_t takes 11
    // characters, which fits.
    const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, number);
    *end = '\0';
    COLORREF colour = GetSkinColor(kNumberColour);
    const COLORREF disabled = GetSkinColor(kNumberEmptyColour);
    // The colour for empty tracks applies if the skin defines it; otherwise the normal number
    // colour stays, and black stands in when that is missing too.
    if (TrackIsEmpty(track) && disabled != kNoSkinColor) colour = disabled;
    if (colour == kNoSkinColor) colour = RGB(0, 0, 0);
    HFONT font = nullptr;
    if (const LOGFONT* record = GetSkinFont(kNumberFont)) font = ::CreateFontIndirect(record);
    const int saved = ::SaveDC(dc);
    if (font != nullptr) ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    RECT box = GadgetToRect(frame);
    ::DrawText(dc, text, static_cast<int>(std::strlen(text)), &box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    ::RestoreDC(dc, saved);
    // Deleted after RestoreDC, which puts the former font back; a font still selected into a
    // context must not be deleted.
    if (font != nullptr) ::DeleteObject(font);
}

void FillRows(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    const RECT r{left, top, left + width, top + height};
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// The lit part without pictures: each lit step in its colour, bottom up.
void FillLitSteps(HDC dc, const TrackMeter& m, int32_t steps, int32_t lit) {
    // Step s covers the rows from s * height / steps to (s + 1) * height / steps, counted from the
    // bottom. Neighbours share the same rounded boundary, so no gap opens between them. In a meter
    // with fewer rows than steps some steps get no row and are skipped. Entry 0 of the colours
    // isn't used here.
    for (int32_t s = 0; s < steps; ++s) {
        const int32_t from = s * m.height / kTrackMeterSteps, to = std::min(lit, (s + 1) * m.height / kTrackMeterSteps);
        if (to > from) FillRows(dc, m.x, m.y + m.height - to, m.width, to - from, m.colours[s + 1]);
    }
}

// `rows` rows of the picture from source row `from`, scaled to the meter's height.
void DrawPictureRows(HDC dc, const CDIB* picture, const TrackMeter& m, int32_t destY, int32_t rows, int32_t from,
                     bool transparent) {
    auto* p = const_cast<CDIB*>(picture);
    const int ph = p->GetHeight(), pw = p->GetWidth();
    // A picture of 100 rows on a meter of 50 maps rows 20 to 50 onto source rows 40 to 100. At
    // least one source row is taken, since a small picture could round down to none. The meter's
    // height must not be 0; DrawTrackMeter checks that.
    const int srcFrom = from * ph / m.height, srcRows = std::max(1, rows * ph / m.height);
    // The transparent colour is passed on just for a picture of exactly the meter's size. Any
    // other size goes through StretchDraw without one.
    if (transparent && ph == m.height && pw == m.width)
        p->DrawTransparent(dc, m.x, destY, 0, srcFrom, m.width, rows, kGadgetTransparentColour);
    else
        p->StretchDraw(dc, m.x, destY, m.width, rows, 0, srcFrom, pw, srcRows);
}

// The frame picture stretched over the gadget's rectangle, else a plain face.
void DrawFrame(HDC dc, ProjektInfo* pi, SampleInfo* track, const GadgetButton& g) {
    // A frame outside the clip box costs no drawing at all.
    if (!IntersectWithClipBox(dc, GadgetToRect(g), nullptr)) return;
    // An empty track whose skin lacks the alternate picture still gets the normal one.
    const CDIB* picture = (g.State & kGadgetAlternate) != 0 && g.AlternateReleased != nullptr ? g.AlternateReleased : g.Released;
    if (picture == nullptr) {
        FillRows(dc, g.X, g.Y, g.Width, g.Height, g.ReleasedColour);
        return;
    }
    DrawTrackHeaderBackground(dc, pi, track, picture, RECT{g.X, g.Y, g.X + g.Width, g.Y + g.Height});
}

// The track's name below the head's switches, cut with an ellipsis: false
// when it did not fit.
bool DrawTrackName(HDC dc, const TrackControls& tc, const SampleInfo* track) {
    const char* name = tc.controls[kTrackHead5].text;
    // Counts as fitting, so DrawTrackHeader clears the tooltip flag for a track without a name.
    if (name[0] == '\0') return true;
    int32_t below = track->si_ViewRecords[0].svr_Rect.Top;
    for (int i = 0; i < kTrackControlCount; ++i) {
        const RECT& r = tc.controls[static_cast<size_t>(i)].rect;
        // Finds the lowest edge of the controls that have a height. The meter's place is left out,
        // as it would otherwise push the name down below itself.
        if (i != kTrackHead6 && r.bottom > r.top) below = std::max<int32_t>(below, r.bottom);
    }
    // A minimum width of 8 keeps the box from turning inside out once 4 pixels are taken off each
    // side.
    const int32_t left = tc.areaOrigin.x, width = std::max<int32_t>(tc.areaSize.cx, 8);
    const int32_t bottom = track->si_ViewRecords[0].svr_Rect.Top + track->si_ViewRecords[0].svr_Rect.Height;
    // At most 16 rows high, and cut at the track's lower edge so that the name can't run into the
    // next head.
    RECT box{left + 4, below + 2, left + width - 4, std::min(below + 18, bottom)};
    if (box.bottom <= box.top) return true;
    COLORREF colour = GetSkinColor(kNumberColour);
    const COLORREF empty = GetSkinColor(kNumberEmptyColour);
    if (TrackIsEmpty(track) && empty != kNoSkinColor) colour = empty;
    if (colour == kNoSkinColor) colour = RGB(0, 0, 0);
    const int saved = ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    const int length = static_cast<int>(std::strlen(name));
    // DT_CALCRECT draws nothing but overwrites its rectangle with the full text's size, hence the
    // copy. Comparing that width with the box tells whether the ellipsis was needed.
    RECT measured = box;
    ::DrawText(dc, name, length, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    ::DrawText(dc, name, length, &box, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::RestoreDC(dc, saved);
    return measured.right - measured.left <= box.right - box.left;
}

}  // namespace

// Describes one gadget without drawing it. The frame takes its place from the track's view
// rectangle, the others from their control records. False means nothing to draw: a bad argument,
// which leaves out as it was, or a gadget without width or height.
bool MakeTrackHeaderGadget(const ArrangerSkin& skin, const SampleInfo* track, const TrackControls& controls,
                           int32_t number, TrackHeaderGadget which, GadgetButton* out) {
    if (out == nullptr || track == nullptr || which < 0 || which >= kHeaderGadgetCount) return false;
    *out = GadgetButton{};
    const GadgetSource& source = kSources[which];
    const SkinElement* element = skin.Find(source.key);
    const SkinElement* alternate = source.alternateKey != nullptr ? skin.Find(source.alternateKey) : nullptr;
    out->Released = Picture(element, kSkinUp);
    out->Pressed = Picture(element, kSkinSelected);
    out->Hover = Picture(element, kSkinHighlighted);
    out->AlternateReleased = Picture(alternate, kSkinUp);
    out->AlternatePressed = Picture(alternate, kSkinSelected);
    out->ReleasedColour = kGadgetFace;
    out->PressedColour = kGadgetDown;
    out->State = kGadgetTransparent;
    if (which == kHeaderFrame) {
        // The frame spans the head from the control area's left, as tall as the track.
        const CDIB* frame = out->Released;
        // The frame keeps its picture's own width; the control area's width counts when there is
        // no picture. The height follows the track in both cases.
        out->X = controls.areaOrigin.x;
        out->Y = track->si_ViewRecords[0].svr_Rect.Top;
        out->Width = frame != nullptr ? frame->GetWidth() : controls.areaSize.cx;
        out->Height = track->si_ViewRecords[0].svr_Rect.Height;
        out->State = 0;
    } else {
        // The frame's -1 must not get here as an index, so a gadget without a control record has
        // to be handled in the branch above.
        const ViewControlRecord& c = controls.controls[static_cast<size_t>(source.control)];
        out->X = c.rect.left;
        out->Y = c.rect.top;
        out->Width = c.rect.right - c.rect.left;
        out->Height = std::max<int32_t>(0, c.rect.bottom - c.rect.top);
        // The gadget is built anew for each drawing, so the hover bit is fetched from the record,
        // where TrackHeaderMouseMove keeps it.
        if ((c.flags & kGadgetHovered) != 0) out->State |= kGadgetHovered;
        CopyText(out->ToolTip, sizeof out->ToolTip, c.text);
        if ((c.flags & kControlHasToolTip) != 0) out->State |= kGadgetShowsToolTip;
    }
    const uint32_t flags = track->si_TrackFlags;
    // Pressed states are derived from the track's flags each time, so a switch shows the track's
    // state and not the last click.
    switch (which) {
    case kHeaderSolo: out->State |= (flags & kTrackFlagSolo) != 0 ? kGadgetPressed : 0; break;
    case kHeaderMute: out->State |= (flags & kTrackFlagMuted) != 0 ? kGadgetPressed : 0; break;
    case kHeaderLock: out->State |= (flags & kTrackFlagLocked) != 0 ? kGadgetPressed : 0; break;
    case kHeaderName:
        out->Owner = track;
        CopyText(out->Label, sizeof out->Label, controls.controls[kTrackHead5].text);
        out->ToolTip[0] = '\0';
        break;
    default: break;
    }
    // The frame and the name of an empty track take their alternate pictures.
    if ((which == kHeaderFrame || which == kHeaderName) && TrackIsEmpty(track)) out->State |= kGadgetAlternate;
    (void)number;
    // A control that the layout gave no room ends here, and DrawTrackHeader passes over it.
    return out->Height > 0 && out->Width > 0;
}

int DrawTrackHeader(HDC dc, ProjektInfo* pi, SampleInfo* track, int32_t trackIndex, const ArrangerSkin& skin,
                    bool force) {
    AssertOnArrangerThread();
    if (dc == nullptr || pi == nullptr || track == nullptr) return 0;
    // Without force an unmarked head is left alone. This test comes before the lookup of the
    // controls, so the common case stays cheap.
    if ((track->si_RedrawFlags & SI_REDRAW_HEADER) == 0 && !force) return 0;
    TrackControls* tc = GetTrackControls(pi, track);
    // Returns before the redraw flag is cleared, so a hidden track stays marked until its head can
    // be drawn.
    if (tc == nullptr || !tc->shown) return 0;
    track->si_RedrawFlags &= ~SI_REDRAW_HEADER;
    int drawn = 0;
    // Lower tracks get no gadgets, number or name, but the meter below is still handled.
    if (track->si_ViewRecords[0].svr_Rect.Height >= kTrackHeaderControlsHeight) {
        // The order matters: the frame covers the whole head, so it has to be painted before the
        // switches and the name.
        for (int i = 0; i < kHeaderGadgetCount; ++i) {
            GadgetButton g;
            if (!MakeTrackHeaderGadget(skin, track, *tc, trackIndex + 1, static_cast<TrackHeaderGadget>(i), &g)) continue;
            if (i == kHeaderFrame) {
                DrawFrame(dc, pi, track, g);
                DrawTrackNumber(dc, g, track, trackIndex + 1);
            } else if (i == kHeaderName) {
                // The name's picture at its place, the name itself below the switches.
                g.Label[0] = '\0';
                DrawGadgetButton(dc, &g);
                const bool fits = DrawTrackName(dc, *tc, track);
                // The tooltip sits on the name's picture, whose record is kTrackHead4, while the
                // text comes from kTrackHead5. It is offered only when the name was cut;
                // TrackHeaderMouseMove tests the flag, so text left over from before does no harm.
                ViewControlRecord& c = tc->controls[kTrackHead4];
                if (fits) {
                    c.flags &= ~kControlHasToolTip;
                } else {
                    c.flags |= kControlHasToolTip;
                    CopyText(c.text, sizeof c.text, tc->controls[kTrackHead5].text);
                }
            } else {
                DrawGadgetButton(dc, &g);
            }
            ++drawn;
        }
    }
    // The meter keeps its level when the layout moves it.
    const RECT& place = tc->controls[kTrackHead6].rect;
    TrackMeter& meter = tc->meter;
    if (place.bottom > place.top) {
        // A meter not yet set up, or one whose place has moved or changed size, is set up again.
        // The level is carried across by hand so that a layout change doesn't make the meter drop.
        if (meter.mode == 0 || meter.x != place.left || meter.y != place.top || meter.width != place.right - place.left ||
            meter.height != place.bottom - place.top) {
            const int32_t level = meter.level;
            InitTrackMeter(&meter, place.left, place.top, place.right - place.left, place.bottom - place.top);
            meter.level = level;
        }
        // Forced, because the frame may just have painted over the meter and the remembered
        // heights no longer match the screen.
        DrawTrackMeter(dc, &meter, skin, true);
    }
    return drawn;
}

// Draws the lit part at the bottom and the unlit part above it, each when its height changed or
// force is set. Returns whether anything was painted.
bool DrawTrackMeter(HDC dc, TrackMeter* meter, const ArrangerSkin& skin, bool force) {
    if (dc == nullptr || meter == nullptr) return false;
    if ((meter->mode & kTrackMeterInHeader) == 0 || meter->height <= 0 || meter->width <= 0)
        return false;
    const RECT box{meter->x, meter->y, meter->x + meter->width, meter->y + meter->height};
    // Leaves the remembered heights untouched, so a change that was clipped away still counts as
    // new on the next call.
    if (!IntersectWithClipBox(dc, box, nullptr)) return false;
    const int32_t steps = TrackMeterLitSteps(*meter, meter->level);
    // Whole rows, with the unlit part as the remainder, so both together fill the meter exactly.
    // With half the steps lit, 61 rows split into 30 lit and 31 unlit.
    const int32_t lit = steps * meter->height / kTrackMeterSteps;
    const int32_t unlit = meter->height - lit;
    const SkinElement* pictures = skin.Find("TRACK_PEAKMETER");
    const CDIB* unlitPicture = Picture(pictures, kSkinUp);
    // The red picture stands for a meter with every step lit. Rounding down lets lit reach the
    // full height just in that case, so changing between the two pictures also changes lit and
    // passes the test below.
    const CDIB* litPicture =
        steps == kTrackMeterSteps ? Picture(skin.Find("TRACK_PEAKMETER_RED"), kSkinSelected) : Picture(pictures, kSkinSelected);
    bool drawn = false;
    if (lit >= 1 && (force || lit != meter->litDrawn)) {
        if (litPicture != nullptr)
            DrawPictureRows(dc, litPicture, *meter, meter->y + unlit, lit, unlit, true);
        else
            FillLitSteps(dc, *meter, steps, lit);
        drawn = true;
    }
    if (unlit > 0 && (force || unlit != meter->unlitDrawn)) {
        if (unlitPicture != nullptr)
            DrawPictureRows(dc, unlitPicture, *meter, meter->y, unlit, 0, false);
        else
            FillRows(dc, meter->x, meter->y, meter->width, unlit, kUnlitMeter);
        drawn = true;
    }
    meter->litDrawn = lit;
    meter->unlitDrawn = unlit;
    return drawn;
}

// Raises the level without drawing; the next meter pass shows it. An index out of range is moved
// to the nearest track instead of being refused.
void SetTrackMeterLevel(ProjektInfo* pi, int32_t trackIndex, int32_t level1, int32_t level2) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return;
    SampleInfo* track = GetTrack(pi, std::clamp(trackIndex, 0, pi->pi_SampleInfoCount - 1));
    TrackControls* tc = GetTrackControls(pi, track);
    if (tc == nullptr) return;
    RaiseTrackMeter(&tc->meter, level1, level2, track->si_Channels == 2);
}

namespace {

// Visits the controls of view 0's shown tracks with their index.
template <class Visit>
void ForShownTracks(ProjektInfo* pi, Visit visit) {
    // The tracks form a linked list, so the walk starts at its head and counts up to the view's
    // first track. The end index is exclusive. Tracks without controls, or whose controls aren't
    // shown, are passed over but still counted, so the index stays the track's true one.
    const int32_t first = pi->pi_ViewFirstTrack[0], end = pi->pi_ViewEndTrack[0];
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && index < end;
         si = ListNextAs(si), ++index) {
        if (index < first) continue;
        TrackControls* tc = GetTrackControls(pi, si);
        if (tc != nullptr && tc->shown) visit(si, index, *tc);
    }
}

// Takes the mixer's peaks into the meters; true when one of them must be drawn anew.
bool TakePeaksIntoMeters(ProjektInfo* pi) {
    bool changed = false;
    ForShownTracks(pi, [&](SampleInfo* si, int32_t index, TrackControls& tc) {
        // A meter that isn't set up leaves its peaks with the mixer.
        if (tc.meter.mode == 0) return;
        int32_t left = 0, right = 0;
        TakeMixerTrackPeaks(pi, index, &left, &right);
        RaiseTrackMeter(&tc.meter, left, right, si->si_Channels == 2);
        // Must be the same calculation as in DrawTrackMeter, since its result is compared with the
        // height stored there. The unlit height needs no test of its own, being the remainder.
        const int32_t lit = TrackMeterLitSteps(tc.meter, tc.meter.level) * tc.meter.height / kTrackMeterSteps;
        changed |= lit != tc.meter.litDrawn;
    });
    return changed;
}

int DrawAndDecayMeters(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin) {
    int drawn = 0;
    ForShownTracks(pi, [&](SampleInfo*, int32_t, TrackControls& tc) {
        if (tc.meter.mode == 0) return;
        // Drawn before the decay, so a new peak is seen at its full height once. Without a context
        // the level still decays, which keeps the fall even when nothing is painted.
        if (dc != nullptr) drawn += DrawTrackMeter(dc, &tc.meter, skin, false) ? 1 : 0;
        DecayTrackMeter(&tc.meter);
    });
    return drawn;
}

}  // namespace

int DecayAndDrawTrackMeters(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin) {
    AssertOnArrangerThread();
    if (dc == nullptr || pi == nullptr) return 0;
    // The result isn't needed here, as the context is already at hand and DrawTrackMeter skips
    // unchanged meters itself.
    TakePeaksIntoMeters(pi);
    return DrawAndDecayMeters(dc, pi, skin);
}

int RefreshTrackMeters(HWND window, ProjektInfo* pi, const ArrangerSkin& skin) {
    AssertOnArrangerThread();
    if (window == nullptr || pi == nullptr) return 0;
    // The window's context only when a meter shows something new.
    HDC dc = TakePeaksIntoMeters(pi) ? ::GetDC(window) : nullptr;
    const int drawn = DrawAndDecayMeters(dc, pi, skin);
    if (dc != nullptr) ::ReleaseDC(window, dc);
    return drawn;
}

int DrawTrackHeaders(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin) {
    if (dc == nullptr || pi == nullptr) return 0;
    int heads = 0;
    // The count is of shown tracks visited, whether or not each head had anything to paint.
    ForShownTracks(pi, [&](SampleInfo* si, int32_t index, TrackControls&) {
        DrawTrackHeader(dc, pi, si, index, skin, true);
        ++heads;
    });
    return heads;
}

int DrawMarkedTrackHeaders(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin) {
    if (dc == nullptr || pi == nullptr) return 0;
    int heads = 0;
    ForShownTracks(pi, [&](SampleInfo* si, int32_t index, TrackControls&) {
        // Tested here so that heads without a mark aren't counted. DrawTrackHeader clears the
        // mark, so a second call finds nothing left to do.
        if ((si->si_RedrawFlags & SI_REDRAW_HEADER) == 0) return;
        DrawTrackHeader(dc, pi, si, index, skin, true);
        ++heads;
    });
    return heads;
}

namespace {

// The gadget whose tooltip shows: its project, track and control record.
struct ShownTip {
    // Both pointers are compared and not followed, so the record owns nothing and doesn't keep a
    // track alive.
    const ProjektInfo* pi = nullptr;
    const SampleInfo* track = nullptr;
    int control = -1;
    // A copy, so the tooltip can be ended with the rectangle it was started for even after the
    // layout has moved the control.
    RECT rect{};
};
ShownTip g_shownTip;

// The order decides between overlapping controls: the first one hit gets the tooltip.
constexpr int kHoverControls[] = {kTrackSoloControl, kTrackOnOff, kTrackHead4, kTrackLock, kTrackHead5};

// The record is reset even without a tooltip object, so the next hover counts as a new one.
void CloseShownTip(CQZ_ToolTip* tip) {
    if (tip != nullptr && g_shownTip.control >= 0) tip->EndHoldForRect(&g_shownTip.rect);
    g_shownTip = ShownTip{};
}

}  // namespace

int TrackHeaderMouseMove(HWND window, ProjektInfo* pi, const ArrangerSkin& skin, int32_t x, int32_t y,
                         CQZ_ToolTip* tip) {
    AssertOnArrangerThread();
    if (pi == nullptr) return 0;
    const SampleInfo* hoveredTrack = nullptr;
    int hoveredControl = -1;
    ForShownTracks(pi, [&](SampleInfo* si, int32_t, TrackControls& tc) {
        for (int control : kHoverControls) {
            // The hover test works on a gadget, so a temporary one borrows the record's rectangle
            // and hover bit. Every control is tested, not just the one under the mouse, because
            // the one just left has to lose its bit.
            ViewControlRecord& c = tc.controls[static_cast<size_t>(control)];
            GadgetButton g;
            g.X = c.rect.left, g.Y = c.rect.top, g.Width = c.rect.right - c.rect.left;
            g.Height = std::max<int32_t>(0, c.rect.bottom - c.rect.top);
            g.State = c.flags & kGadgetHovered;
            if (UpdateGadgetHover(&g, x, y)) {
                // Replaces the hover bit alone; the record's other flags, such as the one for the
                // tooltip, must survive.
                c.flags = (c.flags & ~kGadgetHovered) | (g.State & kGadgetHovered);
                si->si_RedrawFlags |= SI_REDRAW_HEADER;
            }
            if ((g.State & kGadgetHovered) != 0 && hoveredControl < 0) {
                hoveredTrack = si;
                hoveredControl = control;
            }
        }
    });
    // The tooltip of the hovered gadget, kept while the mouse stays on it.
    const ViewControlRecord* hovered = nullptr;
    // The controls can be used without a null test, because ForShownTracks has just found them for
    // this track.
    if (hoveredControl >= 0)
        hovered = &GetTrackControls(pi, hoveredTrack)->controls[static_cast<size_t>(hoveredControl)];
    if (hovered == nullptr || (hovered->flags & kControlHasToolTip) == 0 || hovered->text[0] == '\0') {
        CloseShownTip(tip);
    } else if (g_shownTip.pi == pi && g_shownTip.track == hoveredTrack && g_shownTip.control == hoveredControl) {
        if (tip != nullptr) tip->TrackHoldCursor();
    } else {
        // Closing comes first, as it needs the old rectangle that the next line overwrites.
        CloseShownTip(tip);
        g_shownTip = ShownTip{pi, hoveredTrack, hoveredControl, hovered->rect};
        if (tip != nullptr) {
            tip->SetToolText(hovered->text, 0, &hovered->rect);
            tip->Hold();
            tip->TrackHoldCursor();
        }
    }
    // The heads whose hover changed, drawn again.
    int drawn = 0;
    HDC dc = nullptr;
    ForShownTracks(pi, [&](SampleInfo* si, int32_t index, TrackControls&) {
        // Takes every shown head that is marked, whatever marked it. Without a window the marks
        // stay set, so DrawMarkedTrackHeaders can still draw those heads later.
        if ((si->si_RedrawFlags & SI_REDRAW_HEADER) == 0 || window == nullptr) return;
        // Fetched at the first marked head, so a movement that changes nothing needs no context.
        // One context serves all heads and is released once at the end.
        if (dc == nullptr) dc = ::GetDC(window);
        if (dc == nullptr) return;
        DrawTrackHeader(dc, pi, si, index, skin, false);
        ++drawn;
    });
    if (dc != nullptr) ::ReleaseDC(window, dc);
    return drawn;
}

/*
 * Turns a view's client rectangle, the skin's measurements and the project's visible track range
 * into window rectangles for panes, tracks, track head controls, scroll bars and buttons.
 * SetMyViews drives it: panes come first, then the visible range, then each visible track's
 * records and head controls, then the second pane's tracks, and last the bars and buttons of every
 * pane. The steps depend on that order, since later ones read the rectangles stored by earlier
 * ones. Skin values are read on first use into one shared cache, which stays until
 * ForgetViewLayoutSkin empties it.
 */
#include "app/views/view_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/track_controls.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "gui/Spindo/skin_readers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/projects/track_chunks.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "platform/ui/clipboard.h"

namespace {

// The smallest 32-bit integer marks a setting that has no value yet; LayoutPanes replaces it with
// a computed default.
constexpr int32_t kUnsetSetting = static_cast<int32_t>(0x80000000u);

// A skin rectangle together with whether the skin has it. An element that was not found keeps a
// zero rectangle, so its width and height are 0 and whatever is placed from it is empty.
struct Element {
    RECT r{};
    bool found = false;
    int Width() const { return r.right - r.left; }
    int Height() const { return r.bottom - r.top; }
};

// Clears the rectangle again after a failed read, so callers may use Width() and Height() without
// testing `found`. Where a zero position would distort a result, as in the minimum for headTop,
// they still have to test it.
Element ReadElement(const char* section, const char* key) {
    Element e;
    e.found = ReadSkinRectOffset(section, key, &e.r, false) != 0;
    if (!e.found) e.r = RECT{};
    return e;
}

// A tooltip text split at its one "%ld".
struct TipText {
    char text[kControlTextSize]{};
    size_t prefixLength = 0;  // the whole text without a number
    size_t suffixLength = 0;  // after the "%ld"
    bool hasNumber = false;
};

// Cuts the text to the control's buffer size first and measures afterwards, so both lengths
// describe what is really stored. For "Switch track %ld on/off" the prefix is 13 characters and
// the suffix 7. Only the first "%ld" is split out; a later one would stay as plain text.
TipText SplitTip(const std::string& text) {
    TipText tip;
    std::snprintf(tip.text, kControlTextSize, "%s", text.c_str());
    const size_t length = std::strlen(tip.text);
    const char* at = std::strstr(tip.text, "%ld");
    tip.hasNumber = at != nullptr;
    tip.prefixLength = at != nullptr ? static_cast<size_t>(at - tip.text) : length;
    tip.suffixLength = at != nullptr ? length - tip.prefixLength - 3 : 0;
    return tip;
}

// A control's distance from the pane corner it is anchored at. `third` is a width correction added
// to the pane's width, and only the horizontal scroll bar uses it.
struct Offset {
    POINT at{};
    int32_t third = 0;
};

// Everything the layout reads from the skin, read once per run.
struct LayoutSkin {
    bool loaded = false;
    // The arranger's and the storyboard's frame edges for the pane insets.
    Element edges[2][4];  // [arranger, storyboard][left, top, right, bottom]
    RECT frame{};         // the arrangement frame: LEFTTOPEDGE to RIGHTBOTTOMEDGE
    Element trackBackground;  // the track's control area
    int32_t headTop = 0;      // top of the track head's row of controls
    Element trackControls[kTrackControlCount];
    Element paneControls[kPaneControlCount];
    Offset offsets[2][kPaneControlCount];  // [arranger, storyboard]
    RECT trackPlacement{}, controlPlacement{};
    // The three tooltip texts, with "%ld" for the track number.
    TipText tipSolo, tipOnOff, tipLock;
};

// Filled by Skin() and shared by all views. References returned by Skin() point at this object, so
// emptying it changes what a kept reference shows.
LayoutSkin g_skin;

// The default offset of a pane control: its element's place relative to the
// arrangement frame's corner it is anchored at.
Offset DefaultOffset(const Element& e, const RECT& frame, bool fromRight, bool fromBottom) {
    Offset o;
    o.at.x = e.r.left - (fromRight ? frame.right : frame.left);
    o.at.y = e.r.top - (fromBottom ? frame.bottom : frame.top);
    // The correction keeps the gap between bar and frame constant at other pane widths. A bar 760
    // wide in a frame 800 wide gives -40, so a pane 1000 wide gets a bar of 960.
    o.third = e.Width() - (frame.right - frame.left);
    return o;
}

// The buffer starts with the defaults, and a result of 0 from the reader leaves them in force. The
// fourth number is read into the buffer but not used.
Offset ReadOffset(const char* section, const char* key, const Offset& defaults) {
    Offset o = defaults;
    int32_t values[4] = {defaults.at.x, defaults.at.y, defaults.third, 0};
    if (ReadIniNumbers(GetSkinIniPath().c_str(), section, key, values) != 0) {
        o.at = {values[0], values[1]};
        o.third = values[2];
    }
    return o;
}

// Reads everything on the first call and returns the same object afterwards, so the layout code
// can call it for each track and pane without reading the skin again.
const LayoutSkin& Skin() {
    if (g_skin.loaded) return g_skin;
    LayoutSkin& s = g_skin;
    const char* edgeKeys[4] = {"LEFTEDGE", "TOPEDGE_CONTROLS_BKG", "RIGHTEDGE", "BOTTOMEDGE"};
    for (int i = 0; i < 4; ++i) {
        s.edges[0][i] = ReadElement("ARRANGER", edgeKeys[i]);
        // The two modes share three edge names; only the top edge is called differently in the
        // storyboard's section.
        s.edges[1][i] = ReadElement("STORYBOARD", i == 1 ? "TOPEDGE" : edgeKeys[i]);
    }
    const Element topLeft = ReadElement("ARRANGER", "LEFTTOPEDGE");
    const Element bottomRight = ReadElement("ARRANGER", "RIGHTBOTTOMEDGE");
    s.frame = {topLeft.r.left, topLeft.r.top, bottomRight.r.right, bottomRight.r.bottom};
    s.trackBackground = ReadElement("ARRANGER", "TRACK_FRAMEBKG");
    const char* trackKeys[kTrackControlCount] = {"TRACK_SOLO",  "TRACK_MUTE", "TRACK_LOCK",
                                                 "TRACK_OWNER", "TRACK_MENU", "TRACK_PEAKMETER"};
    // Starts at the largest value so that any found control lowers it. Controls missing from the
    // skin are left out, because their zeroed top would pull the minimum to 0 and push every head
    // control down.
    s.headTop = INT32_MAX;
    for (int i = 0; i < kTrackControlCount; ++i) {
        s.trackControls[i] = ReadElement("ARRANGER", trackKeys[i]);
        if (s.trackControls[i].found) s.headTop = std::min<int32_t>(s.headTop, s.trackControls[i].r.top);
    }
    if (s.headTop == INT32_MAX) s.headTop = 0;
    struct PaneRow {
        const char* element;
        const char* key;
        bool storyboard;  // the storyboard reads its own offset
        bool fromRight, fromBottom;
    };
    // The rows are matched to controls by position: row i fills paneControls[i] and
    // offsets[..][i], which PlacePaneControls and PaneControlRecord address through the kPane
    // constants. Reordering one side without the other would put controls in the wrong places. A
    // null key means that the default offset always applies.
    const PaneRow rows[kPaneControlCount] = {
        {"HORIZONTAL_SCROLLBAR", "Scroll_Horizontal_offset", true, false, true},
        {"VERTICAL_SCROLLBAR", nullptr, false, true, false},
        {"SCROLL_LEFT", "Scroll_Left_offset", true, false, true},
        {"SCROLL_RIGHT", "Scroll_Right_offset", true, true, true},
        {"SCROLL_UP", "Scroll_Up_offset", false, true, false},
        {"SCROLL_DOWN", "Scroll_Down_offset", false, true, true},
        {"HORIZONTAL_ZOOMIN", "HORIZONTAL_ZOOMIN_OFFSET", false, true, true},
        {"HORIZONTAL_ZOOMOUT", "HORIZONTAL_ZOOMOUT_OFFSET", false, true, true},
        {"VERTICAL_ZOOMIN", "VERTICAL_ZOOMIN_OFFSET", false, true, true},
        {"VERTICAL_ZOOMOUT", "VERTICAL_ZOOMOUT_OFFSET", false, true, true},
    };
    for (int i = 0; i < kPaneControlCount; ++i) {
        const PaneRow& row = rows[i];
        s.paneControls[i] = ReadElement("ARRANGER", row.element);
        const Offset defaults = DefaultOffset(s.paneControls[i], s.frame, row.fromRight, row.fromBottom);
        s.offsets[0][i] = row.key != nullptr ? ReadOffset("Arranger", row.key, defaults) : defaults;
        // Where the storyboard has no offset of its own it takes the arranger's final one,
        // including a value read from the skin and not just the default.
        s.offsets[1][i] = row.key != nullptr && row.storyboard ? ReadOffset("Storyboard", row.key, defaults)
                                                                : s.offsets[0][i];
    }
    s.trackPlacement = ReadElement("ARRANGER", "track.placement").r;
    s.controlPlacement = ReadElement("ARRANGER", "trackctrl.placement").r;
    s.tipSolo = SplitTip(LoadStringTempOr(3966, "Switch track %ld in solo/normal"));
    s.tipOnOff = SplitTip(LoadStringTempOr(3965, "Switch track %ld on/off"));
    s.tipLock = SplitTip(LoadStringTempOr(3967, "Locks all objects on track %ld"));
    // Set last, so the cache counts as loaded only once every field is filled.
    s.loaded = true;
    return s;
}

// The tooltip text with its "%ld" replaced by the number, into the
// control's buffer: split once, then copied (this runs on every repaint).
void FormatTip(char* out, const TipText& tip, long number) {
    // Each piece is cut to the room still left, with one byte kept back for the terminator, so a
    // long text or number is shortened and never runs over the buffer.
    size_t n = std::min(tip.prefixLength, kControlTextSize - 1);
    std::memcpy(out, tip.text, n);
    if (tip.hasNumber) {
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
        const size_t count = ec == std::errc() ? static_cast<size_t>(end - digits) : 0;
        const size_t take = std::min(count, kControlTextSize - 1 - n);
        std::memcpy(out + n, digits, take);
        n += take;
        const size_t rest = std::min(tip.suffixLength, kControlTextSize - 1 - n);
        // Skips the three characters of "%ld" in the stored text. With number 12 the result is
        // "Switch track 12 on/off".
        std::memcpy(out + n, tip.text + tip.prefixLength + 3, rest);
        n += rest;
    }
    out[n] = '\0';
}

// Declared here because LayoutTrackRecords calls it before its definition further down.
void LayoutTrackRecordsIn(CWem4View* view, ProjektInfo* pi, SampleInfo* track, int32_t height, bool storyboard);

// The width of the track heads' strip at the left of pane 0 on the timeline:
// from the pane's left (the client's left edge inset by the skin's left edge)
// to the right end of the head's frame picture, which PlaceTrackControls and
// the head painting put at the client's left + the element's left - 4. The
// track's own area (its objects' time) begins there.
int32_t HeaderStripWidth() {
    const LayoutSkin& s = Skin();
    if (!s.trackBackground.found) return 0;
    const Element& leftEdge = s.edges[0][0];
    const int32_t leftInset = leftEdge.found ? leftEdge.Width() - 4 : 0;
    // The pane starts at the client's left plus leftInset, so that inset is taken off the
    // picture's right end. With a picture ending at 164 and an edge 10 wide, the inset is 6 and
    // the strip 164 - 4 - 6 = 154. A negative result becomes 0.
    return std::max<int32_t>(0, s.trackBackground.r.right - 4 - leftInset);
}

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Walks the list from its head, so the cost grows with the index. An index that is negative or
// past the last track gives null.
SampleInfo* TrackAt(ProjektInfo* pi, int32_t index) {
    int32_t i = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++i)
        if (i == index) return si;
    return nullptr;
}

// Returns a reference, so the same call reads and stores a value. Neither index is checked;
// callers pass a pane and a kView constant within the record's arrays.
int32_t& Value(SampleInfo* si, int pane, int32_t index) { return si->si_ViewRecords[pane].svr_Values[index]; }

// A track's record of a pane just laid out: a whole view's rectangle in
// window coordinates, to be drawn again.
void MarkLaidOut(ViewRect& rect, int pane) {
    rect.Depth = kViewDepthView;
    rect.Origin = kViewOriginWindow;
    rect.ViewIndex = pane;
    rect.ForceRedraw = 1;
    rect.RedrawBits |= kViewRectMustRedraw;
}

// The head controls of the visible track `row` (0 at pane 0's first visible
// track), numbered `number` (from 1) in their texts.
void PlaceTrackControls(ProjektInfo* pi, SampleInfo* track, int32_t row, int32_t number, int32_t trackTop,
                        int32_t clientLeft, bool storyboard) {
    const LayoutSkin& s = Skin();
    TrackControls* tc = GetTrackControls(pi, track);
    if (tc == nullptr) return;
    // In the storyboard, or with the slots option on, the solo, on/off and lock buttons are
    // collapsed. They are the first three controls, which is why the tests below compare with
    // kTrackLock.
    const bool slotsShown = storyboard || (GetDrawModeOptions() & kDrawModeOptionSlots) != 0;
    const int32_t soloHeight = s.trackControls[kTrackSoloControl].Height();
    for (int i = 0; i < kTrackControlCount; ++i) {
        const Element& e = s.trackControls[i];
        ViewControlRecord& c = tc->controls[i];
        const int32_t x = e.r.left + clientLeft - 4;
        // Measured from the highest head control, so that one starts exactly at the track's top.
        // With headTop 20, a control at 26 on a track starting at 100 lands at 106.
        const int32_t y = trackTop + e.r.top - s.headTop;
        // The on/off and lock buttons take the solo button's height, whatever their own skin
        // elements say.
        const int32_t height = (i == kTrackOnOff || i == kTrackLock) ? soloHeight : e.Height();
        bool hidden = false;
        if (i <= kTrackLock) hidden = slotsShown;
        if (i == kTrackHead4) hidden = storyboard;
        // A hidden control keeps its position and width and gets zero height, the same form that
        // ClearTrackControls leaves behind.
        c.rect = {x, y, x + e.Width(), y + (hidden ? 0 : height)};
        c.pane = 0;
        if (i <= kTrackLock) {
            FormatTip(c.text, i == kTrackSoloControl ? s.tipSolo : i == kTrackOnOff ? s.tipOnOff : s.tipLock, number);
            c.flags |= kControlHasToolTip | kControlPlaced;
        }
    }
    // The name control keeps its track and shows the track's name.
    ViewControlRecord& name = tc->controls[kTrackHead5];
    // The stored track counts from 0, while the number shown in the texts counts from 1.
    name.track = number - 1;
    const std::string& text = GetTrackFileSettings(pi, track).name;
    const size_t length = std::min(text.size(), kControlTextSize - 1);
    std::memcpy(name.text, text.data(), length);
    name.text[length] = '\0';
    tc->areaOrigin = {s.trackBackground.r.left - 4 + clientLeft, trackTop + s.trackBackground.r.top - s.headTop};

    // The skinned control area of the track, where the skin describes one.
    if (storyboard) {
        tc->placement.reset();
        return;
    }
    if (IsEmptyRect(s.trackPlacement) || IsEmptyRect(s.controlPlacement)) return;
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) return;
    // The skin's entry of row + 1, else its first; none beyond the entries.
    const auto& sources = frame->Skin().arranger.trackSources;
    // Entry 0 is the general one and row 0 starts at entry 1. With four entries, rows 0 to 2 look
    // at entries 1 to 3 and row 3 gets nothing. The fallback to entry 0 therefore serves only gaps
    // inside the list, not rows beyond its end.
    if (row + 1 >= static_cast<int32_t>(sources.size())) return;
    const TrackControlSource* entry = sources[static_cast<size_t>(row + 1)].get();
    int32_t used = row + 1;
    if (entry == nullptr) {
        entry = sources[0].get();
        used = 0;
    }
    if (entry == nullptr) return;
    const RECT& tr = s.trackPlacement;
    const RECT& cr = s.controlPlacement;
    TrackPlacementRecord p;
    // Carries the control area's distance from the skin's sample track over to the real one: a
    // sample track at 50 with its area at 54 puts the area at 204 when the track starts at 200.
    p.rect.top = trackTop - tr.top + cr.top;
    p.rect.bottom = p.rect.top + (cr.bottom - cr.top);
    p.rect.left = clientLeft + s.trackBackground.r.left - 2 + cr.left;
    p.rect.right = p.rect.left + (cr.right - cr.left);
    p.insets = entry->trackOffset;
    // The insets move each side inwards and are applied after the full size is set, because right
    // and bottom were derived from left and top.
    p.rect.left += p.insets.left;
    p.rect.top += p.insets.top;
    p.rect.right -= p.insets.right;
    p.rect.bottom -= p.insets.bottom;
    // Both references hold the index of the entry really used, 0 when the row fell back to the
    // first one.
    p.referenceA = used;
    p.referenceB = used;
    tc->placement = p;
}

// The project's scroll bar or view button record of pane k's control.
ViewRect* PaneControlRecord(ProjektInfo* pi, int k, int control) {
    // Scroll bars lie in one array, the vertical bars of all panes first and the horizontal ones
    // after them, hence the added kProjektViewCount. Buttons are held per pane. An unknown pane or
    // control gives null, and the caller then skips the copy.
    if (k < 0 || k >= kProjektViewCount) return nullptr;
    switch (control) {
        case kPaneScrollHorizontal: return &pi->pi_ScrollBars[k + kProjektViewCount];
        case kPaneScrollVertical: return &pi->pi_ScrollBars[k];
        case kPaneScrollLeft: return &pi->pi_ViewButtons[k][kViewButtonScrollLeft];
        case kPaneScrollRight: return &pi->pi_ViewButtons[k][kViewButtonScrollRight];
        case kPaneScrollUp: return &pi->pi_ViewButtons[k][kViewButtonScrollUp];
        case kPaneScrollDown: return &pi->pi_ViewButtons[k][kViewButtonScrollDown];
        case kPaneZoomInHorizontal: return &pi->pi_ViewButtons[k][kViewButtonHorizontalZoomIn];
        case kPaneZoomOutHorizontal: return &pi->pi_ViewButtons[k][kViewButtonHorizontalZoomOut];
        case kPaneZoomInVertical: return &pi->pi_ViewButtons[k][kViewButtonVerticalZoomIn];
        case kPaneZoomOutVertical: return &pi->pi_ViewButtons[k][kViewButtonVerticalZoomOut];
        default: return nullptr;
    }
}

// Places the bars and buttons of one pane relative to its corners, then copies each rectangle into
// the project's own record, so the two descriptions agree after every layout.
void PlacePaneControls(ProjektInfo* pi, const RECT& pane, int k, bool storyboard) {
    const LayoutSkin& s = Skin();
    PaneControls* controls = GetPaneControls(pi, k);
    if (controls == nullptr) return;
    // Pane 1 as the overview under a storyboard has no bars or buttons of its own.
    const bool bare = k == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0;
    const Offset* offsets = s.offsets[storyboard ? 1 : 0];
    for (int i = 0; i < kPaneControlCount; ++i) {
        const Element& e = s.paneControls[i];
        const Offset& o = offsets[i];
        ViewControlRecord& c = (*controls)[static_cast<size_t>(i)];
        c.pane = k;
        int32_t x = 0, y = 0, width = e.Width(), height = e.Height();
        switch (i) {
            case kPaneScrollHorizontal:
                x = pane.left + o.at.x;
                y = pane.bottom + o.at.y;
                width = (pane.right - pane.left) + o.third;
                break;
            case kPaneScrollVertical:
                // The vertical bar has no offset key, so its place comes straight from its element
                // and the frame.
                x = pane.right + (e.r.left - s.frame.right);
                y = pane.top + (e.r.top - s.frame.top);
                // The bar grows and shrinks with the pane: one 500 high in a frame 600 high
                // becomes 300 in a pane 400 high.
                height = (pane.bottom - pane.top) + e.Height() - (s.frame.bottom - s.frame.top);
                break;
            case kPaneScrollLeft:
                x = pane.left + o.at.x;
                y = pane.bottom + o.at.y;
                break;
            case kPaneScrollUp:
                x = pane.right + o.at.x;
                y = pane.top + o.at.y;
                break;
            // The remaining controls, scroll right, scroll down and the four zoom buttons, hang on
            // the pane's bottom right corner. That matches the anchors in Skin()'s rows, and the
            // two must be changed together.
            default:
                x = pane.right + o.at.x;
                y = pane.bottom + o.at.y;
                break;
        }
        const bool horizontalKind = i == kPaneScrollHorizontal || i == kPaneScrollLeft || i == kPaneScrollRight;
        // The storyboard keeps only the horizontal bar and the left and right buttons.
        const bool hidden = bare || (storyboard && !horizontalKind);
        // A pane smaller than the skin's fixed parts would give a negative size; such a control
        // becomes empty instead.
        c.rect = {x, y, x + std::max<int32_t>(width, 0), y + (hidden ? 0 : std::max<int32_t>(height, 0))};
        // The project's own record of the bar or button, which the
        // arranger's drawing and hit tests read.
        if (ViewRect* record = PaneControlRecord(pi, k, i)) {
            record->Left = c.rect.left;
            record->Top = c.rect.top;
            record->Width = c.rect.right - c.rect.left;
            record->Height = c.rect.bottom - c.rect.top;
            record->Depth = kViewDepthView;
            record->Origin = kViewOriginWindow;
            record->ViewIndex = k;
        }
    }
}

}  // namespace

// Replaces the cache with an empty one, so the next Skin() call reads the skin again.
void ForgetViewLayoutSkin() { g_skin = LayoutSkin{}; }

// Sets the rectangles of up to three panes. Pane 0 is the client less the skin's edges, pane 1
// follows the main graphics window, and pane 2 takes the right half from pane 1's top downwards.
void LayoutPanes(CWem4View* view, ProjektInfo* pi, const RECT& client) {
    const LayoutSkin& s = Skin();
    const bool storyboard = IsStoryboardViewMode(pi);
    const Element* edges = s.edges[storyboard ? 1 : 0];
    // A missing edge insets nothing.
    const int32_t leftInset = edges[0].found ? edges[0].Width() - 4 : 0;
    const int32_t topInset = edges[1].found ? edges[1].Height() : 0;
    const int32_t rightInset = edges[2].found ? edges[2].Width() - 4 : 0;
    const int32_t bottomInset = edges[3].found ? edges[3].Height() - 4 : 0;
    const int32_t panes = pi->pi_ViewCount;
    if (panes == 3) {
        RECT& third = view->PaneRect(2);
        // Read before pane 1 is replaced below, so pane 2 starts at the top that pane 1 had from
        // the previous layout.
        const int32_t previousTop = view->PaneRect(1).top;
        third = client;
        third.top = previousTop;
        // Starts 3 pixels right of the middle: a client from 0 to 1000 gives 503.
        third.left = client.left + (client.right - client.left) / 2 + 3;
    }
    if (panes == 2 || panes == 3) {
        RECT preview{};
        // When the service reports no rectangle, pane 1 keeps the one it had.
        if (ProjectViewServices().GetMainGraphicsWindowRect(view->m_hWnd, &preview)) view->PaneRect(1) = preview;
    }
    if (panes >= 1 && panes <= 3) {
        RECT& first = view->PaneRect(0);
        first = client;
        first.top = client.top + topInset;
        // The extra 4 makes up for the 4 taken off in rightInset, so an edge 12 wide insets by the
        // full 12. Without a right edge, 4 pixels still remain free.
        first.right = client.right - rightInset - 4;
        first.bottom = client.bottom - bottomInset;
        // In a client too low for both insets the pane would turn upside down, so it takes the
        // full client height instead.
        if (first.top > first.bottom) {
            first.top = client.top;
            first.bottom = client.bottom;
        }
    }
    view->PaneRect(0).left += leftInset;
    ProgramSettingsAccess settings;
    // Runs only while the setting holds the unset mark, so a stored height survives later layouts.
    // A pane 400 high gives 400 / 4 - 12 = 88.
    if (settings->VideoCacheHeight == kUnsetSetting)
        settings->VideoCacheHeight = (view->PaneRect(0).bottom - view->PaneRect(0).top) / 4 - 12;
}

// Adjusts pane 0's visible range, which runs from `first` up to but not including `end`. Returns
// false when there is nothing to show. A zero minimum is refused because it would be divided by.
bool ComputeVisibleTracks(ProjektInfo* pi, int32_t height, int32_t minimum, bool recompute) {
    if (pi == nullptr || minimum == 0) return false;
    int32_t& first = pi->pi_ViewFirstTrack[0];
    int32_t& end = pi->pi_ViewEndTrack[0];
    if (recompute) {
        const int32_t plain = CountPlainTracks(pi);
        // Aims at tracks a quarter higher than the minimum: height 600 and minimum 40 give 600 /
        // 50 = 12. At least 8 tracks are wanted, but no more than there are plain tracks.
        int32_t d = static_cast<int32_t>(height / (minimum * 1.25));
        d = std::min(std::max(d, 8), plain);
        // No plain tracks: nothing to show (and nothing to divide by).
        if (d <= 0) return false;
        const int32_t e = height / d;
        // When a track would get one pixel or less, the count is held to one track per pixel row.
        d = e <= 1 ? std::min(d, height) : std::min(d, height / e);
        if (d <= 0) return false;
        // Keeps the first track where possible and moves the range back at the end of the list:
        // first 10 with 12 wanted of 20 tracks becomes 8 to 20.
        end = std::min(first + d, plain);
        if (end < 0) end = 0;
        first = end - d;
    }
    if (first == end) return false;
    while (end - first > 0) {
        // Drops tracks until each reaches the minimum, starting again from track 0. Height 300,
        // minimum 40 and 16 tracks give 18 pixels each, so the end is halved to 8; 37 is still too
        // low, so it becomes 7, where 42 is enough. Heights of 0 or 1 end the loop without a
        // change.
        const int32_t each = height / (end - first);
        if (!(each > 1 && each < minimum)) break;
        first = 0;
        end = end > 8 ? end / 2 : end - 1;
        if (end < 2) break;
    }
    return true;
}

// The ruler takes its rows only when at least one is left over for the tracks. The overview in
// pane 1 has no ruler.
int32_t RulerRowsOfPane(const ProjektInfo* pi, int pane, int32_t height) {
    if (pi == nullptr || pane < 0 || pane >= kPaneCount || height <= kRulerRows) return 0;
    if (pane == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) return 0;
    return kRulerRows;
}

void LayoutTrackRecords(CWem4View* view, ProjektInfo* pi, SampleInfo* track, int32_t height) {
    LayoutTrackRecordsIn(view, pi, track, height, IsStoryboardViewMode(pi));
}

namespace {

// The same with the project's storyboard state asked once by the caller:
// outside the storyboard modes no record has a scroll offset.
void LayoutTrackRecordsIn(CWem4View* view, ProjektInfo* pi, SampleInfo* track, int32_t height, bool storyboard) {
    // A view count below 1 still lays out pane 0, and a larger one than the arrays hold is cut.
    const int32_t panes = std::clamp(pi->pi_ViewCount, 1, kPaneCount);
    SampleInfo* previous = reinterpret_cast<SampleInfo*>(ListPrev(&track->si_Node));
    for (int i = 0; i < panes; ++i) {
        const RECT& pane = view->PaneRect(i);
        Value(track, i, kViewLeft) = pane.left;
        Value(track, i, kViewWidth) = pane.right - pane.left;
        Value(track, i, kViewTop) = pane.top + RulerRowsOfPane(pi, i, pane.bottom - pane.top);
        Value(track, i, kSampleViewTrackHeight) = height;
        // Tracks after the pane's first visible one start where their predecessor ends: a track at
        // 120 with height 50 puts the next at 170. The predecessor must already be laid out, so
        // callers go through the tracks in ascending order.
        if (track->si_TrackNumber > pi->pi_ViewFirstTrack[i] && previous != nullptr)
            Value(track, i, kViewTop) = Value(previous, i, kViewTop) + Value(previous, i, kSampleViewTrackHeight);
        ViewRect& rect = track->si_ViewRecords[i].svr_Rect;
        // On the timeline pane 0's tracks begin with their heads; the
        // storyboard keeps its scroll margin there.
        const int32_t width = pane.right - pane.left;
        // The clamp keeps the head strip within a pane narrower than the strip itself.
        rect.HeaderWidth = storyboard ? ComputeStoryboardScrollOffset(&track->si_ViewRecords[i], pi)
                           : i == 0   ? std::clamp<int32_t>(HeaderStripWidth(), 0, std::max<int32_t>(width, 0))
                                      : 0;
        MarkLaidOut(rect, i);
    }
}

}  // namespace

// Collapses the controls to zero height but leaves their positions and texts alone. Tracks without
// track controls are skipped.
void ClearTrackControls(ProjektInfo* pi, SampleInfo* track) {
    TrackControls* tc = GetTrackControls(pi, track);
    if (tc == nullptr) return;
    for (ViewControlRecord& c : tc->controls) c.rect.bottom = c.rect.top;
    tc->shown = false;
    tc->placement.reset();
}

void CWem4View::SetMyViews(int recompute) {
    if (m_hWnd != nullptr) DragAcceptFiles(m_hWnd, TRUE);
    if (GetDocument() == nullptr) return;
    ProjektInfo* pi = GetProject();
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) {
        TraceLine("Kein PI oder Mode in SetMyViews\n");
        return;
    }
    IDrawModeWindowHandler* handler = nullptr;
    if (SUCCEEDED(GetDrawModeWindowHandler(this, pi->pi_DrawMode, &handler)) && handler != nullptr) {
        RECT panes[3]{};
        // A draw mode with its own window handler supplies all three panes, and the layout ends
        // there without touching tracks or controls. If it fails, the normal layout below runs.
        // The handler is released in both cases.
        const HRESULT hr = handler->GetPaneRects(nullptr, panes, 3);
        handler->Release();
        if (SUCCEEDED(hr)) {
            for (int i = 0; i < 3; ++i) m_panes[i] = panes[i];
            return;
        }
    }

    RECT client{};
    GetViewClientRect(this, &client);
    LayoutPanes(this, pi, client);
    // The tracks share what the ruler's rows leave of the pane.
    const int32_t paneHeight = m_panes[0].bottom - m_panes[0].top;
    const int32_t h = paneHeight - RulerRowsOfPane(pi, 0, paneHeight);
    ComputeVisibleTracks(pi, h, m_minTrackHeight, recompute != 0);
    const int32_t first = pi->pi_ViewFirstTrack[0];
    const int32_t end = pi->pi_ViewEndTrack[0];
    // An empty range also has to stop here because the height is divided by the number of visible
    // tracks below.
    if (end == first) return;

    const bool storyboard = IsStoryboardViewMode(pi);
    const int32_t visible = end - first;
    // The storyboard gives its first visible track the whole height; on the timeline the tracks
    // share it, with at least one pixel each.
    int32_t t = storyboard ? h : std::max(h / visible, 1);
    m_trackHeight = t;
    IProjectViewServices& services = ProjectViewServices();
    SampleInfo* track = TrackAt(pi, first);
    int32_t given = 0;
    for (int32_t j = 0; j < visible && track != nullptr; ++j, track = ListNextAs(track)) {
        services.UpdateObjectTransitionBounds(pi, first + j);
        int32_t height = t;
        if (storyboard)
            height = j == 0 ? t : 0;
        else if (j == visible - 1)
            height = h - given;
        // Summed up so that the last track can take what the division left over: 500 pixels for 3
        // tracks give 166, 166 and 168, which fills the pane to its bottom.
        given += height;
        // Has to come before the head controls, which are placed at the top this call stores for
        // pane 0.
        LayoutTrackRecordsIn(this, pi, track, height, storyboard);
        TrackControls* tc = GetTrackControls(pi, track);
        // Set before the branch below on purpose of order: ClearTrackControls turns it off again
        // for tracks whose head controls are not placed.
        if (tc != nullptr) tc->shown = height != 0;
        if (pi->pi_Type == PI_TYPE_VIRTUAL && t >= m_minTrackHeight && height >= 1)
            PlaceTrackControls(pi, track, j, first + j + 1, Value(track, 0, kViewTop), client.left, storyboard);
        else
            ClearTrackControls(pi, track);
    }

    if (pi->pi_ViewCount >= 2) {
        int32_t& first1 = pi->pi_ViewFirstTrack[1];
        int32_t& end1 = pi->pi_ViewEndTrack[1];
        const int32_t n = end1 - first1;
        const int32_t top1 =
            m_panes[1].top + RulerRowsOfPane(pi, 1, m_panes[1].bottom - m_panes[1].top);
        const int32_t p = m_panes[1].bottom - top1;
        // With fewer pixel rows than tracks, only as many tracks as rows are kept, from track 0
        // on: 40 rows for 100 tracks show tracks 0 to 39, one row each.
        if (p > 0 && p < n) {
            first1 = 0;
            end1 = p;
        }
        const int32_t count = end1 - first1;
        SampleInfo* previous = nullptr;
        SampleInfo* si = TrackAt(pi, first1);
        // Pane 1 has its own range and heights, so this replaces the values the loop above stored
        // there with pane 0's track height.
        for (int32_t k = 1; k <= count && si != nullptr; ++k, previous = si, si = ListNextAs(si)) {
            Value(si, 1, kViewLeft) = m_panes[1].left;
            Value(si, 1, kViewWidth) = m_panes[1].right - m_panes[1].left;
            const int32_t top = previous == nullptr ? top1
                                                    : Value(previous, 1, kViewTop) +
                                                          Value(previous, 1, kSampleViewTrackHeight);
            const int32_t bottom =
                top1 + static_cast<int32_t>(std::lround(static_cast<double>(p) * k / count));
            // Each bottom is rounded from the total and not added up from rounded heights, so
            // errors do not build up. 100 rows for 3 tracks give bottoms at 33, 67 and 100, and so
            // heights of 33, 34 and 33.
            Value(si, 1, kViewTop) = top;
            Value(si, 1, kSampleViewTrackHeight) = bottom - top;
            si->si_ViewRecords[1].svr_Rect.HeaderWidth = 0;
            MarkLaidOut(si->si_ViewRecords[1].svr_Rect, 1);
        }
    }

    if (storyboard) services.FitViewsToProjectLength(pi, 0);
    const int32_t panes = std::clamp(pi->pi_ViewCount, 1, kPaneCount);
    // Reached only after a full layout; the early returns above leave bars and buttons where the
    // previous layout put them.
    for (int k = 0; k < panes; ++k) PlacePaneControls(pi, m_panes[k], k, storyboard);
    RebuildViewRegion();
}

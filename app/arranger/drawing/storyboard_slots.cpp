/*
 * Draws the storyboard's slots, their frame picture and name, and the buttons that appear in a
 * slot while the mouse is over them. Mouse moves go through UpdateStoryboardHover, which finds the
 * slot and button, switches the former button off and the new one on directly on the screen, and
 * moves the tooltip. One record shared by the whole module remembers the button shown. The
 * ordinary slot drawing reads the same record, so a redraw shows the same button. Records and
 * tooltip are plain globals, and the hover functions that draw assert the arranger thread.
 */
#include "app/arranger/drawing/storyboard_slots.h"

#include <algorithm>
#include <string>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_hit_tests.h"
#include "app/skin/skin_colours.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/timecode/position_text.h"

namespace {

// The slot whose hover element shows now. The object is only compared with
// the objects of the track walked, never followed, so a deleted object
// leaves nothing behind but a record that no walk matches.
struct HoveredSlot {
    const ProjektInfo* pi = nullptr;
    const PlayListEntry* object = nullptr;
    // 0 while no button shows, otherwise the button's number, which is its index in the layout's
    // buttons plus 1. UpdateStoryboardHover sets and clears it together with the object.
    int element = 0;
    RECT tool{};  // the tooltip's rectangle while an element shows
};
HoveredSlot g_hovered;
// Null while no tooltip is installed; the buttons are then still drawn, without their texts.
CQZ_ToolTip* g_hoverTip = nullptr;

bool IsPictureMedia(const PlayListEntry* o) {
    return o->ple_SampleInfo != nullptr && (o->ple_SampleInfo->si_Flags & SI_FLAG_PICTURE) != 0;
}
bool IsVideoMedia(const PlayListEntry* o) {
    return o->ple_SampleInfo != nullptr && (o->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) != 0;
}

// A missing title picture falls back to the slide picture, which may be null itself, so callers
// have to check the result.
const CDIB* Pick(const CDIB* title, const CDIB* slide, bool useTitle) {
    return useTitle && title != nullptr ? title : slide;
}

// Marks the object as drawn selected or not; its selection.
bool NoteHighlight(PlayListEntry* o) {
    const bool selected = IsObjectHighlighted(o);
    if (selected)
        o->ple_Flags |= kObjectHighlightedAtDrawing;
    else
        o->ple_Flags &= ~kObjectHighlightedAtDrawing;
    return selected;
}

// The part `part` of the picture drawn with the picture's corner at (x, y):
// the clip keeps the rest of dc as it was.
void DrawPicturePart(HDC dc, const CDIB* picture, int x, int y, const RECT& part) {
    if (picture == nullptr || part.right <= part.left || part.bottom <= part.top) return;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, x + part.left, y + part.top, x + part.right, y + part.bottom);
    // The whole picture is drawn and the clip lets through one part. With the corner at x 100 and
    // a part from 10 to 30, the columns 110 to 129 change.
    const_cast<CDIB*>(picture)->Draw(dc, x, y);
    ::RestoreDC(dc, saved);
}

void DrawSlotText(HDC dc, const char* text, RECT box, UINT format) {
    if (text == nullptr || *text == '\0' || box.right <= box.left) return;
    // Looked up at the first text drawn and kept for the rest of the run. Without a skin colour
    // the text is black.
    static const COLORREF skin = ArrangerSkinColor("ARRANGEMENT_OBJECT", "OBJECT_TITLE_FG");
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = ::SetTextColor(dc, skin != kNoSkinColor ? skin : RGB(0, 0, 0));
    HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::DrawText(dc, text, -1, &box, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, font);
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, mode);
}

std::string LengthText(ProjektInfo* pi, const PlayListEntry* o) {
    if (pi == nullptr) return {};
    // An end before the start counts as length 0.
    const int32_t length = std::max(0, o->ple_TempEndZeit - o->ple_StartZeit);
    return FormatPositionTextAs(pi->pi_TimeDisplayFormat, pi, length, TIME_RELATIVE | TIME_SHORTEST, false);
}

RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The element under (x, y) of the slot whose picture starts at `slot`
// (edges included), the buttons tried in the order 1, 2, 3, 5, 4; 0 for none.
int HitTestStoryboardButtons(const PlayListEntry* o, POINT slot, int x, int y) {
    const StoryboardLayout* l = GetStoryboardLayout();
    // The first match wins, so where buttons overlap this order decides: 5 is found before 4.
    for (int element : {1, 2, 3, 5, 4}) {
        if (!SlotHasHoverElement(o, element)) continue;
        const RECT& b = l->buttons[element - 1];
        // Edges count as inside below, so an all-zero rectangle would otherwise still be hit at
        // the slot's corner pixel.
        if (b.right <= b.left || b.bottom <= b.top) continue;
        const RECT r = Offset(b, slot.x, slot.y);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return element;
    }
    return 0;
}

// The corner of the slot picture of an object rectangle.
POINT SlotCorner(const ViewRect& objectRect) {
    // The object's rectangle includes the gap between slots, half of it before the picture: Left
    // 200 with a gap of 10 puts the corner at 205.
    return POINT{objectRect.Left + GetStoryboardLayout()->gap / 2, objectRect.Top};
}

}  // namespace

const CDIB* GetSlotPicture(PlayListEntry* o, const StoryboardLayout* l) {
    if (o == nullptr || l == nullptr) return nullptr;
    // Asking for the picture also updates the object's highlighted-at-drawing flag, so this is not
    // a pure lookup; GetSlotHoverPicture does the same.
    const bool selected = NoteHighlight(o);
    const bool title = IsPictureMedia(o);
    return selected ? Pick(l->title.selected, l->slide.selected, title) : Pick(l->title.normal, l->slide.normal, title);
}

const CDIB* GetSlotHoverPicture(PlayListEntry* o, const StoryboardLayout* l) {
    if (o == nullptr || l == nullptr) return nullptr;
    const bool selected = NoteHighlight(o);
    const bool title = IsPictureMedia(o);
    const CDIB* hover = Pick(l->title.hover, l->slide.hover, title);
    if (!selected) return hover;
    const CDIB* selectedHover = Pick(l->title.selectedHover, l->slide.selectedHover, title);
    // A selected object without a hover picture of its own kind shows the unselected one rather
    // than losing its button.
    return selectedHover != nullptr ? selectedHover : hover;
}

bool GetSlotHoverRect(int element, const StoryboardLayout* l, RECT* out) {
    // Cleared first, so every false return leaves an empty rectangle.
    if (out != nullptr) *out = RECT{};
    if (element == 0 || l == nullptr) return false;
    // 0 means no button and was refused silently above; other numbers out of range point to a
    // wrong caller and are traced.
    if (element < 1 || element > kStoryboardHoverElements) {
        TraceLine("%s(%ld) GetSBRectFromMouseOver: mouse over not recognised\n", "storyboard_slots.cpp",
                  static_cast<long>(__LINE__));
        return false;
    }
    const RECT& r = l->buttons[element - 1];
    if (r.right <= r.left || r.bottom <= r.top) return false;
    if (out != nullptr) *out = r;
    return true;
}

std::string SlotHoverElementText(int element, const PlayListEntry* o) {
    long id = 0;
    switch (element) {
        case 1: id = 207; break;
        case 2: id = o != nullptr && IsVideoMedia(o) ? 206 : 205; break;
        case 4: id = 204; break;
        case 5: id = 208; break;
        // Element 3 ends here too: its button can be drawn, but the empty text keeps the tooltip
        // from being set.
        default: return {};
    }
    return LoadStringLogged(id);
}

bool SlotHasHoverElement(const PlayListEntry* o, int element) {
    if (o == nullptr || element < 1 || element > kStoryboardHoverElements) return false;
    // Button 5 exists for picture media only. Hit test and drawing both ask here, so a button that
    // cannot be hit is not drawn either.
    return element != 5 || IsPictureMedia(o);
}

void PrepareStoryboardSlotArea(HDC dc, const ViewRect& rect, const ViewRect& picture, ProjektInfo* pi,
                               SampleInfo* track) {
    if (dc == nullptr) return;
    FillRectSolid(dc, RECT{rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height},
                  TrackBackgroundColor(pi, track, false));
    // Filled after the background, which covers this area as well.
    if (picture.Width > 0 && picture.Height > 0)
        FillRectSolid(dc, RECT{picture.Left, picture.Top, picture.Left + picture.Width, picture.Top + picture.Height},
                      RGB(0, 0, 0));
}

int DrawStoryboardSlot(HDC dc, const ViewRect& rect, PlayListEntry* o, ProjektInfo* pi, SampleInfo*) {
    const StoryboardLayout* l = GetStoryboardLayout();
    if (dc == nullptr || o == nullptr || !l->valid) return 0;
    const POINT corner = SlotCorner(rect);
    if (const CDIB* picture = GetSlotPicture(o, l)) {
        // Around the picture area, which holds the object's content.
        const int saved = ::SaveDC(dc);
        ::ExcludeClipRect(dc, corner.x + l->picture.left, corner.y + l->picture.top, corner.x + l->picture.right,
                          corner.y + l->picture.bottom);
        const_cast<CDIB*>(picture)->Draw(dc, corner.x, corner.y);
        ::RestoreDC(dc, saved);
    }
    // The name does not depend on the picture: it is drawn even when the layout has none for this
    // slot.
    DrawSlotText(dc, o->ple_Name, Offset(l->label, corner.x, corner.y), DT_LEFT | DT_END_ELLIPSIS);
    // Drawn last because the button's part replaces pixels of the slot picture painted above.
    if (g_hovered.pi == pi && g_hovered.object == o && g_hovered.element != 0)
        DrawSlotHoverElement(dc, o, corner, g_hovered.element, true);
    return 1;
}

bool DrawSlotHoverElement(HDC dc, PlayListEntry* o, POINT slot, int element, bool on) {
    const StoryboardLayout* l = GetStoryboardLayout();
    RECT part{};
    if (dc == nullptr || !SlotHasHoverElement(o, element) || !GetSlotHoverRect(element, l, &part)) return false;
    // Switching off means painting the same part from the plain slot picture, so no saved
    // background is needed.
    const CDIB* picture = on ? GetSlotHoverPicture(o, l) : GetSlotPicture(o, l);
    if (picture == nullptr) return false;
    DrawPicturePart(dc, picture, slot.x, slot.y, part);
    return true;
}

// Draws the button into a working copy of the track and copies just the button's rectangle to the
// view, so the rest of the slot on the screen is untouched. True when the button reached the
// screen.
bool DrawSlotHoverInView(ProjektInfo* pi, SampleInfo* track, const ViewRect& trackRect, PlayListEntry* o, int element,
                         bool on) {
    AssertOnArrangerThread();
    RECT part{};
    if (pi == nullptr || track == nullptr || o == nullptr || !SlotHasHoverElement(o, element) ||
        !GetSlotHoverRect(element, GetStoryboardLayout(), &part))
        return false;
    const int32_t view = trackRect.ViewIndex;
    HDC dc = FetchViewDC(pi, view);
    if (dc == nullptr) return false;
    bool shown = false;
    TrackDCState state;
    if (PrepareTrackDC(pi, track, trackRect, kTrackDCWorkingCopy, dc, &state)) {
        HDC trackDC = TrackTempDC(track);
        ViewRect local = trackRect;
        // The track's own DC starts at the track's corner, so the object's rectangle is worked out
        // from 0, 0. The copy to the view adds trackRect's Left and Top again.
        local.Left = 0;
        local.Top = 0;
        ViewRect area, r;
        TrackAreaOfView(&area, &local);
        if (GetView(&r, &area, o, track, pi, 0)) {
            const POINT corner = SlotCorner(r);
            if (DrawSlotHoverElement(trackDC, o, corner, element, on)) {
                // The length text goes into the working copy before the copy below, and just the
                // part of it inside the button's rectangle reaches the screen.
                if (element == 5)
                    DrawSlotText(trackDC, LengthText(pi, o).c_str(), Offset(GetStoryboardLayout()->time, corner.x, corner.y),
                                 DT_RIGHT);
                const RECT box = Offset(part, corner.x, corner.y);
                ::BitBlt(dc, trackRect.Left + box.left, trackRect.Top + box.top, box.right - box.left,
                         box.bottom - box.top, trackDC, box.left, box.top, SRCCOPY);
                shown = true;
            }
        }
        // Done whether or not the button was drawn, to match the successful PrepareTrackDC.
        ReleaseTrackDC(track, &state, false);
    }
    if (shown) {
        // The cursor line runs through the slot row: drawn again over the button.
        RangeInfo at = pi->pi_RangeInfo;
        // The range info is a local copy, so putting the play cursor's position in it leaves the
        // project's own markers alone.
        if (UsesSeparatePlayCursor()) at.ri_Left = GetPlayCursorPosition(pi);
        ViewRect area;
        TrackAreaOfView(&area, &trackRect);
        DrawCursorLineInTrack(dc, pi, track, &area, &at, false, static_cast<COLORREF>(GetCursorColor()));
    }
    ReturnViewDC(pi, view, dc);
    return shown;
}

// Brings the button shown in line with the mouse position. True only when a new button was
// switched on; false also covers an unchanged button and one that was merely switched off.
bool UpdateStoryboardHover(ProjektInfo* pi, int x, int y) {
    AssertOnArrangerThread();
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL || !IsStoryboardViewMode(pi)) return false;
    SampleInfo* first = GetTrack(pi, 0);
    if (first == nullptr) return false;
    SampleInfo* hit = nullptr;
    const ViewRect* hitRect = HitTestTrack(pi, x, y, &hit);
    // Off the tracks the current view is used, so that leaving the row still finds the stored slot
    // and switches its button off.
    const int32_t view = hitRect != nullptr ? hitRect->ViewIndex : std::max(0, pi->pi_CurrentView);
    if (view < 0 || view >= kProjektViewCount) return false;
    const ViewRect& trackRect = first->si_ViewRecords[view].svr_Rect;
    ViewRect area;
    TrackAreaOfView(&area, &trackRect);
    if (g_hovered.pi != pi) {
        // Another project's slot showed a button: its view is not this one.
        if (g_hovered.object != nullptr && g_hoverTip != nullptr) g_hoverTip->EndHoldForRect(&g_hovered.tool);
        g_hovered = HoveredSlot{pi, nullptr, 0, {}};
    }

    // The slot under the mouse (the last one when slots overlap) and the
    // stored slot, if the view still shows it.
    PlayListEntry* target = nullptr;
    PlayListEntry* stored = nullptr;
    ViewRect targetRect{};
    int element = 0;
    for (PlayListEntry* o = LastObjectSkipLinked(first); o != nullptr; o = PrevObjectSkipLinked(o)) {
        if (!IsObjectVisibleInView(&area, o, first, pi)) continue;
        ViewRect r;
        if (!GetView(&r, &area, o, first, pi, 0)) continue;
        if (g_hovered.object == o) stored = o;
        // The right and bottom edges are excluded here, so neighbouring slots do not both claim
        // the pixel where they meet.
        if (target == nullptr && hit == first && x >= r.Left && x < r.Left + r.Width && y >= r.Top &&
            y < r.Top + r.Height) {
            target = o;
            targetRect = r;
            element = HitTestStoryboardButtons(o, SlotCorner(r), x, y);
        }
        // The walk may stop once the slot under the mouse is known and the stored one was found,
        // or there is none to look for.
        if (target != nullptr && (stored != nullptr || g_hovered.object == nullptr)) break;
    }
    CQZ_ToolTip* tip = g_hoverTip;
    // Moving to another button of the same slot does not match here: the old button is switched
    // off and the new one on below.
    if (stored != nullptr && stored == target && element == g_hovered.element) {
        // Still on the same button: the tooltip stays.
        if (element != 0 && tip != nullptr) tip->TrackHoldCursor();
        return false;
    }
    if (g_hovered.object != nullptr) {
        // The stored button goes off; a slot no longer shown is just forgotten.
        if (stored != nullptr && g_hovered.element != 0) {
            DrawSlotHoverInView(pi, first, trackRect, stored, g_hovered.element, false);
            stored->ple_Flags |= PLE_NEEDS_REDRAW;
        }
        if (tip != nullptr) tip->EndHoldForRect(&g_hovered.tool);
        g_hovered.object = nullptr;
        g_hovered.element = 0;
    }
    if (target == nullptr || element == 0) return false;
    const POINT corner = SlotCorner(targetRect);
    RECT part{};
    GetSlotHoverRect(element, GetStoryboardLayout(), &part);
    g_hovered.object = target;
    // With the corner at 200, 40, a button of 10, 5, 30, 25 gives the tooltip rectangle 210, 34,
    // 230, 54. This rectangle is also what later ends the hold, so it is kept in the record.
    g_hovered.element = element;
    // The tooltip's rectangle: the button on the screen moved 11 pixels up.
    g_hovered.tool = Offset(part, corner.x, corner.y - 11);
    DrawSlotHoverInView(pi, first, trackRect, target, element, true);
    // The screen shows the button from a working copy: the object's kept
    // pixels are drawn anew with it by the track's next drawing, so that a
    // redraw keeps what the mouse shows (and a switch-off, above, likewise).
    target->ple_Flags |= PLE_NEEDS_REDRAW;
    const std::string text = SlotHoverElementText(element, target);
    if (tip != nullptr && !text.empty()) {
        tip->SetToolText(text.c_str(), 0, &g_hovered.tool);
        tip->Hold();
        tip->TrackHoldCursor();
    } else if (tip == nullptr && !text.empty()) {
        static bool told = false;
        // Traced once per run, as this point is reached again for each newly entered button.
        if (!told) TraceLine("Storyboard: the slot buttons have no rich tooltip for their texts in this build\n");
        told = true;
    }
    return true;
}

int StoryboardHoverElement(const PlayListEntry* o) {
    return o != nullptr && g_hovered.object == o ? g_hovered.element : 0;
}

void ForgetStoryboardHover(const ProjektInfo* pi) {
    // Null clears the record for whichever project it holds. Nothing is drawn and the tooltip is
    // not told.
    if (pi == nullptr || g_hovered.pi == pi) g_hovered = HoveredSlot{};
}

// The pointer is kept and used by later mouse moves, so it has to be replaced, or set to null,
// before the tooltip goes away.
void SetStoryboardHoverTooltip(CQZ_ToolTip* tip) { g_hoverTip = tip; }
CQZ_ToolTip* StoryboardHoverTooltip() { return g_hoverTip; }

#pragma once
// The multi-line storyboard: the objects of a movie's first track as slots
// in lines that wrap at the content area's width, each slot a coloured
// frame with the picture area and the object's name. The cells keep the
// slide's aspect and grow or shrink with the zoom step; the user selects
// slots with the mouse and drags them to another place of the row, which
// moves them with everything that travels with them. While a slot is
// dragged a frame follows the pointer and an insert mark shows the slot
// boundary it would land at; the cursor says whether a release moves
// anything. The colours and slot borders come from the storyboard's style
// file; without one the defaults hold. When the lines do not fit, a scroll
// bar at the right edge scrolls them (the wheel scrolls by lines too). A
// right click opens the slot's object menu (a click beside the slots
// deselects); hovering a placeholder slot shows where recordings go.
// Video slots show their picture
// from the frame cache: a frame the cache does not hold is asked for
// without waiting, and when it arrives only that object's slots are drawn
// again.
//
// A skinned dialog of the program; the draw-mode window builds on it and
// names the project it shows. User-interface thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/storyboard/storyboard_lines.h"
#include "app/arranger/storyboard/storyboard_slot_drag.h"
#include "app/arranger/storyboard/ui/object_thumbnails.h"
#include "app/views/project_view.h"  // IDC_ZOOM_ARRANGEMENT, the zoom fader
#include "gui/program/tuvo_beauty_dialog.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;
class CQZ_ToolTip;

// The storyboard's zoom steps: 1 to 12, 3 the default, 80 per cent at step
// 1, 100 at the default and 200 at the last.
inline constexpr int32_t kStoryboardZoomMaxStep = 12;
inline constexpr int32_t kStoryboardZoomDefaultStep = 3;
inline constexpr int32_t kStoryboardZoomMinPercent = 80;
inline constexpr int32_t kStoryboardZoomMaxPercent = 200;
// The cell size of a step in per cent of the base cell.
double StoryboardZoomPercent(int32_t step);

// Whether a point lies in a rectangle (right and bottom edges outside).
inline bool StoryboardRectHolds(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The named controls of the storyboard's layout.
inline constexpr int IDC_FOV_CONTENT = 4945;  // the content area (a hidden placeholder)
// The scroll bar the storyboard shows at the content area's right edge when
// its lines do not fit.
inline constexpr int IDC_STORYBOARD_SCROLL = 4946;
// The tip of a placeholder slot: its text, its delay.
inline constexpr UINT IDS_STORYBOARD_PLACEHOLDER_TIP = 7272;
inline constexpr UINT kStoryboardTipDelayMs = 1000;

// The storyboard's colours and slot geometry.
struct StoryboardStyle {
    COLORREF text = RGB(255, 255, 255);
    COLORREF background = RGB(0, 0, 0);
    COLORREF textSelected = RGB(255, 255, 255);
    COLORREF frameSelected = RGB(255, 0, 0);
    COLORREF framePlaceholder = RGB(35, 78, 116);
    COLORREF lines = RGB(255, 255, 255);
    COLORREF item = RGB(255, 255, 255);
    COLORREF itemSelected = RGB(255, 255, 255);
    bool verticalLines = true;
    bool horizontalLines = true;
    bool useBackgroundColour = true;
    // The slide picture's size (0: none, the picture area is then 4:3), and
    // the insets of the picture area and of the name inside a slot.
    int32_t slideWidth = 0;
    int32_t slideHeight = 0;
    RECT thumbBorders{};
    RECT textBorders{};
};

// Reads the style file: section "storyboard" holds the colour and line keys
// (a colour as "red green blue"), section "initialization" the slide's
// placement rectangle "placementPictureSlide" (its size is the slide's) and
// the "thumbBorders" and "textBorders" insets ("left top right bottom").
// Insets are held within 0..4096 and a slide larger than 4096 on a side is
// none. Missing keys keep the defaults; a slot colour that is missing is the
// background colour, a missing selected slot colour the slot colour. A
// missing file gives the defaults.
StoryboardStyle ReadStoryboardStyle(const std::string& path);

class CMultiLineStoryBoard : public CQZTuvo_BeautyDialog, public IObjectThumbnailView {
public:
    CMultiLineStoryBoard(UINT templateId, CWnd* parent, DWORD initOptions);
    ~CMultiLineStoryBoard() override;

    // The project whose first track the storyboard shows (none: an empty storyboard).
    virtual ProjektInfo* StoryboardProject() { return nullptr; }

    // The style file of the program's skin; false (defaults kept) when missing.
    bool ReadSkin();
    void SetStyle(const StoryboardStyle& style) { style_ = style; }
    const StoryboardStyle& Style() const { return style_; }

    // The zoom: nothing for a step of 0, beyond the last or the current one;
    // with updateFader the fader follows without telling anyone.
    void SetZoomStep(int32_t step, bool updateFader);
    int32_t ZoomStep() const { return zoomStep_; }

    // The content area in client coordinates: the placeholder's rectangle,
    // else the client area.
    RECT ContentRect() const;
    // Where the slots go: the content area less the scroll bar while the
    // lines do not fit.
    RECT SlotArea() const;
    // The scroll bar (null until the lines first did not fit); whether it shows.
    HWND ScrollBar() const { return scrollBar_; }
    bool ScrollBarShown() const;
    // Shows the scroll bar with the lines' range, or hides it when they fit.
    void UpdateScrollBar();
    // The cell size at the current zoom for the content area's height.
    StoryboardCellSize CellSize() const;
    // The slots (the first track's objects, linked parts skipped) and their lines.
    // The list is the storyboard's own, read afresh on every call.
    const std::vector<PlayListEntry*>& Slots();
    StoryboardLines Lines();
    // The slot rectangle of an index in client coordinates (lines scrolled by ScrollTop).
    RECT SlotRect(int32_t index);
    // The object under a client point, else null; its slot index, else the slot count.
    PlayListEntry* ObjectAtClientPoint(POINT p);
    int32_t SlotIndexAtClientPoint(POINT p);
    // The boundary a drop at the client point lands at (0..count).
    int32_t BoundaryAtClientPoint(POINT p);

    // The first line shown (the lines above it are scrolled out).
    int32_t ScrollLine() const { return scrollLine_; }
    void SetScrollLine(int32_t line);
    // Shows the line of the slot whose object covers the position.
    void ScrollToPosition(int32_t position);

    // Draws the background, the grid lines and every slot into a context.
    void PaintStoryboard(HDC dc);

    // The slot drag: the pressed slot, whether a drag runs, the boundary it
    // would land at, the frame following the pointer.
    const StoryboardSlotDrag& SlotDrag() const { return slotDrag_; }
    int32_t DragBoundary() const { return dragBoundary_; }
    RECT DragFrame() const;
    // The release of a drag lands somewhere other than its own place.
    bool DragWouldMove();

    // The insert mark of a drag from elsewhere over the window (-1 none):
    // the boundary a drop would land at.
    void SetFeedbackBoundary(int32_t boundary);
    int32_t FeedbackBoundary() const { return feedbackBoundary_; }

    // The slot's picture: its picture area fitted to the object's display aspect.
    RECT SlotPictureRect(PlayListEntry* object, const RECT& cell) const;
    // The thumbnails: the movie they show, the visible slots of an object
    // drawn again when its frame arrived (only those whose picture lies
    // wholly in the content area).
    ProjektInfo* ThumbnailProject() override { return StoryboardProject(); }
    void RedrawObjectThumbnails(PlayListEntry* object) override;
    const ObjectThumbnails::Counts& Thumbnails() const { return thumbnails_.Thumbnails(); }
    // How many times the whole storyboard was painted.
    int64_t PaintPasses() const { return paintPasses_; }

    // The placeholder tip (null until a placeholder slot was hovered).
    CQZ_ToolTip* PlaceholderTip() const { return tip_.get(); }

    // The position the play mark stands at (-1 none).
    void SetPlayMark(int32_t position);
    int32_t PlayMark() const { return playMark_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Called when the pointer of a slot drag leaves the window with the
    // button held: true when the subclass took the drag over (an OLE drag).
    virtual bool OnSlotDragLeftWindow(POINT /*screen*/) { return false; }
    // The storyboard's slots changed (after a move): the subclass repaints what it shows.
    virtual void OnSlotsMoved() {}
    // The context menu of a slot's object at a screen point: the video
    // object menu for video, else the picture object menu, in the main frame.
    virtual bool ShowSlotMenu(PlayListEntry* object, POINT screen);

    void EndSlotDrag();

private:
    void OnButtonDown(POINT p, UINT keys);
    void OnPointerMove(POINT p, UINT keys);
    void OnButtonUp(POINT p);
    void OnRightButtonDown(POINT p);
    void OnRightButtonUp(POINT p);
    void OnHover(POINT p);
    void OnScroll(WORD code);
    int32_t ShownLines(const StoryboardLines& lines) const;
    void DrawSlot(HDC dc, PlayListEntry* object, const RECT& cell);
    void DrawInsertMark(HDC dc, const StoryboardLines& lines, const RECT& content, int32_t boundary,
                        int32_t count);
    RECT CellRectIn(const StoryboardLines& lines, const RECT& content, int32_t index) const;
    // Solid brushes by colour, made once and kept for the window's paints.
    HBRUSH BrushOf(COLORREF colour);
    void ReleaseBrushes();
    void Fill(HDC dc, const RECT& r, COLORREF colour);
    void Outline(HDC dc, const RECT& r, COLORREF colour, int width);
    void DrawName(HDC dc, const char* name, const RECT& band);
    void DrawPlayMark(HDC dc, const PlayListEntry* object, const RECT& pictureArea);
    void DrawDragMarks(HDC dc, const StoryboardLines& lines, const RECT& content, int32_t count);

    StoryboardStyle style_;
    int32_t zoomStep_ = kStoryboardZoomDefaultStep;
    int32_t scrollLine_ = 0;
    StoryboardSlotDrag slotDrag_;
    PlayListEntry* pressed_ = nullptr;
    POINT pressPoint_{0, 0};
    POINT pointer_{0, 0};
    int32_t dragBoundary_ = -1;
    int32_t playMark_ = -1;
    int32_t feedbackBoundary_ = -1;
    int64_t paintPasses_ = 0;
    HWND scrollBar_ = nullptr;
    std::unique_ptr<CQZ_ToolTip> tip_;
    POINT tipPoint_{INT32_MIN, INT32_MIN};  // where the mouse was at the last tip
    ObjectThumbnails thumbnails_{this};
    std::vector<PlayListEntry*> slots_;  // the row as Slots() read it last
    struct SolidBrush {
        COLORREF colour = 0;
        HBRUSH brush = nullptr;
    };
    // The style's colours, black and the play cursor's fit in with room to spare.
    static constexpr int kBrushCount = 12;
    SolidBrush brushes_[kBrushCount];
    int nextBrush_ = 0;
    // While PaintStoryboard runs, fills and text stay inside this rectangle.
    RECT paintClip_{};
    bool clipping_ = false;
};

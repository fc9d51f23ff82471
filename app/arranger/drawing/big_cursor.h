#pragma once
// The big cursor: a large translucent frame that follows the mouse over the
// arranger's track area while objects or files are dragged. It is drawn
// into the view's window at once, outside painting: the picture under the
// frame is kept before the frame goes on, and put back when the frame moves
// on or ends, so the tracks are never drawn again for it. The frame is a
// nine-part picture (4 x 4 corners, stretched edges and middle) for sizes of
// at least 8 x 8 pixels, else one-pixel edges around the middle.
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

struct ProjektInfo;

class CBigCursor {
public:
    // keyColour -1: the frame is blended with its alpha; else copied without that colour.
    explicit CBigCursor(int32_t keyColour = -1);
    ~CBigCursor();
    CBigCursor(const CBigCursor&) = delete;
    CBigCursor& operator=(const CBigCursor&) = delete;

    // Builds the frame picture of the rectangle's size; false when it cannot be made.
    bool BuildFrame(HDC dc, int left, int top, int right, int bottom);
    // Holds the rectangle to `area` (the track area of the view) and marks the cursor ready.
    void ClipToTrackArea(const RECT& area);
    // Draws the frame at the rectangle: the old place is restored first, the
    // picture under the new place kept, the frame blended onto a copy of it
    // and the copy put into dc. False when nothing was drawn.
    bool DrawCursor(HDC dc, int left, int top, int right, int bottom);
    // Puts the kept picture back; nothing when the cursor is not shown.
    void Erase(HDC dc);

    // The same with view 0 of the project (its own device context), the frame
    // held to the first to the last visible track of that view.
    bool DrawInView(ProjektInfo* pi, int left, int top, int right, int bottom);
    void EraseInView(ProjektInfo* pi);

    // The window was drawn again under the cursor: what was kept is stale and
    // is not put back (the next drawing keeps the new picture).
    void Discard() { shown_ = false; }
    // Every picture freed, without drawing (the program's exit).
    void Free() { FreeAll(); }

    bool IsShown() const { return shown_; }
    RECT Rect() const { return rect_; }
    SIZE Size() const { return size_; }
    POINT HotSpot() const { return hotSpot_; }
    // How often a frame picture was built (a drag at one size builds one).
    int FrameBuilds() const { return builds_; }

    // The frame picture's pixels (premultiplied BGRA, rows top-down) for checks.
    const std::vector<uint32_t>& FramePixels() const { return pixels_; }

private:
    struct Picture {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        void* bits = nullptr;
        int width = 0, height = 0;
        bool Make(HDC like, int w, int h);
        void Free();
    };

    void FreeAll();

    int32_t keyColour_;
    Picture frame_, background_, composed_;
    std::vector<uint32_t> pixels_;
    RECT rect_{};
    RECT clip_{0, 0, 1024, 768};
    RECT shownAt_{};
    SIZE size_{};
    POINT hotSpot_{};
    bool ready_ = false;
    bool shown_ = false;
    int builds_ = 0;
};

// The track area of view 0 from its first to its last visible track; 0, 0,
// 1024, 768 without tracks.
RECT BigCursorTrackArea(ProjektInfo* pi);

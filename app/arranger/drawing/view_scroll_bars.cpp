#include "app/arranger/drawing/view_scroll_bars.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/gadget_button.h"
#include "app/arranger/drawing/storyboard_row_scroll.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/skin/frame_skin_elements.h"
#include "app/views/draw_mode_window_map.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "engine/video/bitmaps/cdib.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr COLORREF kFocusColour = 0x0080FF;
constexpr COLORREF kGripDark = 0x504E4D;
constexpr COLORREF kGripLight = 0x978D8F;
constexpr int kTrackCap = 4;          // unstretched rows or columns at each end of a bar's track picture
constexpr int kVerticalThumbCap = 6;  // rows at each end of the vertical thumb
constexpr int kHorizontalThumbCap = 11;
constexpr int kWaveThumbMinimum = 10;

// The view buttons' skin elements, in drawing order.
constexpr const char* kButtonKeys[kViewButtonCount] = {"SCROLL_LEFT",       "SCROLL_RIGHT",      "SCROLL_UP",
                                                       "SCROLL_DOWN",       "VERTICAL_ZOOMIN",   "VERTICAL_ZOOMOUT",
                                                       "HORIZONTAL_ZOOMIN", "HORIZONTAL_ZOOMOUT"};

// Part of a picture, its rows counted from the top, drawn into a rectangle:
// stretched (halftone in the target's mode) or, unstretched, with magenta
// left out.
void DrawPiece(HDC dc, const CDIB* picture, int x, int y, int width, int height, int srcX, int srcTop, int srcWidth,
               int srcHeight, bool transparent) {
    if (picture == nullptr || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    auto* p = const_cast<CDIB*>(picture);
    const int srcBottomUp = p->GetHeight() - srcTop - srcHeight;
    if (transparent && width == srcWidth && height == srcHeight)
        p->DrawTransparent(dc, x, y, srcX, srcBottomUp, width, height, kGadgetTransparentColour);
    else
        p->StretchDraw(dc, x, y, width, height, srcX, srcBottomUp, srcWidth, srcHeight);
}

// A picture along a length in three pieces: `cap` rows (or columns) at each
// end as they are, the rest stretched.
void DrawThreePieces(HDC dc, const CDIB* picture, int x, int y, int width, int height, int cap, bool vertical,
                     bool transparent) {
    if (picture == nullptr) return;
    const int pw = picture->GetWidth(), ph = picture->GetHeight();
    const int along = vertical ? height : width;
    const int source = vertical ? ph : pw;
    const int c = std::min({cap, along / 2, source / 2});
    if (vertical) {
        DrawPiece(dc, picture, x, y, width, c, 0, 0, pw, c, transparent && width == pw);
        DrawPiece(dc, picture, x, y + c, width, height - 2 * c, 0, c, pw, ph - 2 * c, false);
        DrawPiece(dc, picture, x, y + height - c, width, c, 0, ph - c, pw, c, transparent && width == pw);
    } else {
        DrawPiece(dc, picture, x, y, c, height, 0, 0, c, ph, transparent && height == ph);
        DrawPiece(dc, picture, x + c, y, width - 2 * c, height, c, 0, pw - 2 * c, ph, false);
        DrawPiece(dc, picture, x + width - c, y, c, height, pw - c, 0, c, ph, transparent && height == ph);
    }
}

void DrawLine(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    DrawLineInclusive(dc, x0, y0, x1, y1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// A memory picture of the bar's size, copied to the bar's place when done.
// One picture per orientation is kept for the whole run and made again only
// when a bar of another size is drawn, so that repainting the bars (as
// scrolling does) allocates nothing. User-interface thread only.
class BarCanvas {
public:
    BarCanvas(HDC target, const ViewRect& bar, bool vertical) : target_(target), bar_(bar) {
        // Never destroyed: the drawing layer's objects outlive no static destructor order.
        static auto* kept = new std::unique_ptr<MemoryCanvas>[2];
        std::unique_ptr<MemoryCanvas>& canvas = kept[vertical ? 1 : 0];
        if (canvas == nullptr || canvas->dc() == nullptr || canvas->width() != bar.Width ||
            canvas->height() != bar.Height) {
            canvas.reset();
            canvas = std::make_unique<MemoryCanvas>(target, bar.Width, bar.Height);
            if (canvas->dc() != nullptr) ::SetStretchBltMode(canvas->dc(), HALFTONE);
        }
        canvas_ = canvas.get();
    }
    HDC dc() const { return canvas_->dc(); }
    void CopyOut() const { canvas_->CopyTo(target_, bar_.Left, bar_.Top); }

private:
    HDC target_;
    ViewRect bar_;
    MemoryCanvas* canvas_;
};

// The bar held at its thumb (none: bar -1).
struct PressedThumb {
    const ProjektInfo* project = nullptr;
    int bar = -1;
};
PressedThumb g_pressedThumb;

// The picture the bar's thumb is drawn with: darker while it is held.
const CDIB* ThumbPictureOf(const ProjektInfo* pi, const ViewRect* bar, const CDIB* thumb) {
    const ptrdiff_t index = bar - pi->pi_ScrollBars;
    if (index < 0 || index >= kScrollBarCount || !IsScrollBarThumbPressed(pi, static_cast<int>(index))) return thumb;
    const CDIB* pressed = PressedThumbPicture(thumb);
    return pressed != nullptr ? pressed : thumb;
}

void DrawFocusIfAsked(HDC dc, const ViewRect& bar) {
    if ((bar.RedrawBits & 0x1) != 0) DrawFocusFrame(dc, bar, kFocusColour);
}

void DrawVerticalBar(HDC dc, ProjektInfo* pi, ViewRect* bar, const ScrollBarPictures& pictures) {
    BarCanvas canvas(dc, *bar, true);
    if (canvas.dc() == nullptr) return;
    DrawThreePieces(canvas.dc(), pictures.track, 0, 0, bar->Width, bar->Height, kTrackCap, true, false);
    const int view = std::clamp(bar->ViewIndex, 0, kProjektViewCount - 1);
    const VerticalThumb thumb =
        ComputeVerticalThumb(bar, CountPlainTracks(pi), pi->pi_ViewFirstTrack[view], pi->pi_ViewEndTrack[view]);
    const int top = thumb.top - bar->Top, height = thumb.bottom - thumb.top;
    const CDIB* picture = ThumbPictureOf(pi, bar, pictures.thumb);
    const int cap = std::min(kVerticalThumbCap, height / 2);
    if (height > 0) {
        DrawPiece(canvas.dc(), picture, 0, top, picture->GetWidth(), cap, 0, 0, picture->GetWidth(), cap, true);
        DrawPiece(canvas.dc(), picture, 0, top + cap, picture->GetWidth(), height - 2 * cap, 0, kVerticalThumbCap,
                  picture->GetWidth(), picture->GetHeight() - 2 * kVerticalThumbCap, false);
        DrawPiece(canvas.dc(), picture, 0, top + height - cap, picture->GetWidth(), cap, 0, picture->GetHeight() - cap,
                  picture->GetWidth(), cap, true);
    }
    canvas.CopyOut();
    DrawFocusIfAsked(dc, *bar);
}

void DrawHorizontalBar(HDC dc, ProjektInfo* pi, const ViewRect& trackView, ViewRect* bar,
                       const ScrollBarPictures& pictures) {
    BarCanvas canvas(dc, *bar, false);
    if (canvas.dc() == nullptr) return;
    DrawThreePieces(canvas.dc(), pictures.track, 0, 0, bar->Width, bar->Height, kTrackCap, false, false);
    // On the storyboard the bar scrolls the row of slots, in its pixels.
    const bool storyboard = IsStoryboardViewMode(pi);
    RECT thumb{};
    if (storyboard) {
        const StoryboardSpanScope spans(pi);
        const StoryboardRowScroll row(pi, spans);
        thumb = ScrollBarThumbRect(bar, trackView, pi, &row);
    } else {
        thumb = ScrollBarThumbRect(bar, trackView, pi, nullptr);
    }
    const int left = thumb.left - bar->Left, top = thumb.top - bar->Top;
    const int width = thumb.right - thumb.left, height = thumb.bottom - thumb.top;
    DrawThreePieces(canvas.dc(), ThumbPictureOf(pi, bar, pictures.thumb), left, top, width, height,
                    kHorizontalThumbCap, false, true);
    // The grips mark a timeline's thumb only.
    for (const auto& [inset, colour] : {std::pair{7, kGripDark}, std::pair{8, kGripLight}}) {
        if (storyboard) break;
        if (width <= 2 * inset + 1) break;
        DrawLine(canvas.dc(), colour, left + inset, top + 4, left + inset, top + height - 3);
        DrawLine(canvas.dc(), colour, left + width - 1 - inset, top + 4, left + width - 1 - inset, top + height - 3);
    }
    canvas.CopyOut();
    DrawFocusIfAsked(dc, *bar);
}

// A wave project's bar: a plain sunken trough with a plain button as thumb.
void DrawWaveBar(HDC dc, ProjektInfo* pi, const ViewRect& trackView, ViewRect* bar) {
    const COLORREF fill = ::GetPixel(dc, 1, 1);
    const RECT around{bar->Left - 2, bar->Top - 2, bar->Left + bar->Width + 4, bar->Top + bar->Height + 3};
    FillRectSolid(dc, around, fill == CLR_INVALID ? 0 : fill);
    const int l = bar->Left - 1, t = bar->Top - 1, r = bar->Left + bar->Width, b = bar->Top + bar->Height;
    DrawLine(dc, 0x000000, l, b, l, t);
    DrawLine(dc, 0x000000, l, t, r, t);
    DrawLine(dc, 0xFFFFFF, r, t, r, b);
    DrawLine(dc, 0xFFFFFF, r, b, l, b);
    bar->StartSample = 0;
    bar->EndSample = pi->pi_Size != 0 ? pi->pi_Size : kDefaultScrollRange;
    if (pi->pi_Size == 0) return;
    const int64_t length = static_cast<int64_t>(bar->EndSample) - bar->StartSample;
    const int32_t w = static_cast<int32_t>(static_cast<int64_t>(trackView.EndSample - trackView.StartSample) *
                                           bar->Width / std::max<int64_t>(length, 1));
    const int32_t room = bar->Width - std::max(0, kWaveThumbMinimum - w);
    int32_t x = bar->Left;
    if (trackView.StartSample > bar->EndSample)
        x = bar->Left + room;
    else if (trackView.StartSample > bar->StartSample)
        x = bar->Left + static_cast<int32_t>((static_cast<int64_t>(trackView.StartSample - bar->StartSample) * room * 2 +
                                              length) / (2 * length));
    GadgetButton thumb;
    thumb.X = x;
    thumb.Y = bar->Top;
    thumb.Width = std::max(kWaveThumbMinimum, w);
    thumb.Height = bar->Height;
    thumb.PressedColour = thumb.ReleasedColour = fill;
    // Held, the plain thumb is drawn sunken.
    if (IsScrollBarThumbPressed(pi, static_cast<int>(bar - pi->pi_ScrollBars))) thumb.State |= kGadgetPressed;
    DrawGadgetButton(dc, &thumb);
}

SampleInfo* TrackAt(ProjektInfo* pi, int32_t index) {
    int32_t i = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++i)
        if (i == index) return si;
    return nullptr;
}

const CDIB* State(const ArrangerSkin& skin, const char* key, SkinState state) {
    const SkinElement* element = skin.Find(key);
    return element != nullptr ? element->State(state) : nullptr;
}

}  // namespace

ViewDrawingPictures ViewPicturesFromSkin(const ArrangerSkin& skin) {
    ViewDrawingPictures p;
    p.horizontal = {State(skin, "HORIZONTAL_SCROLLBAR", kSkinUp), State(skin, "HORIZONTAL_SCROLLBAR", kSkinSelected)};
    p.vertical = {State(skin, "VERTICAL_SCROLLBAR", kSkinUp), State(skin, "VERTICAL_SCROLLBAR", kSkinSelected)};
    for (int i = 0; i < kViewButtonCount; ++i)
        p.buttons[i] = {State(skin, kButtonKeys[i], kSkinUp), State(skin, kButtonKeys[i], kSkinSelected),
                        State(skin, kButtonKeys[i], kSkinHighlighted)};
    return p;
}

void DrawGadget(HDC dc, ProjektInfo* pi, const ViewRect& trackView, ViewRect* bar, bool vertical,
                const ScrollBarPictures& pictures) {
    AssertOnArrangerThread();
    if (pi == nullptr) {
        TraceLine("Kein pi in DrawGadget\n");
        return;
    }
    if (dc == nullptr || bar == nullptr || bar->Width < 3 || bar->Height < 3) return;
    if (bar->ViewIndex == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) return;
    const bool wave = !vertical && pi->pi_Type == PI_TYPE_WAVE;
    if (!wave && (pictures.track == nullptr || pictures.thumb == nullptr)) return;
    if (vertical)
        DrawVerticalBar(dc, pi, bar, pictures);
    else if (wave)
        DrawWaveBar(dc, pi, trackView, bar);
    else
        DrawHorizontalBar(dc, pi, trackView, bar, pictures);
}

namespace {

// The button held down (none: view -1) and the pictures of buttons drawn outside painting.
struct PressedViewButton {
    const ProjektInfo* project = nullptr;
    int view = -1;
    int button = -1;
};
PressedViewButton g_pressedButton;
ViewPicturesSource g_viewPictures = nullptr;

void DrawViewButtons(HDC dc, ProjektInfo* pi, int view, const ViewDrawingPictures& pictures) {
    for (int i = 0; i < kViewButtonCount; ++i) {
        const ViewRect& place = pi->pi_ViewButtons[view][i];
        GadgetButton button;
        button.X = place.Left;
        button.Y = place.Top;
        button.Width = place.Width;
        button.Height = place.Height;
        button.State = kGadgetTransparent | (IsViewButtonPressed(pi, view, i) ? kGadgetPressed : 0);
        button.Released = pictures.buttons[i].released;
        button.Pressed = pictures.buttons[i].pressed;
        button.Hover = pictures.buttons[i].hover;
        DrawGadgetButton(dc, &button);
    }
}

}  // namespace

void SetPressedViewButton(const ProjektInfo* pi, int view, int button) {
    const bool valid = pi != nullptr && view >= 0 && view < kProjektViewCount && button >= 0 && button < kViewButtonCount;
    g_pressedButton = valid ? PressedViewButton{pi, view, button} : PressedViewButton{};
}

bool IsViewButtonPressed(const ProjektInfo* pi, int view, int button) {
    return pi != nullptr && g_pressedButton.project == pi && g_pressedButton.view == view &&
           g_pressedButton.button == button;
}

void SetViewPicturesSource(ViewPicturesSource source) { g_viewPictures = source; }

void SetPressedScrollBarThumb(const ProjektInfo* pi, int bar) {
    const bool valid = pi != nullptr && bar >= 0 && bar < kScrollBarCount;
    g_pressedThumb = valid ? PressedThumb{pi, bar} : PressedThumb{};
}

bool IsScrollBarThumbPressed(const ProjektInfo* pi, int bar) {
    return pi != nullptr && g_pressedThumb.project == pi && g_pressedThumb.bar == bar;
}

namespace {

// A thumb picture's pixels in one number: a freed skin's picture and a new
// one at the same address are told apart by what they show.
uint64_t ThumbPixelsHash(const CDIB& picture) {
    uint64_t h = 1469598103934665603ull;
    const size_t rowBytes = static_cast<size_t>(picture.GetWidth()) * (picture.GetBitCount() / 8);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* p = picture.Pixels() + static_cast<size_t>(y) * picture.GetRowLength();
        for (size_t i = 0; i < rowBytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

}  // namespace

const CDIB* PressedThumbPicture(const CDIB* thumb) {
    if (thumb == nullptr || thumb->Pixels() == nullptr || (thumb->GetBitCount() != 24 && thumb->GetBitCount() != 32))
        return nullptr;
    struct Kept {
        const CDIB* source;
        int width, height;
        uint64_t hash;
        std::unique_ptr<CDIB> pressed;
    };
    // The few thumbs of the skins in use: a skin loaded anew replaces them, the
    // oldest going first, so pictures of freed skins are not kept for ever.
    constexpr size_t kKeptThumbs = 8;
    // Never destroyed: the drawing layer's objects outlive no static destructor order.
    static auto* kept = new std::vector<Kept>;
    const uint64_t hash = ThumbPixelsHash(*thumb);
    for (const Kept& k : *kept)
        if (k.source == thumb && k.hash == hash && k.width == thumb->GetWidth() && k.height == thumb->GetHeight())
            return k.pressed.get();
    auto pressed = std::make_unique<CDIB>(*thumb);
    if (pressed->Pixels() == nullptr) return nullptr;
    // Three quarters of each colour: the thumb looks pushed in, the key stays the key.
    const int bytes = pressed->GetBitCount() / 8;
    for (int y = 0; y < pressed->GetHeight(); ++y) {
        uint8_t* p = pressed->Pixels() + static_cast<size_t>(y) * pressed->GetRowLength();
        for (int x = 0; x < pressed->GetWidth(); ++x, p += bytes) {
            const COLORREF colour = RGB(p[2], p[1], p[0]);
            if (colour == kGadgetTransparentColour) continue;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * 3 / 4);
        }
    }
    // A picture replacing the one freed at that place takes its slot.
    std::erase_if(*kept, [&](const Kept& k) { return k.source == thumb; });
    if (kept->size() >= kKeptThumbs) kept->erase(kept->begin());
    kept->push_back(Kept{thumb, thumb->GetWidth(), thumb->GetHeight(), hash, std::move(pressed)});
    return kept->back().pressed.get();
}

bool DrawViewScrollBars(ProjektInfo* pi, HDC dc, int view, const ViewDrawingPictures& pictures) {
    AssertOnArrangerThread();
    if (pi == nullptr || dc == nullptr || view < 0 || view >= std::min(pi->pi_ViewCount, kProjektViewCount)) return false;
    SampleInfo* first = TrackAt(pi, pi->pi_ViewFirstTrack[view]);
    if (first == nullptr) return false;
    const ViewRect& trackView = first->si_ViewRecords[view].svr_Rect;
    DrawGadget(dc, pi, trackView, &pi->pi_ScrollBars[VerticalBarIndex(view)], true, pictures.vertical);
    DrawGadget(dc, pi, trackView, &pi->pi_ScrollBars[HorizontalBarIndex(view)], false, pictures.horizontal);
    if (pi->pi_Type != PI_TYPE_VIRTUAL) return true;
    DrawViewButtons(dc, pi, view, pictures);
    return true;
}

int DrawViewsIntoDC(HDC dc, ProjektInfo* pi, const ViewDrawingPictures& pictures) {
    if (pi == nullptr || dc == nullptr) return 0;
    int drawn = 0;
    for (int view = 0; view < std::min(pi->pi_ViewCount, kProjektViewCount); ++view)
        if (DrawViewScrollBars(pi, dc, view, pictures)) ++drawn;
    return drawn;
}

namespace {

// The bars and buttons are the arranger window's own: the layout places
// every view's records in its client area (view 1's round the preview's
// place), so they are drawn into its context, view 0's, whichever view they
// serve; only view 1's content goes into the preview's window.
HDC ControlsDC(ProjektInfo* pi) { return GetViewDC(pi, 0); }

}  // namespace

void DrawScrollBar(ProjektInfo* pi, const ViewRect& trackView, ViewRect* bar, bool vertical,
                   const ScrollBarPictures& pictures) {
    if (pi == nullptr || bar == nullptr) return;
    HDC dc = ControlsDC(pi);
    if (dc == nullptr) return;
    DrawGadget(dc, pi, trackView, bar, vertical, pictures);
    ReleaseViewDC(pi, 0, dc);
}

int DrawAllScrollBars(ProjektInfo* pi, const ViewDrawingPictures& pictures) {
    if (pi == nullptr) return 0;
    HDC dc = ControlsDC(pi);
    if (dc == nullptr) return 0;
    // What the window's painting draws, into the same window.
    const int drawn = DrawViewsIntoDC(dc, pi, pictures);
    ReleaseViewDC(pi, 0, dc);
    return drawn;
}

bool DrawScrollBarNow(ProjektInfo* pi, int bar) {
    if (pi == nullptr || bar < 0 || bar >= kScrollBarCount || g_viewPictures == nullptr) return false;
    const bool vertical = bar < kProjektViewCount;
    const int view = vertical ? bar : bar - kProjektViewCount;
    if (view >= std::min(pi->pi_ViewCount, kProjektViewCount)) return false;
    SampleInfo* first = TrackAt(pi, pi->pi_ViewFirstTrack[view]);
    if (first == nullptr) return false;
    HDC dc = FetchViewDC(pi, 0);
    if (dc == nullptr) return false;
    const ViewDrawingPictures pictures = g_viewPictures();
    DrawGadget(dc, pi, first->si_ViewRecords[view].svr_Rect, &pi->pi_ScrollBars[bar], vertical,
               vertical ? pictures.vertical : pictures.horizontal);
    ReturnViewDC(pi, 0, dc);
    return true;
}

int DrawViewButtonsNow(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL || g_viewPictures == nullptr) return 0;
    // The context the drawings outside painting use (the program's draws every bar and button again as it
    // is given back, in the same state).
    HDC dc = FetchViewDC(pi, 0);
    if (dc == nullptr) return 0;
    const ViewDrawingPictures pictures = g_viewPictures();
    int drawn = 0;
    for (int view = 0; view < std::min(pi->pi_ViewCount, kProjektViewCount); ++view, drawn += kViewButtonCount)
        DrawViewButtons(dc, pi, view, pictures);
    ReturnViewDC(pi, 0, dc);
    return drawn;
}

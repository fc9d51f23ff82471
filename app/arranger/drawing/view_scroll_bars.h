#pragma once
// The scroll bars and the scroll and zoom buttons of an arranger window's
// views. Each view has a vertical bar beside its tracks (which tracks are
// shown of the plain tracks) and a horizontal bar under them (which part of
// the project's time is shown), and eight buttons; the arranger window's
// layout places their records (pi_ScrollBars, pi_ViewButtons), this draws
// them with the skin's pictures. User-interface thread only.

#include <array>
#include <cstdint>

#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "model/arrangement/project_info.h"
#include "platform/gdi/gdi.h"

class CDIB;
struct ArrangerSkin;

// A bar's track picture (stretched along the bar) and thumb picture.
struct ScrollBarPictures {
    const CDIB* track = nullptr;
    const CDIB* thumb = nullptr;
};
struct ViewButtonPictures {
    const CDIB* released = nullptr;
    const CDIB* pressed = nullptr;
    const CDIB* hover = nullptr;
};
struct ViewDrawingPictures {
    ScrollBarPictures horizontal, vertical;
    std::array<ViewButtonPictures, kViewButtonCount> buttons{};
};
// The pictures of the skin's "ARRANGER" elements; null where the skin lacks one.
ViewDrawingPictures ViewPicturesFromSkin(const ArrangerSkin& skin);

// The bar table index of a view's bars.
inline int VerticalBarIndex(int view) { return view; }
inline int HorizontalBarIndex(int view) { return view + kProjektViewCount; }

// Draws one bar into dc. `trackView` is the record of the view's first
// visible track (its visible range); the bar's ranges are set on the way.
// Nothing without a project, for a bar narrower or lower than 3 pixels, a
// bar without its pictures (a horizontal bar of a wave project needs none),
// or for view 1 while it is the overview of a storyboard.
void DrawGadget(HDC dc, ProjektInfo* pi, const ViewRect& trackView, ViewRect* bar, bool vertical,
                const ScrollBarPictures& pictures);

// Both bars of the view and, for an arrangement, its eight buttons. True
// when the view was drawn.
bool DrawViewScrollBars(ProjektInfo* pi, HDC dc, int view, const ViewDrawingPictures& pictures);
// Every view of the project into dc; the number of views drawn.
int DrawViewsIntoDC(HDC dc, ProjektInfo* pi, const ViewDrawingPictures& pictures);

// The same outside the window's painting, through the arranger window's
// drawing context (fetched and released): one bar, every bar and button of
// every view, as the painting draws them (view 1's too, also while the
// preview has no window for view 1's content). Nothing without a window.
void DrawScrollBar(ProjektInfo* pi, const ViewRect& trackView, ViewRect* bar, bool vertical,
                   const ScrollBarPictures& pictures);
int DrawAllScrollBars(ProjektInfo* pi, const ViewDrawingPictures& pictures);

// The view button held down: drawn with its pressed picture (sunken without
// one) until it is let go. One at a time; a view of -1 lets go.
void SetPressedViewButton(const ProjektInfo* pi, int view, int button);
bool IsViewButtonPressed(const ProjektInfo* pi, int view, int button);
// The bar whose thumb is held: drawn with a darker copy of the thumb
// picture (the skin has none of a pressed thumb; a wave project's plain
// thumb is drawn sunken) until it is let go. One at a time; a bar of -1
// lets go.
void SetPressedScrollBarThumb(const ProjektInfo* pi, int bar);
bool IsScrollBarThumbPressed(const ProjektInfo* pi, int bar);
// The darker copy of a thumb picture a held thumb is drawn with: its
// transparent (magenta) pixels stay. Made once per picture and kept for the
// few pictures in use (a picture whose pixels change gets a new copy); null
// for a picture of neither 24 nor 32 bits.
const CDIB* PressedThumbPicture(const CDIB* thumb);
// One bar drawn again at once through the arranger window's drawing
// context with the pictures of the source below; false without them.
bool DrawScrollBarNow(ProjektInfo* pi, int bar);
// Where the buttons drawn outside painting take their pictures (the
// program: its skin's); null: none are drawn outside painting.
using ViewPicturesSource = ViewDrawingPictures (*)();
void SetViewPicturesSource(ViewPicturesSource source);
// Every view's eight buttons drawn again at once through the arranger
// window's drawing context, the pressed one down; the buttons drawn.
int DrawViewButtonsNow(ProjektInfo* pi);

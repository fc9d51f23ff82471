#pragma once
// The head of a track in the arranger: its frame with the track number,
// the solo, mute, name, lock and menu gadgets where the view's layout placed
// them (a hidden control, of height 0, is left out), and the track's level
// meter, lit from the bottom by the level the mixer measured. Pictures are
// the main frame's "ARRANGER" skin elements; a gadget whose element the skin
// lacks is drawn as a plain button, a meter without pictures in its step
// colours. User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

class CDIB;
class CQZ_ToolTip;
struct ArrangerSkin;
struct GadgetButton;
struct ProjektInfo;
struct SampleInfo;
struct TrackControls;
struct TrackMeter;

// si_TrackFlags bits the head's switches show.
inline constexpr uint32_t kTrackFlagMuted = 0x1;
inline constexpr uint32_t kTrackFlagSolo = 0x4;
inline constexpr uint32_t kTrackFlagLocked = 0x40;

// A track lower than this shows no gadgets in its head.
inline constexpr int32_t kTrackHeaderControlsHeight = 42;

// The head's gadgets, in drawing order.
enum TrackHeaderGadget : int {
    kHeaderFrame = 0,
    kHeaderSolo,
    kHeaderMute,
    kHeaderName,
    kHeaderLock,
    kHeaderMenu,
    kHeaderGadgetCount
};

// The gadget of the track's head as it is now: place from the layout,
// state from the track (pressed switches, hover, the alternate pictures of
// an empty track), pictures from the skin. False when the control is not
// placed (the gadget then has height 0).
bool MakeTrackHeaderGadget(const ArrangerSkin& skin, const SampleInfo* track, const TrackControls& controls,
                           int32_t number, TrackHeaderGadget which, GadgetButton* out);

// Draws the track's head (`trackIndex` from 0) into dc: nothing without a
// context, project or track, for a track not shown in view 0, or when the
// track's header-changed mark is clear and `force` is not set. Clears the
// mark. The number of gadgets drawn (the meter not counted).
int DrawTrackHeader(HDC dc, ProjektInfo* pi, SampleInfo* track, int32_t trackIndex, const ArrangerSkin& skin,
                    bool force);

// Draws the meter: nothing when it misses the context's clip box, is not
// shown in the header, or (without force) when neither its lit nor its
// unlit height changed. True when drawn.
bool DrawTrackMeter(HDC dc, TrackMeter* meter, const ArrangerSkin& skin, bool force);

// Raises the meter of track `trackIndex` (the last track for a larger
// index) to the louder of the two levels (level2 counts for a stereo track).
void SetTrackMeterLevel(ProjektInfo* pi, int32_t trackIndex, int32_t level1, int32_t level2);

// One refresh of the meters of view 0's shown tracks: each takes the peaks
// the mixer measured since the last refresh, is drawn, then falls by its
// decay factor. The number of meters drawn.
int DecayAndDrawTrackMeters(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin);

// The same refresh into the window's context, fetched only when a meter
// changed what it shows (and released at once). The number of meters drawn.
int RefreshTrackMeters(HWND window, ProjektInfo* pi, const ArrangerSkin& skin);

// Every head of view 0's shown tracks, drawn whole. The number of heads.
int DrawTrackHeaders(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin);
// Only the heads of view 0's shown tracks whose header-changed mark is set
// (the others were drawn with their tracks). The number of heads drawn.
int DrawMarkedTrackHeaders(HDC dc, ProjektInfo* pi, const ArrangerSkin& skin);

// The mouse over view 0's track heads at (x, y), client coordinates of
// `window`: the switch, name or menu under the point is hovered (the heads
// whose hover changed are drawn again into the window), and the project
// window's tooltip shows the hovered gadget's text, held while the mouse
// stays on it and closed when it leaves (the tooltip may be null). The
// number of heads drawn again.
int TrackHeaderMouseMove(HWND window, ProjektInfo* pi, const ArrangerSkin& skin, int32_t x, int32_t y,
                         CQZ_ToolTip* tip);

// The head's background picture stretched over `target`: copied when
// `alpha` is 0 or less, else blended with that alpha (1 .. 255) over
// `underneath` (the track's colour) and the result copied, so that drawing
// a head again gives the same pixels. `excluded` (may be null) keeps what
// dc shows there. False, with nothing drawn, without a context, a picture
// or a size.
bool DrawTrackHeaderBackground(HDC dc, const CDIB* picture, const RECT& target, int32_t alpha, const RECT* excluded,
                               COLORREF underneath);
// The same with the skin's alpha over the track's background colour,
// leaving out the ruler band of view 0.
bool DrawTrackHeaderBackground(HDC dc, ProjektInfo* pi, SampleInfo* track, const CDIB* picture, const RECT& target);

#pragma once
// The storyboard's slots: in a storyboard draw mode the first track of an
// arrangement shows one slot per object, drawn from the slot pictures of the
// storyboard layout (normal or selected, mouse-over variants, the "title"
// pictures for picture media) with the object's name in the label band. A
// slot under the mouse shows the button under it (one of five hover
// elements) in its mouse-over picture, and the button's text goes to the
// storyboard's rich tooltip. User-interface thread only.
//
// The hover elements: 1 the editing menu, 2 rotating (for video with its
// original sound: that sound's volume), 3 the sound button, 4 the title
// editor, 5 the length (picture media only).

#include <cstdint>
#include <string>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

class CDIB;
class CQZ_ToolTip;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct StoryboardLayout;

// ple_Flags: the object was drawn in its selected slot picture.
inline constexpr uint32_t kObjectHighlightedAtDrawing = 0x2;

// The slot picture for the object's selection (the title pictures for
// picture media when the layout has them); sets or clears the object's
// highlighted-at-drawing bit. Null without a picture.
const CDIB* GetSlotPicture(PlayListEntry* object, const StoryboardLayout* layout);
// The same for the mouse-over pictures (a selected slot without a selected
// mouse-over picture takes the plain mouse-over one).
const CDIB* GetSlotHoverPicture(PlayListEntry* object, const StoryboardLayout* layout);
// The layout rectangle of hover element 1 to 5, in the slot picture's
// coordinates. False for 0 (no element), for an element the layout has no
// rectangle for, and, logged, for any other number.
bool GetSlotHoverRect(int element, const StoryboardLayout* layout, RECT* out);
// The text of the element's tooltip (empty for element 3 and unknown ones).
std::string SlotHoverElementText(int element, const PlayListEntry* object);
// Whether the object has the element at all: element 5 only for picture media.
bool SlotHasHoverElement(const PlayListEntry* object, int element);

// Before the content: the object's bitmap on the storyboard shows the
// track's background around the slot and black in the picture area.
void PrepareStoryboardSlotArea(HDC dc, const ViewRect& rect, const ViewRect& pictureArea, ProjektInfo* pi,
                               SampleInfo* track);
// The slot of the object drawn into dc: rect is the object's rectangle in
// dc (the slot and the gap before it); the slot picture goes to (Left +
// gap / 2, Top) around the picture area, which keeps what the content
// drawing put there; then the label, and the hover element the mouse is
// over. 1 when drawn, 0 without a layout or object.
int DrawStoryboardSlot(HDC dc, const ViewRect& rect, PlayListEntry* object, ProjektInfo* pi, SampleInfo* track);
// Draws element `element` of the object's mouse-over picture (`on`) or of
// its normal picture into the slot whose picture's top left corner is at
// `slot`. False, nothing drawn, for an element the object does not have.
bool DrawSlotHoverElement(HDC dc, PlayListEntry* object, POINT slot, int element, bool on);
// The same on the screen: drawn into a working copy of the track's stored
// picture (with the length text for element 5), the element's part copied
// to the view and the cursor line drawn again over it. `trackRect` is the
// track's view record. False when nothing reached the screen.
bool DrawSlotHoverInView(ProjektInfo* pi, SampleInfo* track, const ViewRect& trackRect, PlayListEntry* object,
                         int element, bool on);

// Follows the mouse at (x, y) in the view's client coordinates over the
// first track of a storyboard: the element under the mouse is shown, one it
// left is switched off. True when a new element was switched on. Only for
// virtual projects in a storyboard draw mode.
bool UpdateStoryboardHover(ProjektInfo* pi, int x, int y);
// The element shown now on the object, 0 for none.
int StoryboardHoverElement(const PlayListEntry* object);
// Forgets the hovered slot without drawing (the project goes away).
void ForgetStoryboardHover(const ProjektInfo* pi);

// The rich tooltip the buttons' texts go to (the mixer window's, in
// client coordinates of the view); none until that window exists, and then
// the slots show their buttons without texts.
void SetStoryboardHoverTooltip(CQZ_ToolTip* tip);
CQZ_ToolTip* StoryboardHoverTooltip();

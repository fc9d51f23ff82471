/*
 * Gives each family of controls a record derived from SctrlControl, with the integer type telling
 * which one an object is; the SctrlAs helpers turn a base pointer into the derived one, or null.
 * Each record carries its own list node, so joining a parent's child list needs no further
 * allocation. The panel pointer leads from a control straight to the shared state: zoom, focus,
 * capture, selection count and bitmap pool. Style, state and panel constants are single bits meant
 * to be combined in the matching fields.
 */
#pragma once
// The simple control kit of the mixer: plain records and free functions. One
// owner window holds one panel, the root of a tree of containers and leaf
// controls; the kit draws them into the panel's window and feeds them the
// window's mouse messages. This file holds the records, the type table,
// creation and destruction, the identification triple and the search,
// geometry, per-control bitmaps and labels. User-interface thread only.

#include <cstdint>

#include "core/memory/node_list.h"
#include "gui/NewStyleMixer/nsm_bitmap.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

struct SctrlControl;
struct SctrlContainer;
struct SctrlPanel;

// (control, context, sub1, sub2, value): the context is the panel's context record.
using SctrlCallback = void (*)(SctrlControl* control, void* context, int32_t sub1, int32_t sub2, float value);
using SctrlUserUnits = double (*)(SctrlControl* control, void* context, int32_t sub1, int32_t sub2, double value);
using SctrlFormatter = void (*)(SctrlControl* control);
// direction 0: to link units, 1: back from them.
using SctrlLinkMapping = double (*)(SctrlControl* control, double value, int direction);
using SctrlEditorText = void (*)(SctrlControl* control, const char* text);
using SctrlSelectionCallback = void (*)(SctrlControl* control, int selected);
using SctrlDrawFunction = void (*)(SctrlControl* control, HDC dc);

// Types.
inline constexpr int32_t SCTRL_PICTURE = 0;
inline constexpr int32_t SCTRL_SWITCH = 1;
// Neither a leaf nor a container to the search, so SctrlFindById never returns a control of this
// type.
inline constexpr int32_t SCTRL_PLAIN = 10;
// The three fader types have to stay adjacent, because SctrlIsFaderType tests the range 11 to 13.
inline constexpr int32_t SCTRL_VFADER = 11;
inline constexpr int32_t SCTRL_HFADER = 12;
inline constexpr int32_t SCTRL_KNOB = 13;
inline constexpr int32_t SCTRL_SCROLLBAR = 20;
inline constexpr int32_t SCTRL_METER = 30;
inline constexpr int32_t SCTRL_XY = 35;
inline constexpr int32_t SCTRL_COLOUR_LABEL = 36;
inline constexpr int32_t SCTRL_OWNER_DRAWN = 40;
inline constexpr int32_t SCTRL_HOSTED_WINDOW = 41;
inline constexpr int32_t SCTRL_WINDOW_MOVER = 50;
// Containers are recognised by the range from here to SCTRL_CONTAINER_2, so leaf types must stay
// out of it.
inline constexpr int32_t SCTRL_CONTAINER = 100;
inline constexpr int32_t SCTRL_SECTION = 101;
// SctrlDestroy empties such a group but does not delete its record.
inline constexpr int32_t SCTRL_TRACK_GROUP = 102;
inline constexpr int32_t SCTRL_STRIP_AREA = 103;
// Left out of searches with all its contents, but still moved and destroyed like SCTRL_STRIP_AREA.
inline constexpr int32_t SCTRL_STRIP_AREA_UNSEARCHED = 104;
inline constexpr int32_t SCTRL_CONTAINER_2 = 105;
// SctrlDestroy frees this panel's contents and pool but not the record, whereas it deletes a
// SCTRL_PANEL.
inline constexpr int32_t SCTRL_PANEL_EMBEDDED = 1000;
inline constexpr int32_t SCTRL_PANEL = 1001;

// Style bits.
inline constexpr uint32_t SCTRL_STYLE_FRAME = 0x1;
inline constexpr uint32_t SCTRL_STYLE_SUNKEN = 0x2;
inline constexpr uint32_t SCTRL_STYLE_LABEL_CENTRED = 0x4;
inline constexpr uint32_t SCTRL_STYLE_LABEL_SHADOW = 0x8;
// Goes together with the panel's selectedCount: destroying a leaf with this bit lowers the count,
// so code that sets the bit has to raise it.
inline constexpr uint32_t SCTRL_STYLE_SELECTED = 0x10;
inline constexpr uint32_t SCTRL_STYLE_LABEL_RIGHT = 0x20;
inline constexpr uint32_t SCTRL_STYLE_FONT2 = 0x40;
// SctrlInit gives this to each switch.
inline constexpr uint32_t SCTRL_STYLE_BACKGROUND = 0x80;
inline constexpr uint32_t SCTRL_STYLE_NO_FOCUS = 0x100;
inline constexpr uint32_t SCTRL_STYLE_FONT3 = 0x400;
inline constexpr uint32_t SCTRL_STYLE_CONTROLS_LAYER = 0x800;
inline constexpr uint32_t SCTRL_STYLE_NO_GROUP_RIGHT_CLICK = 0x1000;
inline constexpr uint32_t SCTRL_STYLE_DISABLED = 0x2000;
inline constexpr uint32_t SCTRL_STYLE_EDITOR = 0x4000;
inline constexpr uint32_t SCTRL_STYLE_AWAY_FROM_DEFAULT = 0x80000;
inline constexpr uint32_t SCTRL_STYLE_HOVER = 0x200000;
inline constexpr uint32_t SCTRL_STYLE_NO_GROUP = 0x400000;
inline constexpr uint32_t SCTRL_STYLE_FONT12 = 0x800000;
inline constexpr uint32_t SCTRL_STYLE_FONT14 = 0x2000000;

// State bits.
inline constexpr uint32_t SCTRL_STATE_ACTIVE = 0x1;
// SctrlMove changes this bit, and for a hosted window also shows or hides the real window. Code
// that flips the bit directly leaves that window as it was.
inline constexpr uint32_t SCTRL_STATE_VISIBLE = 0x2;
// Set by SctrlMove on each control whose section fits, even when the distance is 0 and just the
// visibility changes.
inline constexpr uint32_t SCTRL_STATE_MOVED = 0x8;
inline constexpr uint32_t SCTRL_STATE_TRACKING = 0x10;
inline constexpr uint32_t SCTRL_STATE_TYPE_CHANGED = 0x2000;
inline constexpr uint32_t SCTRL_STATE_PAGED = 0x4000;
inline constexpr uint32_t SCTRL_STATE_TRACKING2 = 0x10000;
inline constexpr uint32_t SCTRL_STATE_REPEATED = 0x20000;
inline constexpr uint32_t SCTRL_STATE_FROM_OUTSIDE = 0x40000;
inline constexpr uint32_t SCTRL_STATE_HOT = 0x80000;
inline constexpr uint32_t SCTRL_STATE_HIGHLIGHT = 0x100000;
inline constexpr uint32_t SCTRL_STATE_FOCUS = 0x200000;
inline constexpr uint32_t SCTRL_STATE_MARKED = 0x1000000;

// Panel flags 2.
inline constexpr uint32_t SCTRL_PANEL2_TO_MAIN = 0x1;
// Read when a switch is created; setting it later does not change existing switches.
inline constexpr uint32_t SCTRL_PANEL2_SWITCH_BACKGROUND = 0x8;
// Also read at creation only. Faders already start with draw mode 4 from SctrlInit.
inline constexpr uint32_t SCTRL_PANEL2_DRAW_MODE4 = 0x20;
// Stops new lookups, without an error box; bitmaps already in a slot stay there.
inline constexpr uint32_t SCTRL_PANEL2_NO_BITMAPS = 0x40;
// While set, SctrlFindById returns null for every id, as if nothing were there.
inline constexpr uint32_t SCTRL_PANEL2_LOCKED = 0x10000;

// Panel layer flags.
inline constexpr uint32_t SCTRL_LAYER_BITMAPS = 0x1;
inline constexpr uint32_t SCTRL_LAYER_OVERLAY = 0x2;
inline constexpr uint32_t SCTRL_LAYER_CONTROLS_CHANGED = 0x4;
inline constexpr uint32_t SCTRL_LAYER_BACKGROUND_CHANGED = 0x8;
inline constexpr uint32_t SCTRL_LAYER_BACKGROUND_REPAINTED = 0x10;

// The kit's global flags: the mixer sets 20 at start-up.
inline constexpr uint32_t SCTRL_GLOBAL_REPORT_MISSING = 0x4;  // report a missing bitmap once
// 20 is 0x14, the sum of 0x4 and 0x10, so both flags are on after start-up.
inline constexpr uint32_t SCTRL_GLOBAL_COMMIT_EDITOR = 0x10;
extern uint32_t SctrlGlobalFlags;

inline constexpr int kSctrlSlots = 10;
// Includes the terminating zero, so a label has at most 49 bytes of text.
inline constexpr int kSctrlLabelBytes = 50;

// A control's links in its parent's child list, with the way back to the control.
struct SctrlListNode {
    // Must stay the first member: the child walk casts a ListNode pointer straight to
    // SctrlListNode to reach owner.
    ListNode links{};
    SctrlControl* owner = nullptr;
};

// The common part of all controls. The initialisers here are mostly zeros; the working defaults
// come from SctrlInit, for instance sub1 = 0xFFFF and an active, visible state.
struct SctrlControl {
    // Being virtual, it lets SctrlDestroy delete any record through a base pointer and lets the
    // SctrlAs helpers use dynamic_cast.
    virtual ~SctrlControl() = default;
    // Sets the way back when the record is built. A copied control would carry the source's owner
    // and links, so a copy may serve as a store of values but must not be put into a list.
    SctrlListNode node{{}, this};
    int32_t type = 0;
    // Absolute position in the same coordinates as SctrlHitTest, with right and bottom just
    // outside. Width and height repeat the size, so code that resizes a control has to change
    // both.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width = 0, height = 0;
    SctrlContainer* parent = nullptr;
    // The distance from the parent's corner given at creation. SctrlMove does not update it, so it
    // can differ from the actual distance when a control moved without its parent.
    int32_t offsetX = 0, offsetY = 0;
    SctrlPanel* panel = nullptr;
    uint32_t style = 0;
    uint32_t state = 0;
    char label[kSctrlLabelBytes] = {};
    // Ten bytes with the terminator; the default "%.2f" takes five.
    char numberFormat[10] = {};
    int32_t ownerWords1[2] = {};
    COLORREF textColour = 0;
    int32_t labelX = 0, labelY = 0;
    int32_t ownerWords2[2] = {};
    int32_t ownerWord3 = 0;
    int32_t parentPicture = 0;
    int32_t drawMode = 0;
    // Pointers into the panel's pool. Slot 9 is freed when a leaf is destroyed, the others when
    // the pool is.
    NsmBitmap* bitmaps[kSctrlSlots] = {};
    RECT sources[kSctrlSlots] = {};
    int32_t ownerArea[20] = {};
    COLORREF colours[7] = {};
    int32_t value = 0;
    // The triple the search compares. Nothing enforces uniqueness, and the first match in tree
    // order is returned.
    int32_t id = 0, sub1 = 0, sub2 = 0;
    int32_t group = 0;
    int32_t groupFlags = 0;
    // The sign does not count for SctrlMove: -3 and 3 belong together. A control in section 0
    // moves only when the whole tree is moved.
    int32_t section = 0;
    SctrlCallback valueCallback = nullptr;
    SctrlCallback pressCallback = nullptr;
    SctrlCallback releaseCallback = nullptr;
    SctrlCallback rightClickCallback = nullptr;
    SctrlCallback spare = nullptr;
    SctrlCallback repeatCallback = nullptr;
    SctrlCallback ownerCallbacks[3] = {};
    SctrlEditorText editorTextCallback = nullptr;
    int32_t words[2] = {};
    SctrlSelectionCallback selectionCallback = nullptr;
    int32_t word = 0;
};

inline constexpr uint32_t SCTRL_SWITCH_TOGGLE = 0x2;
inline constexpr uint32_t SCTRL_SWITCH_MOMENTARY = 0x4;
inline constexpr uint32_t SCTRL_SWITCH_REPEAT = 0x10;
inline constexpr uint32_t SCTRL_SWITCH_KEEP = 0x20;
inline constexpr uint32_t SCTRL_SWITCH_BLOCK_AT_ZERO = 0x80;
inline constexpr uint32_t SCTRL_SWITCH_BLOCK_AT_NONZERO = 0x100;

struct SctrlSwitch : SctrlControl {
    int32_t beforePress = 0;
    uint32_t switchStyle = 0;
};

inline constexpr uint32_t SCTRL_FADER_VALUE_DISPLAY = 0x1;
// SctrlSetValueDisplay sets this together with SCTRL_FADER_VALUE_DISPLAY.
inline constexpr uint32_t SCTRL_FADER_VALUE_EDITOR = 0x2;
// This bit and SCTRL_FADER_FINE_VERTICAL belong to the type: SctrlChangeFaderType replaces them,
// while the other fader bits survive.
inline constexpr uint32_t SCTRL_FADER_ANGLE_DRAG = 0x8;
inline constexpr uint32_t SCTRL_FADER_NO_FOCUS_HIGHLIGHT = 0x10;
inline constexpr uint32_t SCTRL_FADER_POSITION_DRAG = 0x20;
inline constexpr uint32_t SCTRL_FADER_FINE_VERTICAL = 0x40;

// The geometry a fader or knob takes from its type; kept out of a type change.
struct SctrlFaderGeometry {
    int32_t knobCentreX = 0, knobCentreY = 0, knobRadius = 0, knobInnerRadius = 0;
    int32_t thumbX = 0, thumbHalfHeight = 0, thumbLength = 0;
    int32_t hThumbOffset1 = 0, hThumbOffset2 = 0;
    int32_t dragAnchors[2] = {};
    // Both bitmaps are the pool's. They sit in the geometry, so a change of type resets them to
    // null.
    NsmBitmap* marker = nullptr;
    NsmBitmap* smallZoomFace = nullptr;
    int32_t insets[4] = {};
};

// One record serves vertical faders, horizontal faders and knobs, which is what allows a change of
// type in place. It must remain plainly copyable, because that change saves and restores it by
// assignment.
struct SctrlFader : SctrlControl {
    double faderValue = 0;
    double defaultValue = 0;
    double defaultTolerance = 0;
    double linkOrigin = 0;
    double resetValue = 0;
    int32_t words1[2] = {};
    double valueAtPress = 0;
    double step = 0;
    double valueAtLastEvent = 0;
    int32_t layoutWords[2] = {};
    uint32_t faderStyle = 0;
    char valueText[52] = {};
    RECT valueDisplay{};  // x, y, width, height relative to the control
    COLORREF activeTextColour = 0, inactiveTextColour = 0;
    // Belongs to this fader alone: SctrlDestroy frees it from the pool with the control.
    NsmBitmap* valueBackground = nullptr;
    int32_t word2 = 0;
    double wheelStep = 0;
    int32_t words3[4] = {};
    double userAtPress = 0;
    double userAccumulated = 0;
    int32_t lastDragX = 0, lastDragY = 0;
    int32_t words4[4] = {};
    double secondValue = 0;
    SctrlUserUnits toUser = nullptr;
    SctrlUserUnits fromUser = nullptr;
    SctrlFormatter formatter = nullptr;
    SctrlLinkMapping linkMapping = nullptr;
    SctrlCallback userValueCallback = nullptr;
    int32_t word5 = 0;
    SctrlFaderGeometry geometry{};
};

struct SctrlScrollBar : SctrlControl {
    int32_t thumbStart = 0, thumbEnd = 0;
    int32_t dragOriginX = 0, word1 = 0;
    COLORREF thumbColour = 0, trackColour = 0;
    int32_t words[4] = {};
    int32_t hitPart = 0;
    int32_t word2 = 0;
    double dragPosition = 0;
    double startPosition = 0;
    int32_t words2[2] = {};
};

struct SctrlMeter : SctrlControl {
    double level = 0;
    double unused = 0;
    double peak = 0;
    // SctrlInit sets both to -1, so 0 stays available as a real drawn length or position.
    int32_t lastLevelLength = 0, lastPeakPosition = 0;
    uint32_t meterStyle = 0;
};

struct SctrlXy : SctrlControl {
    double x = 0, secondX = 0, y = 0, secondY = 0;
    // SctrlInit fills all 32 places with x = -1.0 and y = 0.0.
    double extraX[32] = {};
    double extraY[32] = {};
    COLORREF mainColour = 0, pointColour = 0;
    RECT inset{};
};

struct SctrlColourLabel : SctrlControl {
    uint32_t colourWord = 0;
};

struct SctrlOwnerDrawn : SctrlControl {
    // Starts as null, so the owner has to supply it after creation.
    SctrlDrawFunction draw = nullptr;
};

struct SctrlHostedWindow : SctrlControl {
    CWnd* window = nullptr;
    uint32_t ownership = 0;  // 1 or 4: the kit deletes the window with the control
};

struct SctrlContainer : SctrlControl {
    // Null until the list is initialised, then the address of children below; check it before
    // using the list.
    NodeList* childHead = nullptr;
    int32_t childCount = 0;
    NodeList children{};
    int32_t containerWords[2] = {};
};

struct SctrlPanel : SctrlContainer {
    HWND window = nullptr;
    HDC paintDc = nullptr;
    HDC bufferDc = nullptr;
    int32_t windowX = 0, windowY = 0;
    int32_t contentWidth = 0, contentHeight = 0;
    uint32_t layerFlags = 0;
    int32_t backgroundMode = 0;
    int32_t zoomMode = 0;
    double zoomX = 1.0, zoomY = 1.0, thirdFactor = 1.0;
    uint32_t panelFlags = 0;
    uint32_t panelFlags2 = 0;
    int32_t hotGroup = 0;
    // Lowered by SctrlDestroy for selected leaves, but never below 0.
    int32_t selectedCount = 0;
    HGDIOBJ currentPen = nullptr;
    HGDIOBJ currentFont = nullptr;
    HGDIOBJ firstPaintObject = nullptr, firstBufferObject = nullptr, firstFont = nullptr;
    COLORREF defaultTextColour = 0;
    COLORREF greyTextColour = 0x969696;
    int32_t fontIndexes[6] = {0, 1, 2, 3, 12, 14};
    // This pointer, focus, hot and editorOwner do not own their controls. SctrlDestroy clears
    // those that point at the control being destroyed, so a control must not be deleted by any
    // other route.
    SctrlControl* captured = nullptr;
    int32_t groupAtPress = 0;
    int32_t cursor = 0;
    SctrlControl* focus = nullptr;
    SctrlControl* hot = nullptr;
    SctrlControl* editorOwner = nullptr;
    HWND editorWindow = nullptr;
    // Has to outlive the controls, whose slots point into it; SctrlDestroy therefore empties it
    // after the last child.
    NsmBitmapPool pool{};
    int32_t stripsVisible = 4, stripsSecond = 4, firstVisibleStrip = 0, stripsTotal = 0;
    int32_t stripWords[4] = {};
    SctrlControl* footer = nullptr;  // the strip footer (the mixer's layout sets it)
    int32_t contextKind = 0;
    void* context = nullptr;
};

// Creation and destruction.
SctrlControl* SctrlAlloc(int32_t type);
void SctrlInit(SctrlControl* control, int32_t type, int32_t x, int32_t y, int32_t width, int32_t height);
// The result belongs to the tree: free it with SctrlDestroy, not with delete.
SctrlControl* SctrlCreate(SctrlContainer* parent, int32_t type, int32_t dx, int32_t dy, int32_t width, int32_t height);
// Afterwards the pointer and those to anything below it must be treated as invalid.
void SctrlDestroy(SctrlControl* control);
void SctrlChangeFaderType(SctrlControl* control, int32_t type);
bool SctrlIsContainerType(int32_t type);
bool SctrlIsFaderType(int32_t type);
SctrlSwitch* SctrlAsSwitch(SctrlControl* control);
SctrlFader* SctrlAsFader(SctrlControl* control);
SctrlScrollBar* SctrlAsScrollBar(SctrlControl* control);
SctrlContainer* SctrlAsContainer(SctrlControl* control);

// Appearance.
void SctrlSetBitmap(SctrlControl* control, int slot, const char* file);
void SctrlSetBitmaps(SctrlControl* control, const char* file0, const char* file1, const char* file2);
NsmBitmap* SctrlSetMarkerBitmap(SctrlControl* control, const char* file);
void SctrlSetSmallZoomBitmap(SctrlControl* control, const char* file);
void SctrlSetKeyed(SctrlControl* control, int on0, int on1, int on2);
void SctrlSetLabel(SctrlControl* control, const char* text, int32_t x, int32_t y);
// Returns 1 if the label changed and a repaint was requested, otherwise 0.
int SctrlSetText(SctrlControl* control, const char* text, int length);
void SctrlSetValueDisplay(SctrlControl* control, int32_t x, int32_t y, int32_t width, COLORREF colour);

// Identification and search.
void SctrlSetId(SctrlControl* control, int32_t id, int32_t sub1, int32_t sub2);
void SctrlSetSection(SctrlControl* control, int32_t section);
SctrlControl* SctrlFindById(SctrlControl* root, int32_t id, int32_t sub1, int32_t sub2);
SctrlControl* SctrlFindInTrack(void* track, int32_t id, int32_t sub1, int32_t sub2, int which);
int SctrlHitTest(const SctrlControl* control, int32_t x, int32_t y);

// Geometry: see the move rules in the source.
void SctrlMove(SctrlControl* control, int32_t dx, int32_t dy, int32_t show, int32_t section);

// The "sctrl Error" box.
void SctrlShowError(const char* text);

// Children of a container in list order (null when it has none left).
SctrlControl* SctrlFirstChild(SctrlContainer* container);
// Fetch the sibling before destroying or unlinking the control, since it is read from the
// control's own node.
SctrlControl* SctrlNextSibling(SctrlControl* control);

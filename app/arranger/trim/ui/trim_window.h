#pragma once
// The trim window: the trim editor's window, a top-level window of the
// mixer's control kit whose controls (step buttons, time codes and their
// frame differences, the monitor tabs, navigation, play buttons, help, OK
// and close) are laid out by the kit's layout file "TrimFenwy.ini" (cut
// trimmer) or "TrimSingleFenwy.ini" (object trimmer). While it is open its
// owner windows are disabled and the application's key filter hands it
// every key first; the keys of its key table act on it wherever the focus
// is. OK keeps the changes as one undo step, Close and Escape roll them
// back; both put START and END back. User-interface thread only.

#include <cstddef>
#include <cstdint>

#include "app/arranger/object_command_services.h"
#include "app/arranger/trim/ui/kit_layout_file.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;
struct SctrlPanel;
class CTrimEditor;

// Control ids of the trim window (the names the layout files use are in the table).
inline constexpr int32_t kTrimCloseButton = 101;
inline constexpr int32_t kTrimCaption = 100;
inline constexpr int32_t kTrimHelpButton = 57670;
inline constexpr int32_t kTrimChangeEndIn = 200;
inline constexpr int32_t kTrimMoveTransition = 201;
inline constexpr int32_t kTrimChangeTransitionLength = 203;
inline constexpr int32_t kTrimMoveContentStartOut = 207;
inline constexpr int32_t kTrimMoveContentOut = 204;
inline constexpr int32_t kTrimMoveOut = 205;
inline constexpr int32_t kTrimMoveSingle = 210;
inline constexpr int32_t kTrimMoveContentSingle = 211;
inline constexpr int32_t kTrimChangeStartSingle = 212;
inline constexpr int32_t kTrimChangeEndSingle = 213;
inline constexpr int32_t kTrimFadeInSingle = 214;
inline constexpr int32_t kTrimFadeOutSingle = 215;
inline constexpr int32_t kTrimFrameForward = 251;
inline constexpr int32_t kTrimFrameBack = 252;
inline constexpr int32_t kTrimPlay = 254;
inline constexpr int32_t kTrimPlayFramewise = 255;
inline constexpr int32_t kTrimPlayRendered = 256;
inline constexpr int32_t kTrimLeftScreen = 300;
inline constexpr int32_t kTrimRightScreen = 350;
inline constexpr int32_t kTrimEndInDiff = 357;
inline constexpr int32_t kTrimEndInPos = 358;
inline constexpr int32_t kTrimStartOutDiff = 359;
inline constexpr int32_t kTrimStartOutPos = 360;
inline constexpr int32_t kTrimInObjectName = 361;
inline constexpr int32_t kTrimOutObjectName = 362;
inline constexpr int32_t kTrimTransitionLength = 363;
inline constexpr int32_t kTrimObjectDiff = 364;
inline constexpr int32_t kTrimOutObjectDiff = 365;
inline constexpr int32_t kTrimOutObjectPos = 366;
inline constexpr int32_t kTrimStartObjectDiff = 367;
inline constexpr int32_t kTrimStartObjectPos = 368;
inline constexpr int32_t kTrimEndObjectDiff = 369;
inline constexpr int32_t kTrimEndObjectPos = 370;
inline constexpr int32_t kTrimObjectPosDiff = 371;
inline constexpr int32_t kTrimObjectPos = 372;
inline constexpr int32_t kTrimContentPos = 373;
inline constexpr int32_t kTrimObjectName = 374;
inline constexpr int32_t kTrimFadeInLength = 375;
inline constexpr int32_t kTrimFadeOutLength = 376;
inline constexpr int32_t kTrimInTabFadeStart = 377;
inline constexpr int32_t kTrimInTabLastFrame = 378;
inline constexpr int32_t kTrimOutTabFirstFrame = 379;
inline constexpr int32_t kTrimOutTabFadeEnd = 380;
inline constexpr int32_t kTrimTransitionType = 381;
inline constexpr int32_t kTrimPrevCut = 382;
inline constexpr int32_t kTrimPrevObject = 383;
inline constexpr int32_t kTrimNextCut = 384;
inline constexpr int32_t kTrimNextObject = 385;
inline constexpr int32_t kTrimOkButton = 386;
inline constexpr int32_t kTrimClose2Button = 387;

// The key-repeat timer of a held key and its period.
inline constexpr uintptr_t kTrimKeyTimer = 531;
inline constexpr UINT kTrimKeyRepeatMs = 40;

inline constexpr const char* kTrimLayoutFile = "TrimFenwy.ini";
inline constexpr const char* kTrimSingleLayoutFile = "TrimSingleFenwy.ini";

// Which trimmer a control belongs to.
enum class TrimControlMode : uint8_t { kBoth, kCut, kObject };
struct TrimControlRow {
    KitControlName name;
    TrimControlMode mode;
};
// The control table in its order (for the layout files' lint).
const TrimControlRow* TrimControlTable(size_t* rows);

// The trim command (33402 cut trimmer, 33516 object trimmer) for the
// object: opens the window, or closes the open one (its changes kept).
// kRefused without an object (the object trimmer's caller shows 1641) or
// for a cut without a neighbour (3337 shown); no window then.
ObjectToolAnswer ToggleTrimEditor(ProjektInfo* pi, PlayListEntry* object, int32_t command);
bool IsTrimWindowOpen();
HWND TrimWindowHandle();
// The same for another thread (the video engine's display worker).
bool IsTrimWindowOpenAnyThread();
HWND TrimWindowHandleAnyThread();
SctrlPanel* TrimWindowRoot();
// The buttons' ends: OK keeps, Close rolls back; both put START and END
// back, enable the owners and post WM_CLOSE to the window.
void CommitAndCloseTrimWindow();
void RollBackAndCloseTrimWindow();
// Closes the window at once (the mixer's shut-down, the program's exit),
// keeping the changes as they are: one undo step.
void CloseTrimWindow();
// The controls of the mode (1 object trimmer, else cut trimmer) made anew
// under a new root and laid out from the mode's layout file. False when the
// layout file is missing or refused (the window is then not made).
bool CreateTrimControls(int32_t mode);
// The time codes, differences, names and lengths set from the editor; dirty
// monitors redrawn.
void RefreshTrimDisplays();
// The text a display control shows now ("" when it does not exist).
const char* TrimControlText(int32_t id, int32_t sub = -1);
// A time code typed into one of the window's editable time codes (the
// predecessor's last frame, the successor's start and media start; the
// object's media start and end and its start): the editor's set form moves
// it there and the displays follow. False, with a log line and nothing
// changed, for another control, without an editor or for a text that is
// not a time code. The kit's inline value editor hands its text here.
bool TypeTrimTimeCode(int32_t id, const char* text);
// The application's key filter: true when the key was the window's.
bool TrimWindowKeyFilter(const MSG* msg);
// After the main frame's retarget message: the controls of the editor's
// (possibly new) mode in the same window.
void RebuildTrimControls();
// Presses a control as a click would (the press, then the release).
bool PressTrimControl(int32_t id, int32_t sub = -1);

// The start-up: the trim command's answer and the double click's, until
// uninstalled (closing an open window first).
void InstallTrimWindow();
void UninstallTrimWindow();

#pragma once
// The skinned transport bar a preview window carries: a row of skinned
// buttons (go to start, rewind, play and stop, fast forward, record, the
// range buttons), the shuttle and jog controls, a position fader and a time
// display, all placed from a skin INI section and laid out again whenever
// the host window changes size.
//
// The bar has no window of its own: the host supplies it (GetHostWindow) and
// says where the skin lives (GetIniLocation). The host routes its commands
// and command updates to OnCmdMsg first, its erase to PaintBackground and
// its size changes to LayoutControls. The buttons drive the one shuttle
// driver (rewind and fast forward while held, go to start, the fader) or
// stand for a main frame command (play, stop, the range buttons), which the
// bar sends on to the program's main window.
//
// A live bar is one of the preview state machine's providers. User-interface
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/preview/preview_state.h"
#include "platform/afx/cmd_target.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

class CDIB;
class CQZ_ToolTip;
class CWnd;
class CCmdUI;
class CTransportShuttleButtons;
struct ProjektInfo;
struct PlayListEntry;
struct NMHDR;

// The kinds of the bar's controls.
enum class TransportBarKind : int { Button = 1, Jog = 2, Shuttle = 3, Fader = 4, TimeDisplay = 5 };

// Flags of a control's row.
inline constexpr uint32_t kTransportExtendedOnly = 0x1;
inline constexpr uint32_t kTransportSkinText = 0x2;
inline constexpr uint32_t kTransportFollowsPosition = 0x4;
inline constexpr uint32_t kTransportRepeatButton = 0x8;
inline constexpr uint32_t kTransportExecuteOnly = 0x10;

// One row of the bar's control table: its skin key, control id, kind,
// flags, the main frame command it stands for (0: none) and the monitor
// menu's alternative command.
struct TransportBarRow {
    const char* key;
    UINT id;
    TransportBarKind kind;
    uint32_t flags;
    UINT command;
    UINT menuCommand;
};
const std::vector<TransportBarRow>& TransportBarTable();
const TransportBarRow* FindTransportBarRow(UINT id);

// The control ids the bar's handlers name.
inline constexpr UINT kBarFader = 52402;
inline constexpr UINT kBarExtendedOn = 52403;
inline constexpr UINT kBarExtendedOff = 52434;
inline constexpr UINT kBarExplorer = 52404;
inline constexpr UINT kBarExplorerArrangement = 52435;
inline constexpr UINT kBarFullScreen = 52405;
inline constexpr UINT kBarGoToStart = 52406;
inline constexpr UINT kBarRewind = 52407;
inline constexpr UINT kBarStop = 52408;
inline constexpr UINT kBarPlayRange = 52409;
inline constexpr UINT kBarFastForward = 52410;
inline constexpr UINT kBarRecord = 52411;
inline constexpr UINT kBarJogStatus = 52418;
inline constexpr UINT kBarJog = 52419;
inline constexpr UINT kBarShuttleStatus = 52420;
inline constexpr UINT kBarShuttle = 52421;
inline constexpr UINT kBarTimeDisplay = 52422;
inline constexpr UINT kBarPlay = 52438;
inline constexpr UINT kBarTakeButton = 52415;
inline constexpr UINT kBarTakeMenu = 52416;
inline constexpr UINT kBarPreviousObject = 52423;
inline constexpr UINT kBarNextObject = 52424;
inline constexpr UINT kBarInsertMode = 52433;

// The menus the bar opens: the monitor's take menu and the insert modes.
inline constexpr UINT kBarTakeMenuResource = 910;
inline constexpr UINT kBarInsertModeMenuResource = 5288;
// The repeat buttons' speed tooltip and the jog's shift tooltip.
inline constexpr long kBarSpeedTipText = 5278;
inline constexpr long kBarShiftTipText = 5279;

// The fader's scale.
inline constexpr int kBarFaderMaximum = 32000;
// The state pictures' keys, in the order the bar holds them.
inline constexpr const char* kBarPictureKeys[4] = {"filename_standard", "filename_down", "filename_disabled",
                                                   "filename_highlighted"};

// "x, y, a, b" read as the rectangle from (x, y) to (x + a + 1, y + b + 1);
// a text of 6 characters or fewer, and numbers missing at the end, keep the
// default's.
RECT ParseBarRect(const std::string& text, const RECT& def);
// One edge mapped linearly from [fromLow, fromHigh] onto [toLow, toHigh],
// rounded to nearest; the low edge when the source is empty.
int MapBarEdge(int value, int fromLow, int fromHigh, int toLow, int toHigh);

// The end of a project's content the position fader spans: for a movie the
// latest end of the last object on each track, or the project's length when
// no track holds an object; a wave project's length. Reads the project and
// changes nothing in it (0 for no project).
int32_t TransportBarContentEnd(ProjektInfo* pi);

// The hint and the tooltip of a command's text ("hint\ntip\nshort"): the
// first part, and the second (the first when there is no second). False when
// the string table has no text for the command.
bool SplitCommandText(UINT command, std::string* hint, std::string* tip);
// The short name of a command's text: its third part ("" when it has none).
std::string CommandShortName(UINT command);

// The object before or after the current object (the focused one, else the
// first selected) on its track, linked parts stepped over; null when there
// is none.
PlayListEntry* NeighbourObject(ProjektInfo* pi, bool next);
// Makes the object the only selection (with its group) and the focus and
// moves the play cursor to the start of its own part; false for no object.
bool SelectNeighbour(ProjektInfo* pi, PlayListEntry* object);

// Whether the extended bar is shown (the program-wide setting).
bool IsTransportBarExtended();
void SetTransportBarExtended(bool on);

class CNewVovevWindowBase : public IPreviewStateProvider {
public:
    CNewVovevWindowBase();
    ~CNewVovevWindowBase() override;
    CNewVovevWindowBase(const CNewVovevWindowBase&) = delete;
    CNewVovevWindowBase& operator=(const CNewVovevWindowBase&) = delete;

    // The window the controls are children of.
    virtual CWnd* GetHostWindow() = 0;
    // The skin file and its section.
    virtual void GetIniLocation(std::string* file, std::string* section) = 0;
    // The bar's rectangle in the host: the current layout rectangle.
    virtual RECT GetLayoutRect();
    // Stores the visibility and, when it changed, lays the controls out again.
    virtual void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    // Shows, hides and places the controls (only `only` when given).
    virtual void LayoutControls(CWnd* only);
    // Whether the bar shows the driver's button modes (the main bar).
    virtual bool IsActive() { return true; }
    // The design and the current rectangle: the host's client area in the base.
    virtual void GetLayoutRects(RECT* design, RECT* current);
    // The range the fader covers, in samples.
    virtual void GetPositionRange(double* minimum, double* maximum);
    // Loads the state pictures and makes the controls of the skin. False
    // (the host told through ReportCreateFailure) when a state picture
    // does not load; true without controls when the skin names no bar.
    virtual bool CreateControls();
    void RelayoutAll() { LayoutControls(nullptr); }
    // The background picture behind the controls, unless the skin says
    // the host draws it ("vovev_nobkgnd", the default).
    virtual void PaintBackground(HDC dc);
    // A command or a command update of the bar's controls; true when it
    // was handled (the host then stops routing).
    virtual bool OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
    // The extended bar on or off for the whole program.
    virtual void ToggleExtended();
    // Told why the controls could not be made.
    virtual void ReportCreateFailure(const std::string& reason);
    bool QueryPreviewState(uint32_t* state) override;

    // Handlers of the buttons.
    void BackwardPressed() { WindPressed(-2.0, 3); }
    void BackwardReleased() { WindReleased(3); }
    void ForwardPressed() { WindPressed(2.0, 4); }
    void ForwardReleased() { WindReleased(4); }
    void GoToStart();
    void FaderStart();
    void FaderMove(int value);
    void FaderEnd();
    // The kit's fader messages (1230, 1232, 1233) of the position fader; false for other senders.
    bool OnFaderMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Tooltips: the texts of a control (the take button's are its last take
    // command's); false when the control has none.
    bool ToolTipTexts(UINT id, std::string* hint, std::string* tip);
    // A tooltip control's request for one of the bar's controls
    // (TTN_NEEDTEXT, the control's window in idFrom): the tip copied into
    // the request, cut to its 80 bytes at a character boundary. False for
    // other requests.
    bool OnToolTipNeedText(NMHDR* header);
    // The repeat buttons' tip while the driver runs them: the speed in
    // button modes 1, 3 and 4, the jog's shift in mode 2; "" otherwise.
    std::string RepeatToolTipText();
    // Called while a repeat button is held: true when the tip should show
    // now (the second call with the same text and pointer position).
    bool RepeatToolTipDue(const std::string& text, POINT pointer);
    void EndRepeatToolTip();
    // The repeat tip of a held repeat button brought up to date (shown, or
    // hidden once the button is let go); run with each command update.
    void RunRepeatToolTip(const TransportBarRow& row);
    // The bar's own rich tooltip that shows the repeat tip (null until first shown).
    CQZ_ToolTip* RepeatTip() const { return repeatTip_.get(); }

    // The take button repeats the last command of the take menu.
    UINT LastTakeCommand() const { return lastTakeCommand_; }
    std::string TakeButtonText() const;
    // Carries out the last take command again; false when there is none or
    // nothing took it (logged).
    bool RepeatTake();
    // Opens the take menu below its button (a running source preview paused
    // first) and carries out the choice; the command chosen, 0 for none.
    UINT OpenTakeMenu();
    // Opens the insert-mode menu at its button; the choice goes to the main
    // window. The command chosen, 0 for none.
    UINT OpenInsertModeMenu();
    // The previous or next object of the current project selected.
    bool StepObject(bool next);
    // The explorer's focused file previewed in the source window.
    bool PreviewExplorerFile();

    // The time display's text for the position now ("" without a project).
    std::string PositionText();
    // The same into a buffer (nothing allocated); false for a buffer of no size.
    bool PositionText(char* text, size_t size);

    // Skin values of the host's file and section (cached, misses as well).
    std::string GetSkinValue(const std::string& key, const std::string& def);
    int GetSkinInt(const std::string& key, int def);
    RECT GetSkinRect(const std::string& key, const RECT& def);
    COLORREF GetSkinColor(const std::string& key, COLORREF def);
    // Reads of the skin file so far (the cache's misses and first hits).
    size_t SkinFileReads() const { return skinReads_; }
    // Forgets the cached values and the file's place (a changed skin is read anew).
    void ClearSkinCache() {
        cache_.clear();
        iniKnown_ = false;
        for (MadeControl& c : controls_) c.placement.known = false;
        barValues_.known = false;
    }

    // The control made for an id, null when none.
    CWnd* Control(UINT id) const;
    size_t ControlCount() const { return controls_.size(); }
    const CDIB* StatePicture(int index) const { return pictures_[index].get(); }

protected:
    // A control of the bar and its row.
    // A control's place as the skin gives it, read once per skin number so
    // that laying the bar out again builds no key strings.
    struct SkinPlacement {
        bool known = false;
        int32_t skin = 0;
        RECT rect{};
        int dx = 0, dy = 0;  // ".offset"
        bool full = false;   // ".fullhoriz" with its insets
        int fullLeft = 0, fullRight = 0;
        bool alignRight = false, alignLeft = false;
    };
    struct MadeControl {
        const TransportBarRow* row;
        HWND window;  // its object deletes itself with the window
        SkinPlacement placement{};
    };
    // The bar's own values that every layout and paint asks, read once per skin number.
    struct BarValues {
        bool known = false;
        int32_t skin = 0;
        RECT total{}, totalExtended{};
        bool noBackground = true, transparent = false;
    };
    const BarValues& Values();
    const SkinPlacement& Placement(MadeControl& control);
    // Whether a control should be visible by the bar's own rules.
    virtual bool ControlVisible(const TransportBarRow& row);
    // The update of a control the bar has no rule of its own for: a row
    // with a main frame command is updated as that command.
    virtual bool UpdateOtherControl(const TransportBarRow& row, CCmdUI* ui, AFX_CMDHANDLERINFO* handlerInfo);
    // The project the bar's displays and fader follow.
    ProjektInfo* DisplayProject();
    CTransportShuttleButtons& Driver();
    // Sent on to the program's main window as the command; true when some window took it.
    bool RouteToMainFrame(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
    const std::vector<MadeControl>& Controls() const { return controls_; }

private:
    void WindPressed(double direction, int buttonMode);
    void WindReleased(int buttonMode);
    bool UpdateControl(const TransportBarRow& row, CCmdUI* ui);
    bool LoadPictures(std::string* error);
    CWnd* MakeControl(const TransportBarRow& row, const RECT& rect);
    void PlaceControl(MadeControl& control, const RECT& design, const RECT& current, const RECT& total);
    std::string ReadSkinEntry(const std::string& section, const std::string& key, bool* found);
    // The host's file and section, asked once.
    void IniLocation(const std::string** file, const std::string** section);

    std::unique_ptr<CDIB> pictures_[4];
    bool visible_ = true;
    std::unordered_map<std::string, std::pair<bool, std::string>> cache_;
    size_t skinReads_ = 0;
    bool iniKnown_ = false;
    std::string iniFile_, iniSection_;
    std::vector<MadeControl> controls_;
    BarValues barValues_;
    UINT lastTakeCommand_ = 0;
    bool faderDragging_ = false;
    UINT OpenMenuAt(UINT resource, UINT anchor);
    std::string lastTipText_;
    POINT lastTipPointer_{-1, -1};
    int tipRepeats_ = 0;
    bool tipShown_ = false;
    UINT tipControl_ = 0;
    std::unique_ptr<CQZ_ToolTip> repeatTip_;
};

#pragma once
// Partner programs: other programs of the family running beside this one
// (outside audio editors, the disc burner, the online services' restart
// program) find each other through three registered messages, keep a table
// of each other's main windows and exchange short commands whose argument is
// a number, a window or a global atom holding a file name.
//
// No partner program exists on this system: the table stays empty unless a
// window of this program itself announces itself (which is how two windows of
// the program talk, and how the tests run), and the start says so once in
// the log. What this side does:
// - "CmOpenMessage" is posted to every top-level window at the start and
//   "CmCloseMessage" at the end; an announcing window is entered (at most
//   ten; an eleventh is refused) and told of this program in return;
// - "CmSyncMessage" carries the commands both ways. A send never waits longer
//   than kPartnerSendTimeoutMs: a partner that does not answer in time, or
//   whose window is gone, is dropped from the table;
// - file names travel in global atoms of any length, compared exactly; a name
//   that cannot be read does nothing and answers 1;
// - "SyncFX" (the position factor, 0 read as 1.0) and "SyncFlags" (0x400: no
//   commands in or out) of the settings' section "Sync" are read at the start.
// Everything runs on the main window's thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/global_atoms.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

namespace partners {

inline constexpr size_t kMaxPartners = 10;
inline constexpr UINT kPartnerSendTimeoutMs = 2000;
inline constexpr int32_t kSyncMessagingOff = 0x400;
inline constexpr const char* kSyncSection = "Sync";

// The commands of "CmSyncMessage".
enum : WPARAM {
    kPartnerPosition = 100,
    kPartnerEditFirstKind = 300,
    kPartnerEditSecondKind = 301,
    kPartnerEditedFinished = 302,
    kPartnerEditedProject = 303,
    kPartnerEditedSaved = 304,
    kPartnerRangeFile = 308,
    kPartnerMultiTrack = 309,
    kPartnerEdl = 310,
    kPartnerBurnerFiles = 502,
    kPartnerBurnerQuery = 503,
    kPartnerBurnerReady = 504,
    kPartnerRestartHandOver = 616,
    kPartnerQueueUpdater = 620,
};

// What the commands ask of the rest of the program. The defaults: the main
// window is the application's; the parts that are not built here (reloading
// a file edited outside, the disc burner's mark) say so in the log and do
// nothing; the two imports run the program's own; the restart program's
// announcement and hand-over go to the online side's restart services
// (app/online/restart_hand_over.h).
class IPartnerCommandServices {
public:
    virtual ~IPartnerCommandServices() = default;
    virtual HWND MainWindow();
    // Whether the start-up has passed its last step.
    virtual bool IsApplicationRunning();
    virtual void ReloadExternallyEditedFile(const std::string& name, bool finished);
    virtual void ReloadExternallyEditedProjectFile(const std::string& name);
    // Into the current project; true when imported.
    virtual bool ImportMultiTrackDescription(const std::string& name);
    virtual bool ImportEdlFile(const std::string& name);
    virtual void SetBurnerReadyMark();
    // Command 616: the program's path and queued entries go to the restart
    // program's window and the program closes; false when nothing was handed over.
    virtual bool HandOverToRestartProgram(HWND window);
    // A window that entered: a pending restart is announced to it.
    virtual void NotifyRestartProgramPartner(HWND window);
    virtual void CloseNewProjectDialog();
    // The settings of section "Sync".
    virtual double SyncFactor();
    virtual int32_t SyncFlags();
};

struct Partner {
    HWND window = nullptr;
    int32_t kind = 0;  // what the partner's open message said it is
};

class PartnerMessaging {
public:
    explicit PartnerMessaging(IPartnerCommandServices& services);
    ~PartnerMessaging();

    // Registers the messages, reads the settings, keeps the main window and
    // posts the open message to every top-level window.
    void Start();
    // Posts the close message to every top-level window.
    void End();

    // The main window's handlers of the three messages; their answers.
    LRESULT OnOpen(WPARAM kind, LPARAM window);
    LRESULT OnClose(WPARAM unused, LPARAM window);
    LRESULT OnSync(WPARAM code, LPARAM argument);

    // The head of the commands kept back during the start: with `take` false
    // only whether one waits; with `take` it is copied into `out` and
    // removed. A null `out` with `take` answers false and takes nothing.
    bool TakeQueued(MSG* out, bool take);

    // Position in milliseconds, divided by the sync factor; not sent when a
    // command came in since the last position (so a partner's own position
    // is not echoed back).
    void SendPosition(int32_t milliseconds);
    // The start of the project's range, in milliseconds at its sample rate.
    void SendRangeStart(const ProjektInfo* project);
    // A file name in an atom that stays until the next file is sent.
    void SendFile(WPARAM code, const std::string& name);
    void SendQuery();
    void FocusFirstPartner();

    size_t PartnerCount() const { return partners_.size(); }
    const std::vector<Partner>& Partners() const { return partners_; }
    bool MessagingOn() const { return (flags_ & kSyncMessagingOff) == 0; }
    double Factor() const { return factor_; }
    UINT OpenMessage() const { return open_; }
    UINT CloseMessage() const { return close_; }
    UINT SyncMessage() const { return sync_; }
    ATOM OutgoingAtom() const { return outgoing_; }
    // The longest wait of one send (kPartnerSendTimeoutMs unless told).
    void SetSendTimeout(UINT ms) { timeoutMs_ = ms; }

private:
    // Sends to every partner in table order; the ones that do not answer are dropped.
    void SendToPartners(WPARAM code, LPARAM argument);
    bool SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Drop(HWND window, const char* why);
    LRESULT ImportFileCommand(WPARAM code, const std::string& name, LPARAM atom);

    IPartnerCommandServices& services_;
    UINT open_ = 0, close_ = 0, sync_ = 0;
    WORD outgoingMessage_ = 0;
    HWND own_ = nullptr;
    bool received_ = false;
    std::vector<Partner> partners_;
    ATOM outgoing_ = 0;
    double factor_ = 1.0;
    int32_t flags_ = 0;
    std::deque<MSG> queue_;
    // The atoms the kept-back commands hold, one entry per command: the same
    // name kept twice is one atom with two references.
    std::multiset<ATOM> queuedAtoms_;
    // The atoms of the commands taken from the queue and not yet come again.
    std::multiset<ATOM> replayedAtoms_;
    UINT timeoutMs_ = kPartnerSendTimeoutMs;
};

// The program's one partner messaging, on the default services.
PartnerMessaging& ProgramPartners();
// Joins it to the start-up's seam (announce, close, the kept-back commands)
// and to the main window's handlers of the three messages; false undoes it.
void InstallPartnerMessaging(bool install);

}  // namespace partners

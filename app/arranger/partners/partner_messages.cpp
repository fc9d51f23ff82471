/*
 * Links the program with partner programs through registered window messages, with file names
 * travelling as global atoms. Start registers the messages and announces the main window, OnOpen
 * fills the partner table, and commands go to the partners in it; one that fails to answer is
 * dropped. OnSync turns incoming codes into calls on the command services. An import that arrives
 * before the application runs is queued with an atom reference of its own, and the start services
 * take it out later for replay. Start must come before any sending, since it sets the message
 * numbers.
 */
#include "app/arranger/partners/partner_messages.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "app/arranger/arranger_start_services.h"
#include "app/frame/main_frame_messages.h"
#include "app/online/restart_hand_over.h"
#include "app/shell/program_settings_file.h"
#include "app/shell/wem4_app.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "model/arrangement/project_info.h"
#include "model/edl/edl_commands.h"
#include "model/import/multitrack_import.h"
#include "model/timecode/time_units.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/ui/broadcast.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace partners {
namespace {

void NotBuilt(const char* what, const std::string& name) {
    TraceLine("Partner programs: %s is not available in this build; \"%s\" is left as it is\n", what, name.c_str());
}

HWND WindowOf(LPARAM value) { return reinterpret_cast<HWND>(value); }
LPARAM ValueOf(HWND window) { return reinterpret_cast<LPARAM>(window); }

// The whole name the atom holds; false when the table does not hold it.
bool ReadAtom(LPARAM argument, std::string* name) {
    // An atom is a 16-bit value and 0 is none, so anything outside 1 to 0xFFFF is turned away
    // before the cast could cut it down to some other atom.
    if (argument <= 0 || argument > 0xFFFF) return false;
    return plat::ui::GlobalAtomName(static_cast<ATOM>(argument), name) && !name->empty();
}

}  // namespace

// --- the default services ------------------------------------------------------------

HWND IPartnerCommandServices::MainWindow() {
    // Null while there is no main window; Start keeps whatever this returns as own_.
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

bool IPartnerCommandServices::IsApplicationRunning() {
    // The cast gives null for a missing application object as well as for one of another class,
    // and both count as not running. States beyond the running one still count as running.
    // ImportFileCommand uses this to choose between importing and queueing.
    const auto* app = dynamic_cast<CWem4App*>(AfxGetApp());
    return app != nullptr && app->State() >= kApplicationStateRunning;
}

void IPartnerCommandServices::ReloadExternallyEditedFile(const std::string& name, bool) {
    NotBuilt("reloading a file edited in a partner program", name);
}
void IPartnerCommandServices::ReloadExternallyEditedProjectFile(const std::string& name) {
    NotBuilt("reloading a project edited in a partner program", name);
}
bool IPartnerCommandServices::ImportMultiTrackDescription(const std::string& name) {
    return ::ImportMultiTrackDescription(name.c_str(), 0);
}
// The leading :: is needed: without it the name would find this method again and call itself
// without end.
bool IPartnerCommandServices::ImportEdlFile(const std::string& name) { return ::ImportEdlFile(name) != nullptr; }
void IPartnerCommandServices::SetBurnerReadyMark() { NotBuilt("the disc burner's hand-off", ""); }
bool IPartnerCommandServices::HandOverToRestartProgram(HWND window) {
    return RestartHandOverServices().HandOverToRestartProgram(window);
}
void IPartnerCommandServices::NotifyRestartProgramPartner(HWND window) {
    RestartHandOverServices().NotifyRestartProgramPartner(window);
}
void IPartnerCommandServices::CloseNewProjectDialog() {}             // the new project dialog is not built

// Reads the leading number and ignores what follows it, with a point as the decimal sign in any
// locale: "1.5x" gives 1.5, "1,5" gives 1. Text that does not start with a number gives 0, and so
// do "inf" and "nan", which from_chars accepts and isfinite turns away. Start takes 0 as "no
// factor".
double IPartnerCommandServices::SyncFactor() {
    const std::string text = AppServices().GetIniText(kSyncSection, "SyncFX", "0");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc{} && std::isfinite(value) ? value : 0;
}
int32_t IPartnerCommandServices::SyncFlags() { return AppServices().GetIniInt(kSyncSection, "SyncFlags", 0); }

// --- the messaging ---------------------------------------------------------------------

PartnerMessaging::PartnerMessaging(IPartnerCommandServices& services) : services_(services) {}

// Each atom held here stands for one reference in the global table, which outlives this object, so
// each is given back.
PartnerMessaging::~PartnerMessaging() {
    if (outgoing_ != 0) GlobalDeleteAtom(outgoing_);
    for (const ATOM atom : queuedAtoms_) GlobalDeleteAtom(atom);
    for (const ATOM atom : replayedAtoms_) GlobalDeleteAtom(atom);
}

void PartnerMessaging::Start() {
    // A start begins with no partner and nothing kept back.
    partners_.clear();
    queue_.clear();
    // The references go back before the set is cleared; afterwards nothing would remember which
    // atoms to release.
    for (const ATOM atom : queuedAtoms_) GlobalDeleteAtom(atom);
    queuedAtoms_.clear();
    for (const ATOM atom : replayedAtoms_) GlobalDeleteAtom(atom);
    replayedAtoms_.clear();
    received_ = false;
    factor_ = services_.SyncFactor();
    // SendPosition divides by the factor, so a missing or unreadable setting becomes 1.0 and
    // leaves positions unscaled.
    if (factor_ == 0) factor_ = 1.0;
    flags_ = services_.SyncFlags();
    open_ = RegisterWindowMessage("CmOpenMessage");
    close_ = RegisterWindowMessage("CmCloseMessage");
    sync_ = RegisterWindowMessage("CmSyncMessage");
    own_ = services_.MainWindow();
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        TraceLine("Partner programs: none run on this system; the program's own windows hear its messages\n");
    // The program's own window is among those that may hear this, which is why OnOpen compares the
    // sender with own_. The handle in lParam is the address a partner answers to.
    plat::ui::PostToTopLevelWindows(open_, 0, ValueOf(own_));
    // Registered messages lie between 0xC000 and 0xFFFF, so the cut to 16 bits loses nothing.
    outgoingMessage_ = static_cast<WORD>(sync_ & 0xFFFF);
}

void PartnerMessaging::End() {
    // Skipped when no close message was registered. Partners take the handle in lParam as the one
    // to forget.
    if (close_ != 0) plat::ui::PostToTopLevelWindows(close_, 0, ValueOf(own_));
}

// Enters a window in the partner table and answers with this program's own open message. A known
// window returns early, which ends the exchange of greetings between two programs. The program's
// own window is not entered, but the restart program's services are still told of it.
LRESULT PartnerMessaging::OnOpen(WPARAM kind, LPARAM value) {
    const HWND window = WindowOf(value);
    if (window == nullptr) return 1;
    if (window != own_) {
        const auto known = std::find_if(partners_.begin(), partners_.end(),
                                        [window](const Partner& p) { return p.window == window; });
        if (known != partners_.end()) return 1;
        // The limit is tested only for a window not yet known, so a full table still accepts a
        // repeated greeting from a partner it holds.
        if (partners_.size() >= kMaxPartners) {
            TraceLine("Partner programs: an eleventh partner is refused (the table holds %zu)\n", kMaxPartners);
            return 1;
        }
        partners_.push_back(Partner{window, static_cast<int32_t>(kind)});
        outgoingMessage_ = static_cast<WORD>(sync_ & 0xFFFF);
        // The new partner enters this program in turn (its answer finds it known).
        SendWithin(window, open_, 0, ValueOf(own_));
    }
    services_.NotifyRestartProgramPartner(window);
    return 1;
}

LRESULT PartnerMessaging::OnClose(WPARAM, LPARAM value) {
    const HWND window = WindowOf(value);
    const auto it =
        std::find_if(partners_.begin(), partners_.end(), [window](const Partner& p) { return p.window == window; });
    // A window that is not in the table is ignored, for instance one that Drop has already
    // removed.
    if (it != partners_.end()) partners_.erase(it);
    return 1;
}

LRESULT PartnerMessaging::OnSync(WPARAM code, LPARAM argument) {
    if (!MessagingOn()) return 0;
    // Set for any code, even one the switch does not know; it makes SendPosition hold back its
    // next position.
    received_ = true;
    std::string name;
    switch (code) {
        case kPartnerEditedFinished:
        case kPartnerEditedSaved:
            if (ReadAtom(argument, &name)) services_.ReloadExternallyEditedFile(name, code == kPartnerEditedFinished);
            return 1;
        case kPartnerEditedProject:
            if (ReadAtom(argument, &name)) services_.ReloadExternallyEditedProjectFile(name);
            return 1;
        case kPartnerMultiTrack:
        case kPartnerEdl:
            // Reading copies the name out of the atom, so ImportFileCommand may release the atom
            // and still use the name.
            if (!ReadAtom(argument, &name)) return 1;
            return ImportFileCommand(code, name, argument);
        case kPartnerBurnerReady: services_.SetBurnerReadyMark(); return 1;
        // 1 only when the data went to the restart program: a request that
        // found nothing to hand over is no hand-over.
        case kPartnerRestartHandOver: return services_.HandOverToRestartProgram(WindowOf(argument)) ? 1 : 0;
        case kPartnerQueueUpdater:
            if (own_ != nullptr) SendMessage(own_, kFrameMsgStartUpdater, 0, 0);
            return 1;
        default: return 1;
    }
}

// Runs an import command, or keeps it for later while the application is still starting. A return
// of 0 covers a queued command as well as a failed one.
LRESULT PartnerMessaging::ImportFileCommand(WPARAM code, const std::string& name, LPARAM argument) {
    // A command this program kept back comes again once it runs, taken from
    // the queue: its atom is this program's, and goes with it. A partner's
    // command of the same name meanwhile is the partner's atom and leaves
    // the kept one's reference alone.
    const auto ours = replayedAtoms_.find(static_cast<ATOM>(argument));
    if (ours != replayedAtoms_.end() && services_.IsApplicationRunning()) {
        replayedAtoms_.erase(ours);
        GlobalDeleteAtom(static_cast<ATOM>(argument));
    } else if (!services_.IsApplicationRunning()) {
        // The sender may delete its atom once this call returns, so the name is added again. For a
        // name already in the table this gives the same atom with one more reference, and that
        // reference keeps the name alive until the replay.
        const ATOM kept = GlobalAddAtom(name.c_str());
        if (kept == 0) return 0;
        queuedAtoms_.insert(kept);
        queue_.push_back(MSG{own_, sync_, code, static_cast<LPARAM>(kept), 0, POINT{0, 0}});
        services_.CloseNewProjectDialog();
        return 0;
    }
    if (code == kPartnerMultiTrack) return services_.ImportMultiTrackDescription(name) ? 1 : 0;
    // For an edit list, 1 means that the extension was accepted; the result of the import itself
    // is not reported.
    if (!HasExtension(name.c_str(), ".EDL")) return 0;
    services_.ImportEdlFile(name);
    return 1;
}

// With take false this only tells whether a command waits, and out is left alone. With take true
// the oldest command is moved to out; a null out returns false and leaves the queue as it was.
bool PartnerMessaging::TakeQueued(MSG* out, bool take) {
    if (queue_.empty()) return false;
    if (!take) return true;
    if (out == nullptr) return false;
    *out = queue_.front();
    queue_.pop_front();
    // The kept reference now waits for the command's replay.
    const auto kept = queuedAtoms_.find(static_cast<ATOM>(out->lParam));
    // Moving the atom to the replayed set lets ImportFileCommand recognise the command by its
    // lParam and release the reference then. Releasing it here could empty the atom before the
    // name is read.
    if (kept != queuedAtoms_.end()) {
        queuedAtoms_.erase(kept);
        replayedAtoms_.insert(static_cast<ATOM>(out->lParam));
    }
    if (queue_.empty()) queue_.shrink_to_fit();
    return true;
}

void PartnerMessaging::SendPosition(int32_t milliseconds) {
    if (!MessagingOn()) return;
    // Scales by division and drops the fraction: 1000 ms with a factor of 1.5 is sent as 666.
    double value = factor_ != 0 ? std::trunc(milliseconds / factor_) : milliseconds;
    // A factor below 1 can leave the 32-bit range: 2000000000 at 0.5 gives 4000000000, which is
    // held at 2147483647. The clamp must precede the cast, which is undefined for values out of
    // range.
    value = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
    // After an incoming message one position is swallowed, so a move that a partner caused is not
    // sent straight back. The flag is then cleared and the following position goes out.
    if (!received_) SendToPartners(kPartnerPosition, static_cast<LPARAM>(static_cast<int32_t>(value)));
    received_ = false;
}

void PartnerMessaging::SendRangeStart(const ProjektInfo* project) {
    if (project == nullptr) return;
    const double ms = std::trunc(SamplesToMilliseconds(project, project->pi_RangeInfo.ri_Left));
    // Clamped here too, because the conversion to int32_t happens before SendPosition can apply
    // its own limit.
    SendPosition(static_cast<int32_t>(std::clamp(ms, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                                 static_cast<double>(std::numeric_limits<int32_t>::max()))));
}

void PartnerMessaging::SendFile(WPARAM code, const std::string& name) {
    if (!MessagingOn()) return;
    // The atom of the last file sent is held until the next SendFile or the destructor, so
    // partners can still read it after the send returns. An empty name only releases it.
    if (outgoing_ != 0) GlobalDeleteAtom(outgoing_);
    outgoing_ = name.empty() ? 0 : GlobalAddAtom(name.c_str());
    if (outgoing_ == 0 || partners_.empty()) return;
    SendToPartners(code, static_cast<LPARAM>(outgoing_));
}

void PartnerMessaging::SendQuery() {
    if (MessagingOn() && !partners_.empty()) SendToPartners(kPartnerBurnerQuery, 0);
}

void PartnerMessaging::FocusFirstPartner() {
    // The front entry is the partner that entered earliest among those still in the table, since
    // OnOpen appends.
    if (partners_.empty() || partners_.front().window == nullptr) return;
    const HWND first = partners_.front().window;
    // Focus moves only between windows of one thread here.
    if (GetWindowThreadProcessId(first, nullptr) == plat::ui::CurrentThreadId())
        SetFocus(first);
    else
        TraceLine("Partner programs: the first partner's window is another thread's; the focus stays\n");
}

void PartnerMessaging::SendToPartners(WPARAM code, LPARAM argument) {
    // A copy: a partner that does not answer leaves the table meanwhile, and
    // a partner's answer may send commands back.
    const std::vector<Partner> now = partners_;
    for (const Partner& p : now)
        if (p.window != nullptr) SendWithin(p.window, outgoingMessage_, code, argument);
}

// Waits at most timeoutMs_ for the answer. Other windows' messages can be handled during the wait,
// so partners_ may have changed on return; callers must not keep iterators or references into it
// across this call.
bool PartnerMessaging::SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (SendMessageTimeout(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs_,
                           &result) != 0)
        return true;
    // The last error is read while the arguments are evaluated, before the logging in Drop could
    // overwrite it.
    Drop(window, plat::GetLastError() == ERROR_TIMEOUT ? "did not answer in time" : "is gone");
    return false;
}

void PartnerMessaging::Drop(HWND window, const char* why) {
    const auto it =
        std::find_if(partners_.begin(), partners_.end(), [window](const Partner& p) { return p.window == window; });
    // The partner may have closed and been removed by OnClose during the wait; then there is
    // nothing to log or erase.
    if (it == partners_.end()) return;
    TraceLine("Partner programs: a partner %s; it leaves the table\n", why);
    partners_.erase(it);
}

// --- the program's one -------------------------------------------------------------------

namespace {

IPartnerCommandServices g_defaultServices;

// Ties the arranger's start and end to Start and End, and hands out the commands queued in
// between, one for each call.
class PartnerStartServices final : public IArrangerStartServices {
public:
    void AnnounceProgramOpen(HWND) override { ProgramPartners().Start(); }
    void AnnounceProgramClose() override { ProgramPartners().End(); }
    bool TakeDeferredMessage(DeferredMessage& message) override {
        MSG m{};
        if (!ProgramPartners().TakeQueued(&m, true)) return false;
        // Only the window, the message and its two parameters are carried over; lParam has to stay
        // unchanged, as it is the atom by which the replay is recognised.
        message = DeferredMessage{m.hwnd, m.message, m.wParam, m.lParam};
        return true;
    }
};
PartnerStartServices g_startServices;

LRESULT OnProgramLinkMessage(ProgramLinkMessage which, WPARAM wParam, LPARAM lParam) {
    PartnerMessaging& p = ProgramPartners();
    switch (which) {
        case ProgramLinkMessage::Open: return p.OnOpen(wParam, lParam);
        case ProgramLinkMessage::Close: return p.OnClose(wParam, lParam);
        case ProgramLinkMessage::Sync: return p.OnSync(wParam, lParam);
    }
    return 0;
}

}  // namespace

PartnerMessaging& ProgramPartners() {
    // Allocated on first use and not deleted, so it stays usable for code that runs during static
    // destruction.
    static PartnerMessaging* messaging = new PartnerMessaging(g_defaultServices);  // lives until exit
    return *messaging;
}

// Both hooks change together: the start services announce the program and release queued commands,
// and the link handler receives the messages. With false, null is passed to both.
void InstallPartnerMessaging(bool install) {
    SetArrangerStartServices(install ? &g_startServices : nullptr);
    SetProgramLinkHandler(install ? &OnProgramLinkMessage : nullptr);
}

}  // namespace partners

// Partner messages between windows of one process, each window standing for
// a program of the family with its own partner messaging: the open
// broadcasts make the two enter each other once, file names cross in atoms
// and are imported exactly as sent, positions go by the sync factor, the
// close takes a partner out. The table holds ten; a partner that does not
// answer in time, or whose window went, is dropped; commands of the start
// wait until the program runs; the settings of section "Sync" come through
// the program's settings file.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/partners/partner_messages.h"
#include "app/online/restart_hand_over.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"
#include "model/arrangement/project_info.h"
#include "platform/base/event.h"
#include "platform/ui/global_atoms.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace partner_messages_test {

using namespace partners;

// What a program's commands did.
struct Recorder : IPartnerCommandServices {
    HWND MainWindow() override { return window; }
    bool IsApplicationRunning() override { return running; }
    void ReloadExternallyEditedFile(const std::string& name, bool finished) override {
        reloads.push_back(name + (finished ? " finished" : " saved"));
    }
    bool ImportMultiTrackDescription(const std::string& name) override {
        imports.push_back("multi " + name);
        return true;
    }
    bool ImportEdlFile(const std::string& name) override {
        imports.push_back("edl " + name);
        return true;
    }
    void NotifyRestartProgramPartner(HWND w) override { notified.push_back(w); }
    void CloseNewProjectDialog() override { ++dialogClosed; }

    HWND window = nullptr;
    bool running = true;
    std::vector<std::string> reloads, imports;
    std::vector<HWND> notified;
    int dialogClosed = 0;
};

// A program: its main window routes the three messages to its messaging and
// counts what it hears.
struct Program {
    Program() : messaging(services) {
        window = CreateWindowEx(0, "PartnerTestProgram", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        services.window = window;
        Programs()[window] = this;
    }
    ~Program() {
        Programs().erase(window);
        DestroyWindow(window);
    }
    static std::map<HWND, Program*>& Programs() {
        static std::map<HWND, Program*> programs;
        return programs;
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        static const UINT open = RegisterWindowMessage("CmOpenMessage");
        static const UINT close = RegisterWindowMessage("CmCloseMessage");
        static const UINT sync = RegisterWindowMessage("CmSyncMessage");
        const auto it = Programs().find(hwnd);
        if (it != Programs().end()) {
            Program& p = *it->second;
            if (message == open) return ++p.opens, p.messaging.OnOpen(wParam, lParam);
            if (message == close) return p.messaging.OnClose(wParam, lParam);
            if (message == sync) {
                p.syncs.emplace_back(wParam, lParam);
                return p.messaging.OnSync(wParam, lParam);
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    Recorder services;
    PartnerMessaging messaging;
    HWND window = nullptr;
    int opens = 0;
    std::vector<std::pair<WPARAM, LPARAM>> syncs;
};

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0xC000, 0xFFFF, PM_REMOVE)) DispatchMessage(&m);
}

// A window that only counts and answers 1: a partner that is no program of ours.
std::map<HWND, int> g_answers;
LRESULT AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 0xC000) {
        ++g_answers[hwnd];
        return 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PartnerMessages : public config_test::ConfigEnvironment {
protected:
    PartnerMessages() {
        plat::ui::RegisterWindowClass("PartnerTestProgram", 0, &Program::Proc);
        plat::ui::RegisterWindowClass("PartnerTestAnswering", 0, &AnsweringProc);
        g_answers.clear();
        // The settings file's copy outlives a test: each starts from the defaults.
        AppServices().WriteIniText(kSyncSection, "SyncFX", "0", nullptr);
        AppServices().WriteIniInt(kSyncSection, "SyncFlags", 0, nullptr);
    }
    static HWND Answering() {
        return CreateWindowEx(0, "PartnerTestAnswering", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    }
    config_test::OwnConfigManager config;
};

TEST_F(PartnerMessages, TwoProgramsExchangeOpenSyncAndClose) {
    AppServices().WriteIniText(kSyncSection, "SyncFX", "2.0", nullptr);
    Program a;
    a.messaging.Start();
    Pump();
    EXPECT_EQ(a.messaging.PartnerCount(), 0u);  // its own open came back: no entry
    EXPECT_EQ(a.services.notified, std::vector<HWND>{a.window});
    // The second program starts after the first.
    auto second = std::make_unique<Program>();
    Program& b = *second;
    b.messaging.Start();
    Pump();
    // A entered B and answered; B entered A; nothing more.
    ASSERT_EQ(a.messaging.PartnerCount(), 1u);
    ASSERT_EQ(b.messaging.PartnerCount(), 1u);
    EXPECT_EQ(a.messaging.Partners()[0].window, b.window);
    EXPECT_EQ(b.messaging.Partners()[0].window, a.window);
    EXPECT_EQ(a.opens, 3);  // its own, B's broadcast, B's answer
    EXPECT_EQ(b.opens, 2);  // its own, A's answer
    EXPECT_EQ(a.messaging.Factor(), 2.0);

    // A file name of 300 characters crosses whole; the EDL of a lower-case
    // extension is imported, the atom stays A's until its next file.
    std::string edl = "/home/user/Schnitt/";
    edl.resize(296, 'x');
    edl += ".edl";
    a.messaging.SendFile(kPartnerEdl, edl);
    ASSERT_EQ(b.services.imports, std::vector<std::string>{"edl " + edl});
    const ATOM sent = a.messaging.OutgoingAtom();
    EXPECT_EQ(plat::ui::GlobalAtomCount(sent), 1u);
    a.messaging.SendFile(kPartnerEdl, "/tmp/notes.txt");  // another extension: nothing imported
    EXPECT_EQ(b.services.imports.size(), 1u);
    EXPECT_EQ(plat::ui::GlobalAtomCount(sent), 0u);
    EXPECT_EQ(b.syncs.back().second, static_cast<LPARAM>(a.messaging.OutgoingAtom()));

    // B heard commands, so its first position is not sent; the next goes by
    // its factor (1001 ms as 500). A, having heard that, does not echo its
    // first position back either.
    AppServices().WriteIniText(kSyncSection, "SyncFX", "0", nullptr);
    b.messaging.SendPosition(1000);
    EXPECT_TRUE(a.syncs.empty());
    b.messaging.SendPosition(1001);
    ASSERT_FALSE(a.syncs.empty());
    EXPECT_EQ(a.syncs.back(), (std::pair<WPARAM, LPARAM>{kPartnerPosition, 500}));
    const size_t heard = b.syncs.size();
    a.messaging.SendPosition(1000);
    EXPECT_EQ(b.syncs.size(), heard);
    a.messaging.SendPosition(1000);  // the factor of the settings both programs read
    ASSERT_EQ(b.syncs.size(), heard + 1);
    EXPECT_EQ(b.syncs.back(), (std::pair<WPARAM, LPARAM>{kPartnerPosition, 500}));

    // A project's range start at 48 kHz: 72,000 samples are 1,500 ms, sent as 750.
    auto project = std::make_unique<ProjektInfo>();
    project->pi_Periods = 48000;
    project->pi_RangeInfo.ri_Left = 72000;
    a.messaging.SendRangeStart(project.get());
    EXPECT_EQ(b.syncs.back(), (std::pair<WPARAM, LPARAM>{kPartnerPosition, 750}));
    a.messaging.SendQuery();
    EXPECT_EQ(b.syncs.back(), (std::pair<WPARAM, LPARAM>{kPartnerBurnerQuery, 0}));

    a.messaging.End();
    Pump();
    EXPECT_EQ(b.messaging.PartnerCount(), 0u);
}

TEST_F(PartnerMessages, TheTableHoldsTenInOrderAndRefusesAnEleventh) {
    Program p;
    p.messaging.Start();
    Pump();
    const UINT open = p.messaging.OpenMessage();
    std::vector<HWND> others;
    for (int i = 0; i < 11; ++i) {
        others.push_back(Answering());
        EXPECT_EQ(SendMessage(p.window, open, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(others.back())), 1);
    }
    ASSERT_EQ(p.messaging.PartnerCount(), kMaxPartners);
    for (size_t i = 0; i < kMaxPartners; ++i) {
        EXPECT_EQ(p.messaging.Partners()[i].window, others[i]);
        EXPECT_EQ(p.messaging.Partners()[i].kind, static_cast<int32_t>(i));
        EXPECT_EQ(g_answers[others[i]], 1) << "answered with its own open";
    }
    EXPECT_EQ(g_answers[others[10]], 0) << "the eleventh is neither entered nor answered";
    // A second announcement gets no answer; a null window is ignored.
    EXPECT_EQ(SendMessage(p.window, open, 7, reinterpret_cast<LPARAM>(others[3])), 1);
    EXPECT_EQ(g_answers[others[3]], 1);
    EXPECT_EQ(SendMessage(p.window, open, 7, 0), 1);
    EXPECT_EQ(p.messaging.PartnerCount(), kMaxPartners);

    // Closing the first keeps the others in order with their kinds; an unknown close changes nothing.
    p.messaging.OnClose(0, reinterpret_cast<LPARAM>(others[0]));
    p.messaging.OnClose(0, reinterpret_cast<LPARAM>(others[10]));
    ASSERT_EQ(p.messaging.PartnerCount(), kMaxPartners - 1);
    EXPECT_EQ(p.messaging.Partners()[0].window, others[1]);
    EXPECT_EQ(p.messaging.Partners()[0].kind, 1);
    EXPECT_EQ(p.messaging.Partners()[1].kind, 2);
    for (HWND w : others) DestroyWindow(w);
}

TEST_F(PartnerMessages, APartnerThatDoesNotAnswerOrHasGoneIsDropped) {
    Program p;
    p.messaging.Start();
    p.messaging.SetSendTimeout(100);
    Pump();
    const HWND gone = Answering();
    const HWND answering = Answering();
    // A partner on a thread that answers its open, then stops looking at its queue.
    plat::Event made(true, false), answered(true, false), hanging(true, false), release(true, false);
    HWND stuck = nullptr;
    std::thread t([&] {
        stuck = Answering();
        made.Set();
        plat::ui::WaitDispatchingMessages(answered, 20000);  // takes the open answer
        hanging.Set();
        release.Wait(20000);  // then looks at no message
        DestroyWindow(stuck);
    });
    ASSERT_TRUE(made.Wait(20000));
    for (HWND w : {gone, stuck, answering})
        SendMessage(p.window, p.messaging.OpenMessage(), 0, reinterpret_cast<LPARAM>(w));
    answered.Set();
    ASSERT_TRUE(hanging.Wait(20000));
    ASSERT_EQ(p.messaging.PartnerCount(), 3u);
    DestroyWindow(gone);  // without a close message
    const int before = g_answers[answering];
    p.messaging.SendFile(kPartnerRangeFile, "/tmp/range.wav");
    EXPECT_EQ(g_answers[answering], before + 1) << "the others still hear it";
    ASSERT_EQ(p.messaging.PartnerCount(), 1u);
    EXPECT_EQ(p.messaging.Partners()[0].window, answering);
    release.Set();
    t.join();
    DestroyWindow(answering);
}

TEST_F(PartnerMessages, CommandsOfTheStartWaitUntilTheProgramRuns) {
    Program p;
    p.services.running = false;
    p.messaging.Start();
    Pump();
    // The sender's atom goes after the send; the kept command holds its own.
    const ATOM sent = GlobalAddAtom("/home/user/Takes/Band.txt");
    EXPECT_EQ(p.messaging.OnSync(kPartnerMultiTrack, sent), 0);
    EXPECT_EQ(GlobalDeleteAtom(sent), 0);
    EXPECT_EQ(p.services.dialogClosed, 1);
    EXPECT_TRUE(p.messaging.TakeQueued(nullptr, false));  // a look changes nothing
    EXPECT_FALSE(p.messaging.TakeQueued(nullptr, true));
    EXPECT_TRUE(p.services.imports.empty());

    p.services.running = true;
    MSG kept{};
    ASSERT_TRUE(p.messaging.TakeQueued(&kept, true));
    EXPECT_FALSE(p.messaging.TakeQueued(nullptr, false));
    EXPECT_EQ(kept.hwnd, p.window);
    EXPECT_EQ(kept.message, p.messaging.SyncMessage());
    EXPECT_EQ(kept.wParam, kPartnerMultiTrack);
    // As the start sends it once the program runs.
    EXPECT_EQ(SendMessage(kept.hwnd, kept.message, kept.wParam, kept.lParam), 1);
    EXPECT_EQ(p.services.imports, std::vector<std::string>{"multi /home/user/Takes/Band.txt"});
    EXPECT_EQ(plat::ui::GlobalAtomCount(static_cast<ATOM>(kept.lParam)), 0u) << "the kept atom went with it";
}

// The same file sent twice during the start is kept twice, each command
// holding its own reference to the one atom of that name: once both ran, or
// once a new start dropped them, the table holds nothing of it.
TEST_F(PartnerMessages, TheSameFileKeptTwiceDuringTheStartLeavesNoAtomBehind) {
    for (const bool replay : {true, false}) {
        SCOPED_TRACE(replay ? "replayed" : "dropped by a new start");
        Program p;
        p.services.running = false;
        p.messaging.Start();
        Pump();
        const std::string name = "/home/user/Schnitt/twice.edl";
        for (int i = 0; i < 2; ++i) {
            const ATOM sent = GlobalAddAtom(name.c_str());
            EXPECT_EQ(p.messaging.OnSync(kPartnerEdl, sent), 0);
            EXPECT_EQ(GlobalDeleteAtom(sent), 0);  // the sender's own reference
        }
        const ATOM kept = GlobalFindAtom(name.c_str());
        ASSERT_NE(kept, 0);
        EXPECT_EQ(plat::ui::GlobalAtomCount(kept), 2u);
        if (replay) {
            p.services.running = true;
            MSG m{};
            while (p.messaging.TakeQueued(&m, true)) SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
            EXPECT_EQ(p.services.imports, (std::vector<std::string>{"edl " + name, "edl " + name}));
        } else {
            p.messaging.Start();
            Pump();
        }
        EXPECT_EQ(plat::ui::GlobalAtomCount(kept), 0u);
    }
}

// A partner's command of the same file once the program runs, before the
// kept command came again, uses the partner's atom: the kept command still
// finds its name, and both are imported.
TEST_F(PartnerMessages, APartnersCommandOfAKeptFileLeavesTheKeptReferenceAlone) {
    Program p;
    p.services.running = false;
    p.messaging.Start();
    Pump();
    const std::string name = "/home/user/Schnitt/both.edl";
    const ATOM early = GlobalAddAtom(name.c_str());
    EXPECT_EQ(p.messaging.OnSync(kPartnerEdl, early), 0);
    EXPECT_EQ(GlobalDeleteAtom(early), 0);

    p.services.running = true;
    const ATOM late = GlobalAddAtom(name.c_str());
    EXPECT_EQ(p.messaging.OnSync(kPartnerEdl, late), 1);
    EXPECT_EQ(GlobalDeleteAtom(late), 0);  // the partner's own reference goes
    const ATOM kept = GlobalFindAtom(name.c_str());
    ASSERT_NE(kept, 0) << "the kept command's reference stays";
    EXPECT_EQ(plat::ui::GlobalAtomCount(kept), 1u);

    MSG m{};
    while (p.messaging.TakeQueued(&m, true)) SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
    EXPECT_EQ(p.services.imports, (std::vector<std::string>{"edl " + name, "edl " + name}));
    EXPECT_EQ(plat::ui::GlobalAtomCount(kept), 0u);
}

// The focus goes to the first partner only when its window is this thread's:
// another thread's window keeps its own focus state (nothing here joins two
// threads' input), and the call says so in the log.
TEST_F(PartnerMessages, TheFirstPartnerGetsTheFocusOnlyOnThisThread) {
    Program p;
    p.messaging.Start();
    Pump();
    plat::Event made(true, false), done(true, false);
    HWND foreign = nullptr;
    std::thread t([&] {
        foreign = Answering();
        made.Set();
        plat::ui::WaitDispatchingMessages(done, 20000);
        DestroyWindow(foreign);
    });
    ASSERT_TRUE(made.Wait(20000));
    const HWND local = Answering();
    SendMessage(p.window, p.messaging.OpenMessage(), 0, reinterpret_cast<LPARAM>(foreign));
    SendMessage(p.window, p.messaging.OpenMessage(), 0, reinterpret_cast<LPARAM>(local));
    ASSERT_EQ(p.messaging.PartnerCount(), 2u);
    for (HWND w : {p.window, local}) ShowWindow(w, SW_SHOWNORMAL);
    SetFocus(p.window);
    ASSERT_EQ(GetFocus(), p.window);
    p.messaging.FocusFirstPartner();
    EXPECT_EQ(GetFocus(), p.window) << "another thread's window is not focused from here";

    p.messaging.OnClose(0, reinterpret_cast<LPARAM>(foreign));
    p.messaging.FocusFirstPartner();
    EXPECT_EQ(GetFocus(), local);
    done.Set();
    t.join();
    DestroyWindow(local);
}

TEST_F(PartnerMessages, UnreadableNamesAndMessagingOffDoNothing) {
    Program p;
    p.messaging.Start();
    const ATOM notHeld = 0xFFFE;
    ASSERT_EQ(plat::ui::GlobalAtomCount(notHeld), 0u);
    for (WPARAM code : {kPartnerEditedFinished, kPartnerEditedProject, kPartnerEditedSaved, kPartnerMultiTrack,
                        kPartnerEdl}) {
        EXPECT_EQ(p.messaging.OnSync(code, notHeld), 1) << code;
        EXPECT_EQ(p.messaging.OnSync(code, 0), 1) << code;
    }
    EXPECT_TRUE(p.services.imports.empty());
    EXPECT_TRUE(p.services.reloads.empty());
    const ATOM edited = GlobalAddAtom("/home/user/Take 1.WAV");
    EXPECT_EQ(p.messaging.OnSync(kPartnerEditedSaved, edited), 1);
    EXPECT_EQ(p.services.reloads, std::vector<std::string>{"/home/user/Take 1.WAV saved"});
    EXPECT_EQ(p.messaging.OnSync(999, 0), 1);

    // Bit 0x400 of "SyncFlags": nothing in or out, partners still come and go.
    AppServices().WriteIniInt(kSyncSection, "SyncFlags", kSyncMessagingOff | 1, nullptr);
    Program off;
    off.messaging.Start();
    Pump();
    EXPECT_FALSE(off.messaging.MessagingOn());
    EXPECT_EQ(off.messaging.OnSync(kPartnerEditedSaved, edited), 0);
    EXPECT_TRUE(off.services.reloads.empty());
    ASSERT_EQ(off.messaging.PartnerCount(), 1u);  // the first program answered its open
    const size_t heard = p.syncs.size();
    off.messaging.SendPosition(40);
    off.messaging.SendFile(kPartnerRangeFile, "/tmp/a.wav");
    off.messaging.SendQuery();
    EXPECT_EQ(p.syncs.size(), heard);
    EXPECT_EQ(off.messaging.OutgoingAtom(), 0);
    off.messaging.End();
    Pump();
    EXPECT_EQ(p.messaging.PartnerCount(), 0u);
    EXPECT_EQ(GlobalDeleteAtom(edited), 0);
}

// Positions far beyond 32 bits after the sync factor reach the partner held
// at the edges (a float-to-int conversion out of range would give anything),
// and a second start begins with an empty table and nothing kept back.
TEST_F(PartnerMessages, PositionsAreHeldToThirtyTwoBitsAndARestartForgetsThePartners) {
    AppServices().WriteIniText(kSyncSection, "SyncFX", "0.001", nullptr);
    Program a;
    a.messaging.Start();
    Program b;
    b.messaging.Start();
    Pump();
    ASSERT_EQ(a.messaging.PartnerCount(), 1u);
    const std::vector<std::pair<int32_t, LPARAM>> cases = {
        {INT32_MAX, static_cast<LPARAM>(INT32_MAX)},
        {INT32_MIN, static_cast<LPARAM>(INT32_MIN)},
        {3, 3000},
    };
    for (const auto& [ms, heard] : cases) {
        a.messaging.SendPosition(ms);
        ASSERT_FALSE(b.syncs.empty()) << ms;
        EXPECT_EQ(b.syncs.back(), (std::pair<WPARAM, LPARAM>{kPartnerPosition, heard})) << ms;
    }

    b.services.running = false;
    const ATOM sent = GlobalAddAtom("/home/user/cut.edl");
    EXPECT_EQ(b.messaging.OnSync(kPartnerEdl, sent), 0);  // kept back during the start
    EXPECT_EQ(GlobalDeleteAtom(sent), 0);
    ASSERT_TRUE(b.messaging.TakeQueued(nullptr, false));
    const ATOM kept = GlobalFindAtom("/home/user/cut.edl");
    ASSERT_NE(kept, 0);
    ASSERT_EQ(b.messaging.PartnerCount(), 1u);
    b.messaging.Start();
    EXPECT_EQ(b.messaging.PartnerCount(), 0u);
    EXPECT_FALSE(b.messaging.TakeQueued(nullptr, false));
    EXPECT_EQ(plat::ui::GlobalAtomCount(kept), 0u) << "the kept command's atom went with it";
    Pump();
}

// The restart program's side: a window that enters is announced to the
// restart services, and command 616 answers 1 only when they handed the
// program over. Without a restart program nothing is handed over: 0.
struct RestartRecorder : IRestartHandOverServices {
    bool NotifyRestartProgramPartner(HWND w) override {
        notified.push_back(w);
        return true;
    }
    bool HandOverToRestartProgram(HWND w) override {
        handedTo.push_back(w);
        return handOver;
    }
    std::vector<HWND> notified, handedTo;
    bool handOver = true;
};

struct OwnWindowOnly : IPartnerCommandServices {
    HWND MainWindow() override { return window; }
    HWND window = nullptr;
};

TEST_F(PartnerMessages, TheRestartHandOverAnswersWhatTheRestartServicesDid) {
    OwnWindowOnly services;
    services.window = Answering();
    PartnerMessaging messaging(services);
    messaging.Start();
    const HWND restart = Answering();

    EXPECT_EQ(messaging.OnSync(kPartnerRestartHandOver, reinterpret_cast<LPARAM>(restart)), 0)
        << "no restart program: nothing handed over";

    RestartRecorder recorder;
    SetRestartHandOverServices(&recorder);
    EXPECT_EQ(messaging.OnOpen(7, reinterpret_cast<LPARAM>(restart)), 1);
    EXPECT_EQ(recorder.notified, std::vector<HWND>{restart});
    EXPECT_EQ(messaging.OnSync(kPartnerRestartHandOver, reinterpret_cast<LPARAM>(restart)), 1);
    recorder.handOver = false;
    EXPECT_EQ(messaging.OnSync(kPartnerRestartHandOver, reinterpret_cast<LPARAM>(restart)), 0);
    EXPECT_EQ(recorder.handedTo, (std::vector<HWND>{restart, restart}));
    SetRestartHandOverServices(nullptr);

    AppServices().WriteIniInt(kSyncSection, "SyncFlags", kSyncMessagingOff, nullptr);
    messaging.Start();
    SetRestartHandOverServices(&recorder);
    EXPECT_EQ(messaging.OnSync(kPartnerRestartHandOver, reinterpret_cast<LPARAM>(restart)), 0);
    EXPECT_EQ(recorder.handedTo.size(), 2u) << "messaging off: the command is refused";
    SetRestartHandOverServices(nullptr);
    DestroyWindow(restart);
    DestroyWindow(services.window);
    Pump();
}

}  // namespace partner_messages_test

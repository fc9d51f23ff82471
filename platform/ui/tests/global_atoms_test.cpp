// The global atom table (names of any length, counted references, exact
// names, a full table) and messages to all top-level windows (each once,
// never to child or message-only windows, a window that does not answer
// skipped after the time-out).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/ui/broadcast.h"
#include "platform/ui/global_atoms.h"
#include "platform/ui/window_tree.h"
#include "ui_test_support.h"

namespace global_atoms_test {

// Drives the global atom functions through their return values and plat::GetLastError, then the
// posting and sending of one message to top-level windows. The atom tests work on one shared
// table, so each deletes the references it added; the full-table test relies on that when it
// expects nearly every number to be free. The broadcast tests count WM_APP + 5 per window in
// g_heard, which CountingProc fills on the thread that handles the message and Heard reads under
// the same lock. Their second threads set an event once their window exists, and the test waits
// for it before broadcasting.
TEST(GlobalAtoms, ALongUtf8NameRoundTripsAndIsNeverCut) {
    // In UTF-8 the prefix is 19 bytes and each "ä-" adds 3, so 127 rounds land on exactly 400 and
    // the resize splits no character.
    std::string name = "/home/user/Vidéos/";
    while (name.size() < 400) name += "ä-";
    name.resize(400);
    const ATOM atom = GlobalAddAtom(name.c_str());
    ASSERT_GE(atom, 0xC000);
    std::vector<char> buffer(1024, 'x');
    EXPECT_EQ(GlobalGetAtomName(atom, buffer.data(), static_cast<int>(buffer.size())), 400u);
    EXPECT_EQ(std::string(buffer.data()), name);
    std::string whole;
    ASSERT_TRUE(plat::ui::GlobalAtomName(atom, &whole));
    EXPECT_EQ(whole, name);
    // One byte short of the terminator: nothing is copied, the caller hears why.
    std::vector<char> small(400, 'y');
    EXPECT_EQ(GlobalGetAtomName(atom, small.data(), 400), 0u);
    EXPECT_EQ(plat::GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[0], 'y');
    EXPECT_EQ(GlobalGetAtomName(atom, nullptr, 10), 0u);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
    // 0 means the delete succeeded; a refused one hands the atom back instead.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
}

// Two adds take the count to 2 and two deletes bring it down again; the name can be found until
// the second delete.
TEST(GlobalAtoms, AddFindAndDeleteKeepTheCount) {
    const ATOM a = GlobalAddAtom("take 1.wav");
    ASSERT_NE(a, 0);
    EXPECT_EQ(GlobalAddAtom("take 1.wav"), a);
    EXPECT_EQ(plat::ui::GlobalAtomCount(a), 2u);
    EXPECT_EQ(GlobalFindAtom("take 1.wav"), a);
    EXPECT_EQ(plat::ui::GlobalAtomCount(a), 2u);  // finding adds no reference
    // File names differing in case are different files: two atoms.
    const ATOM upper = GlobalAddAtom("TAKE 1.wav");
    EXPECT_NE(upper, a);
    EXPECT_EQ(GlobalDeleteAtom(upper), 0);

    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("take 1.wav"), a);  // one reference left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("take 1.wav"), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(plat::ui::GlobalAtomCount(a), 0u);
    char name[16];
    EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0u);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalDeleteAtom(a), a);  // no longer held: refused
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_HANDLE);

    // The cast gives both elements one type; with a bare nullptr beside "" the list's type could
    // not be deduced.
    for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(GlobalAddAtom(bad), 0);
        EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(GlobalFindAtom(bad), 0);
    }
}

TEST(GlobalAtoms, AFullTableRefusesUntilANumberIsFreed) {
    std::vector<ATOM> atoms;
    for (int i = 0;; ++i) {
        const ATOM atom = GlobalAddAtom(("full " + std::to_string(i)).c_str());
        if (atom == 0) break;
        atoms.push_back(atom);
        // Numbers run from 0xC000 to 0xFFFF, which is 0x4000 of them. The bound ends the loop if
        // the table never refuses a name.
        ASSERT_LT(atoms.size(), 0x4001u);
    }
    // Checked before any further atom call, so the error still belongs to the refused add.
    EXPECT_EQ(plat::GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_GT(atoms.size(), 0x3F00u);  // every number not held by another test
    // With the table full this is the only free number, so the next new name has to get it.
    const ATOM freed = atoms[atoms.size() / 2];
    EXPECT_EQ(GlobalDeleteAtom(freed), 0);
    EXPECT_EQ(GlobalAddAtom("one more"), freed);
    EXPECT_EQ(GlobalDeleteAtom(freed), 0);
    for (const ATOM atom : atoms)
        if (atom != freed) {
            // The freed number was already given back twice above; a further delete would be
            // refused and return the atom.
            EXPECT_EQ(GlobalDeleteAtom(atom), 0);
        }
}

// Each thread holds its own reference from add to delete, so the name must stay readable in
// between whatever the others do. The atom number is not compared between rounds, because the
// count may drop to zero and the name be added afresh.
TEST(GlobalAtoms, ThreadsAddingAndDeletingOneNameLeaveNothingBehind) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                const ATOM atom = GlobalAddAtom("shared.wav");
                ASSERT_NE(atom, 0);
                std::string name;
                ASSERT_TRUE(plat::ui::GlobalAtomName(atom, &name));
                ASSERT_EQ(name, "shared.wav");
                ASSERT_EQ(GlobalDeleteAtom(atom), 0);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(GlobalFindAtom("shared.wav"), 0);
}

// ---------------------------------------------------------------------------

std::mutex g_heardLock;
std::map<HWND, int> g_heard;  // WM_APP + 5 per window
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 5) {
        std::lock_guard lk(g_heardLock);
        ++g_heard[hwnd];
        return 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
// Looks up with find, so asking about a window that heard nothing gives 0 and adds no entry.
int Heard(HWND hwnd) {
    std::lock_guard lk(g_heardLock);
    const auto it = g_heard.find(hwnd);
    return it == g_heard.end() ? 0 : it->second;
}

class TopLevelBroadcast : public ::testing::Test {
protected:
    // The class must be registered before Make can create windows by its name. The counts are
    // global, so they are cleared for each test.
    void SetUp() override {
        plat::ui::RegisterWindowClass("BroadcastCounting", 0, CountingProc);
        std::lock_guard lk(g_heardLock);
        g_heard.clear();
    }
    static HWND Make(DWORD style, HWND parent) {
        return CreateWindowEx(0, "BroadcastCounting", "", style, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(TopLevelBroadcast, EachTopLevelWindowHearsItOnceAndNoOtherWindow) {
    const HWND first = Make(WS_POPUP, nullptr);
    // Neither popup has WS_VISIBLE, so the broadcast has to reach windows that are not shown.
    const HWND hidden = Make(WS_POPUP, nullptr);
    const HWND child = Make(WS_CHILD, first);
    const HWND messageOnly = plat::ui::CreateMessageWindow(CountingProc);
    // One on another thread, which runs its message loop.
    plat::Event made(true, false);
    // Both are written before made.Set() and read only after made.Wait(), which is what orders the
    // two threads.
    HWND other = nullptr;
    DWORD otherThread = 0;
    std::thread t([&] {
        other = Make(WS_POPUP, nullptr);
        otherThread = plat::ui::CurrentThreadId();
        made.Set();
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0) > 0) DispatchMessage(&message);
        DestroyWindow(other);
    });
    ASSERT_TRUE(made.Wait(kPatienceMs));

    // first, hidden and other make three; the lower bound leaves room for top-level windows made
    // elsewhere in the process.
    EXPECT_GE(plat::ui::PostToTopLevelWindows(WM_APP + 5, 0, 0), 3);
    // The posts to first and hidden lie in this thread's own queue, so nothing is counted for them
    // until it dispatches them here.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_APP + 5, WM_APP + 5, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_GE(plat::ui::SendToTopLevelWindows(WM_APP + 5, 0, 0, kPatienceMs), 3);
    // Each heard the post and the send (the other thread takes its post in its own time).
    for (int waited = 0; Heard(other) < 2 && waited < 2000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (HWND w : {first, hidden, other}) EXPECT_EQ(Heard(w), 2);
    EXPECT_EQ(Heard(child), 0);
    EXPECT_EQ(Heard(messageOnly), 0);
    // WM_QUIT makes GetMessage return 0, so the loop ends and the thread destroys its own window.
    // The join must come before the locals the lambda captured by reference go away.
    PostThreadMessage(otherThread, WM_QUIT, 0, 0);
    t.join();
    // The child goes before its parent, since destroying a parent window destroys its children
    // too.
    for (HWND w : {child, first, hidden, messageOnly}) DestroyWindow(w);
}

TEST_F(TopLevelBroadcast, AWindowWhoseThreadDoesNotAnswerIsSkippedAfterTheTimeOut) {
    const HWND mine = Make(WS_POPUP, nullptr);
    plat::Event made(true, false), release(true, false);
    HWND stuck = nullptr;
    std::thread t([&] {
        stuck = Make(WS_POPUP, nullptr);
        made.Set();
        release.Wait(kPatienceMs);  // looks at no message meanwhile
        DestroyWindow(stuck);
    });
    ASSERT_TRUE(made.Wait(kPatienceMs));
    // The 50 ms are far shorter than the other thread's wait, so the time-out passes while that
    // thread is still blocked.
    const int answered = plat::ui::SendToTopLevelWindows(WM_APP + 5, 0, 0, 50);
    EXPECT_EQ(Heard(mine), 1);
    EXPECT_EQ(Heard(stuck), 0);
    EXPECT_GE(answered, 1);
    // Set only after the counts were read, so the other thread stays blocked while they are
    // checked.
    release.Set();
    t.join();
    DestroyWindow(mine);
}

}  // namespace global_atoms_test

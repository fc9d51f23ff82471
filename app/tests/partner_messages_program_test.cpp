// The partner messaging in the running program: the start announces the
// program to every top-level window (its own main window hears it and makes
// no entry), a window that announces itself to the main window is entered
// and answered, a command it sends reaches the program, and the exit's close
// message tells it the program went.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/partners/partner_messages.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/running_program.h"
#include "platform/afx/mdi.h"
#include "platform/ui/global_atoms.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"

namespace partner_messages_program_test {

std::vector<std::pair<UINT, LPARAM>> g_heard;
LRESULT PartnerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 0xC000) {
        g_heard.emplace_back(message, lParam);
        return 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PartnerMessagesProgram : public app_test::RunningProgram {};

TEST_F(PartnerMessagesProgram, AWindowThatAnnouncesItselfBecomesAPartnerUntilTheProgramCloses) {
    plat::ui::RegisterWindowClass("PartnerProgramWindow", 0, &PartnerWindowProc);
    g_heard.clear();
    StartProgram("partnermessages");
    PumpQueue();
    partners::PartnerMessaging& messaging = partners::ProgramPartners();
    EXPECT_EQ(messaging.PartnerCount(), 0u) << "its own announcement makes no entry";
    CWnd* frame = GetMainFrameWindow();
    ASSERT_NE(frame, nullptr);

    const HWND partner = CreateWindowEx(0, "PartnerProgramWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
    const UINT open = RegisterWindowMessage("CmOpenMessage");
    EXPECT_EQ(SendMessage(frame->m_hWnd, open, 1, reinterpret_cast<LPARAM>(partner)), 1);
    ASSERT_EQ(messaging.PartnerCount(), 1u);
    EXPECT_EQ(messaging.Partners()[0].kind, 1);
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(g_heard.back(), (std::pair<UINT, LPARAM>{open, reinterpret_cast<LPARAM>(frame->m_hWnd)}));

    // An EDL of another extension reaches the program and is refused.
    const ATOM name = GlobalAddAtom("/tmp/cut list.txt");
    EXPECT_EQ(SendMessage(frame->m_hWnd, RegisterWindowMessage("CmSyncMessage"), partners::kPartnerEdl, name), 0);
    GlobalDeleteAtom(name);

    // The restart program's hand-over request: there is no restart program in
    // this build, so nothing goes to the partner, the answer says so (0, not
    // a hand-over) and the main window stays open.
    const size_t heard = g_heard.size();
    EXPECT_EQ(SendMessage(frame->m_hWnd, RegisterWindowMessage("CmSyncMessage"), partners::kPartnerRestartHandOver,
                          reinterpret_cast<LPARAM>(partner)),
              0);
    PumpQueue();
    EXPECT_EQ(g_heard.size(), heard);
    EXPECT_TRUE(IsWindow(frame->m_hWnd));

    g_heard.clear();
    StopPlaybackNow(0);
    app_->ExitInstance();
    app_.reset();
    MSG m;
    while (PeekMessage(&m, partner, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    bool closed = false;
    for (const auto& [message, value] : g_heard)
        closed = closed || message == RegisterWindowMessage("CmCloseMessage");
    EXPECT_TRUE(closed);
    DestroyWindow(partner);
}

}  // namespace partner_messages_program_test

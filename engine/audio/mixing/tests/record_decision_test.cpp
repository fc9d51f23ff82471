/*
 * Checks that the answer given in the record dialog becomes the right posted command. A scripted
 * IRecordDecisionUi plays the dialog, ShowRecordDecision runs against it, and PostedCommands then
 * drains the thread's WM_COMMAND messages to compare them with the returned number. Each check
 * needs an emptied queue, or an older message would be counted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/messages/app_services.h"
#include "engine/audio/mixing/record_decision.h"
#include "engine/audio/mixing/tests/mixing_test_support.h"
#include "platform/ui/message_queue.h"

namespace record_decision_test {

using mixing_test::LogWatch;

class ScriptedDecision : public IRecordDecisionUi {
public:
    bool ok = true;
    int32_t kind = 0;
    bool AskRecordKind(int32_t& chosen) override {
        // The kind is written even when ok is false, so the cancelled case shows that the return
        // value decides.
        chosen = kind;
        return ok;
    }
};

std::vector<WPARAM> PostedCommands() {
    std::vector<WPARAM> commands;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
    return commands;
}

TEST(RecordDecision, ChosenKindPostsItsCommand) {
    LogWatch watch;
    PostedCommands();  // the queue exists and is empty
    ScriptedDecision dialog;
    SetRecordDecisionUi(&dialog);
    struct Case {
        int32_t kind;
        uint32_t command;
    };
    // Kind 4 has no command: 0 comes back and nothing is posted.
    for (const Case& c : {Case{1, 33405}, Case{8, 33192}, Case{16, 34175}, Case{512, 35298}, Case{4, 0}}) {
        dialog.kind = c.kind;
        EXPECT_EQ(ShowRecordDecision(nullptr), c.command) << c.kind;
        EXPECT_EQ(PostedCommands(), c.command != 0 ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
    }
    dialog.ok = false;  // cancelled
    dialog.kind = 1;
    EXPECT_EQ(ShowRecordDecision(nullptr), 0u);
    EXPECT_TRUE(PostedCommands().empty());

    SetRecordDecisionUi(nullptr);  // no dialog installed: nothing chosen, said in the log
    EXPECT_EQ(ShowRecordDecision(nullptr), 0u);
    EXPECT_TRUE(PostedCommands().empty());
    EXPECT_TRUE(LogWatch::Logged("record decision"));
}

TEST(RecordDecision, RecordModeIsASetting) {
    SetRecordMode(3);
    EXPECT_EQ(AppServices().GetIniInt("AudioVideo Record", "RecMode", -1), 3);
}

}  // namespace record_decision_test

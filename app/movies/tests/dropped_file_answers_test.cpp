// The program's answers to the dropped-file lists: Escape is read from the
// keyboard's state as the input layer keeps it, nested waits keep one wait
// cursor until the last ends, and the installer puts the answers in place
// and takes them away again.
#include "app/movies/dropped_file_answers.h"

#include <gtest/gtest.h>

#include "model/insert/dropped_files.h"
#include "platform/desktop/input.h"
#include "platform/ui/cursors.h"
#include "platform/ui/message_queue.h"

namespace dropped_file_answers_test {
namespace {

void Pump() {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
}

TEST(DroppedFileAnswers, EscapeComesFromTheKeyboardsStateAndWaitsNest) {
    plat::desktop::ResetInput();
    InstallDroppedFileAnswers(true);
    EXPECT_EQ(&DroppedFileServices(), &ProgramDroppedFileAnswers());
    EXPECT_FALSE(IsEscapeDown());
    plat::desktop::Key(VK_ESCAPE, true);
    Pump();
    EXPECT_TRUE(IsEscapeDown());
    plat::desktop::Key(VK_ESCAPE, false);
    Pump();
    EXPECT_FALSE(IsEscapeDown());

    const HCURSOR arrow = plat::ui::SystemCursor(32512);
    ::SetCursor(arrow);
    IDroppedFileServices& answers = DroppedFileServices();
    answers.BeginWaitCursor();
    answers.BeginWaitCursor();
    EXPECT_EQ(plat::ui::CursorShapeOf(::GetCursor()), 32514);
    answers.EndWaitCursor();
    EXPECT_EQ(plat::ui::CursorShapeOf(::GetCursor()), 32514);
    answers.EndWaitCursor();
    EXPECT_EQ(::GetCursor(), arrow);
    answers.EndWaitCursor();  // one end too many changes nothing
    EXPECT_EQ(::GetCursor(), arrow);
    // A file that is not there opens and loads nothing.
    EXPECT_FALSE(answers.OpenMovie(nullptr, 1));
    EXPECT_FALSE(answers.LoadProjectDefault(nullptr, 5));

    InstallDroppedFileAnswers(false);
    EXPECT_NE(&DroppedFileServices(), &ProgramDroppedFileAnswers());
    plat::desktop::ResetInput();
}

}  // namespace
}  // namespace dropped_file_answers_test

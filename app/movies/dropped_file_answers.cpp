/*
 * Answers the dropped-file lists by forwarding their requests to the platform, the movie opener
 * and the project loader, with a returned pointer reduced to success or failure. One shared object
 * carries the wait count between calls, so each begin needs its matching end.
 */
#include "app/movies/dropped_file_answers.h"

#include "app/frame/current_project.h"
#include "app/movies/new_and_open_movie.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "model/loading/project_loader.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"

// The high bit means the key is down now; the mask drops the other bits.
bool ProgramDroppedFiles::IsEscapeDown() { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

void ProgramDroppedFiles::BeginWaitCursor() {
    // Only the step from 0 to 1 saves the cursor; a nested begin would otherwise save the wait
    // cursor as the one to restore.
    if (waits_++ == 0) before_ = ::SetCursor(plat::ui::SystemCursor(32514));  // IDC_WAIT
}

void ProgramDroppedFiles::EndWaitCursor() {
    // An end without a begin is ignored, so the count never goes negative. After two begins, the
    // first end (2 to 1) changes nothing and the second restores the cursor.
    if (waits_ == 0) return;
    if (--waits_ == 0) ::SetCursor(static_cast<HCURSOR>(before_));
}

bool ProgramDroppedFiles::OpenMovie(const char* path, int flag) {
    return path != nullptr && ::OpenMovie(path, nullptr, flag) != nullptr;
}

bool ProgramDroppedFiles::LoadProjectDefault(const char* path, int mode) {
    return path != nullptr && LoadProject(path, mode, nullptr, 0, 0, -1, 120.0f, nullptr) != nullptr;
}

void ProgramDroppedFiles::BroadcastProjectEvent(int event) { ::BroadcastProjectEvent(GetCurrentPI(), nullptr, event, 0); }

void ProgramDroppedFiles::CountFeatureUse(const char* section, const char* key) {
    TraceLine("Usage statistics not available: %s/%s not counted\n", section != nullptr ? section : "",
              key != nullptr ? key : "");
}

ProgramDroppedFiles& ProgramDroppedFileAnswers() {
    static ProgramDroppedFiles answers;
    return answers;
}

void InstallDroppedFileAnswers(bool install) { SetDroppedFileServices(install ? &ProgramDroppedFileAnswers() : nullptr); }

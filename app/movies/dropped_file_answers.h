#pragma once
// What the lists of dropped files ask of the program: Escape read from the
// keyboard's state, the wait cursor while folders are expanded, a dropped
// movie opened as the movie to work on, a dropped disc or movie project
// loaded, and the project event of a loaded one. The program installs them
// at start-up. User-interface thread.

#include "model/insert/dropped_file_services.h"

class ProgramDroppedFiles final : public IDroppedFileServices {
public:
    bool IsEscapeDown() override;
    // Nested calls keep one wait cursor; the last end puts the cursor back.
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool OpenMovie(const char* path, int flag) override;
    bool LoadProjectDefault(const char* path, int mode) override;
    void BroadcastProjectEvent(int event) override;
    // The usage statistics are not built: the use is named in the log.
    void CountFeatureUse(const char* section, const char* key) override;

private:
    int waits_ = 0;
    void* before_ = nullptr;  // the cursor the first wait replaced
};

ProgramDroppedFiles& ProgramDroppedFileAnswers();
// Installs the answers (true) or puts the defaults back (false).
void InstallDroppedFileAnswers(bool install);

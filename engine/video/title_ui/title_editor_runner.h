#pragma once
// Opening a title object runs the title editor's logic: the runner makes the
// dialog for the object, starts it, hands it to the session that drives it
// (the window layer's modal loop, or a test script) and reports its end to
// the title editing entry. Without a session there is nobody to edit with,
// and the runner answers "not available".

#include <string>

#include "engine/video/title_ui/title_editor_dialog.h"
#include "engine/video/title_editing/title_editing.h"

// Drives a started dialog until it ends (OK, Cancel, removal); a session
// that returns with the dialog still open cancels it.
class TitleEditorSession {
public:
    virtual ~TitleEditorSession() = default;
    virtual void Run(CVideoTitle& dialog) = 0;
};

class TitleEditorRunner final : public TitleEditor {
public:
    bool Available() const override { return session_ != nullptr; }
    bool Run(PlayListEntry*& ple, ProjektInfo* pi) override;
    std::string ObjectName() const override { return name_; }

    // Null: no session (not available). Not owned.
    void SetSession(TitleEditorSession* session) { session_ = session; }
    // Null: the default surroundings (no preview window, no font dialog...).
    void SetHost(TitleEditorHost* host) { host_ = host; }

private:
    TitleEditorSession* session_ = nullptr;
    TitleEditorHost* host_ = nullptr;
    std::string name_;
};

// The program's runner, installed as the title editor at start-up.
TitleEditorRunner& ProgramTitleEditorRunner();

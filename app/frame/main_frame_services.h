#pragma once
// The main frame's answers to the parts below it: the status progress of long
// operations shows in the frame's work display (its begin raises the running
// flag and begins the frame's progress, its moves move the bar, its end lowers
// the flag and clears the display); the tool bars hear that their work display
// draws no text of its own while a progress runs; layout windows and tool
// dialogs reach the main frame and its hint line.
//
// InstallMainFrameServices puts them in place; the start-up calls it after the
// model's index (which would set the status progress back) and
// UninstallMainFrameServices at shut-down.

#include "app/widgets/toolbars/toolbar_services.h"
#include "layout/layout_services.h"
#include "model/records/status_progress_ui.h"

class WorkDisplayStatusProgress final : public IStatusProgressUi {
public:
    // The work display is the frame's: the progress is kept with or without one.
    bool HasStatusBar() override { return true; }
    void ShowProgress(const std::string& caption, int64_t start, int64_t end, int32_t mode) override;
    // The frame estimates the remaining time itself, from its own clock.
    void SetCaption(const std::string& caption) override;
    void MoveProgress(int64_t position) override;
    void HideProgress() override;
    // Dispatches the pending paint messages of this thread and drops its pending timer messages.
    void PumpPaintMessages() override;
};

class WorkDisplayToolBarServices final : public IToolBarServices {
public:
    bool IsWorkDisplaySuspended() override;
};

// The main frame and its hint line for the layout engine's windows, and the
// program's layout manager once the start-up has made one (null before and
// when no layout could be read); the rest keeps the layout engine's defaults.
class MainFrameLayoutServices : public layout::ILayoutServices {
public:
    layout::ILayoutWndManager* GetLayoutManager() override { return manager_; }
    // The start-up hands over the manager it made, and null before it deletes it.
    void SetLayoutManager(layout::ILayoutWndManager* manager) { manager_ = manager; }
    void SetMainFrameHintText(const std::string& text) override;
    // The frame's active child frame, or null.
    CWnd* MainWindowActiveFrame() override;
    CWnd* GetMainFrame() override;

private:
    layout::ILayoutWndManager* manager_ = nullptr;
};

WorkDisplayStatusProgress& MainFrameStatusProgress();
MainFrameLayoutServices& MainFrameLayout();
WorkDisplayToolBarServices& MainFrameToolBarServices();

void InstallMainFrameServices();
void UninstallMainFrameServices();

#pragma once
// The shut-down countdown's window on the program's dialog base: its logic
// loads the layout and caption font through it, shows its texts and runs on
// the window's 500 ms timer; Cancel ends it. Enter does nothing here: only
// the countdown running out answers OK, which shuts the computer down.

#include <functional>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "gui/program/tuvo_beauty_dialog.h"

// Template 7492 in memory: the caption control, the two texts and Cancel.
std::vector<uint16_t> CountDownDialogTemplate();

class CCountDownDialogWindow : public CQZTuvo_BeautyDialog {
public:
    explicit CCountDownDialogWindow(CCountDownTimerDlg& logic, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Called once the window is up, and after each tick the logic handled
    // (for tests driving the clock).
    std::function<void(CCountDownDialogWindow&)> onShown;
    std::function<void(CCountDownDialogWindow&)> onTick;

private:
    // What the logic asks of its window.
    class Window final : public ICountDownWindow {
    public:
        explicit Window(CCountDownDialogWindow& owner) : owner_(owner) {}
        bool LoadDialogLayout(const char* file, int option) override;
        bool LoadCaptionFont(const char* font, const char* control, int option1, int option2) override;
        void SetItemText(int id, const std::string& text) override;
        bool StartTimer(uintptr_t id, UINT periodMs) override;
        void EndDialog(int result) override;

    private:
        CCountDownDialogWindow& owner_;
    };

    CCountDownTimerDlg& logic_;
    Window window_;
    std::vector<uint16_t> template_;
};

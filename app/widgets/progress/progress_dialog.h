#pragma once
// The program's modeless progress window for long operations of the
// user-interface thread: a bar, the percentage with the remaining time, an
// optional detail line and a Cancel button that only raises a flag. Every
// position update dispatches the thread's pending messages so that the
// program stays alive; while it does, keyboard and mouse input for any
// window but this dialog is dropped, so that no other window changes what
// the running operation works on (paint, timer and sent messages still run).
// It is also the program's answer to the core progress seam.

#include <cstdint>
#include <string>

#include "app/widgets/progress/progress_arithmetic.h"
#include "core/dialogs/progress_ui.h"
#include "gui/program/tuvo_beauty_dialog.h"

class CProgressDlg1 : public CQZTuvo_BeautyDialog, public CUserInterfaceCallback {
public:
    static constexpr UINT kTemplate = 409;
    static constexpr const char* kLayoutFile = "CProgressDlg1.ini";

    // The string id of the caption (0: none); the window comes with Create or Begin.
    explicit CProgressDlg1(uint32_t titleId);
    ~CProgressDlg1() override;

    // The modeless window over `parent` (may be null). False when it cannot
    // be made; the owner's enabled state is then as it was found.
    bool Create(CWnd* parent);
    BOOL DestroyWindow() override;

    void SetRange(int32_t low, int32_t high);
    // Dispatches the pending messages, moves the bar and updates the texts;
    // the bar's old position.
    int SetPos(int32_t position);
    // Dispatches the pending messages; whether Cancel was pressed since the
    // last call (the flag is cleared).
    bool CheckCancel();
    // Shows, changes or hides the detail line (the window grows and shrinks
    // by its height); false when the dialog has no detail line.
    bool SetDetailText(const char* text);
    // When not empty, a printf format of the percentage and '%' for the caption.
    void SetCaptionFormat(std::string format) { captionFormat_ = std::move(format); }
    int32_t PositionDivisor() const { return divisor_; }

    BOOL OnInitDialog() override;
    void OnOK() override {}  // Enter does not close the window
    void OnCancel() override;

    // CUserInterfaceCallback.
    HRESULT SetText(const char* text) override;
    HRESULT Begin(const char* text, int32_t low, int32_t high) override;
    HRESULT SetProgress(int32_t position) override;
    HRESULT End() override;
    HRESULT Abort() override { return End(); }
    int Continue() override { return CheckCancel() ? 0 : 1; }
    HRESULT ShowMessageBox(const char* text) override;
    void Reserved() override {}

protected:
    // WM_CLOSE that End posted destroys the window; any other is a Cancel.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PumpMessages();
    void UpdateTexts(int32_t position);
    HWND Bar() const { return ::GetDlgItem(m_hWnd, 1014); }

    std::string captionFormat_;
    uint32_t titleId_;
    bool m_bCancel = false;
    bool closing_ = false;  // End posted WM_CLOSE
    int32_t low_ = 0, high_ = 100;
    int32_t step_ = 10;
    bool reenableOwner_ = false;
    HWND owner_ = nullptr;
    HWND parent_ = nullptr;
    int32_t divisor_ = 1;
    CProgressEstimate estimate_;
};

// The program's progress windows behind the core progress seam.
class ProgramProgressUi final : public IProgressUi {
public:
    std::unique_ptr<CUserInterfaceCallback> CreateProgress(uint32_t titleId) override;
};

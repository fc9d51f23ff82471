#pragma once
// The modeless "please wait" dialog: constructed before a long operation on
// the user-interface thread, it shows its text and has painted once before
// the constructor returns; the destructor closes it. At most one is shown:
// an object made while another is shown stays without a window.

#include <string>

#include "platform/afx/dialog.h"

class CPleaseWait : public CDialog {
public:
    static constexpr UINT kTemplate = 697;
    static constexpr int kTextControl = 371;

    // An empty text leaves the template's text.
    explicit CPleaseWait(const std::string& text);
    ~CPleaseWait() override;
    CPleaseWait(const CPleaseWait&) = delete;
    CPleaseWait& operator=(const CPleaseWait&) = delete;

    // The object whose dialog is shown, or null.
    static CPleaseWait* Shown();
    bool HasPainted() const { return painted_; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Dispatches the dialog's messages until it has painted and none is left.
    void PumpUntilPainted();

    std::string text_;
    bool painted_ = false;
};

#pragma once
// The colour chooser the skinned controls open (a colour button's marker
// colour). Filled by the user interface with the platform's colour
// dialog; without one the head-less chooser answers a scripted colour, or
// cancels.

#include <cstdint>
#include <deque>

#include "platform/afx/common_dialogs/color_dialog.h"
#include "platform/afx/wnd.h"

class IColourDialogUi {
public:
    virtual ~IColourDialogUi() = default;
    // Shows the chooser owned by `owner`, starting at `initial`, with the CC_ flags;
    // the chosen colour, or -1 when the user cancels.
    virtual int64_t ChooseColour(HWND owner, COLORREF initial, uint32_t flags) = 0;
};

// The head-less chooser: each call takes the next scripted answer (a
// colour, or -1 for cancel) and cancels when none is left. It keeps what
// it was asked.
class CHeadlessColourDialogUi : public IColourDialogUi {
public:
    struct Request {
        HWND owner;
        COLORREF initial;
        uint32_t flags;
    };
    int64_t ChooseColour(HWND owner, COLORREF initial, uint32_t flags) override;
    void Script(int64_t answer) { answers_.push_back(answer); }
    const std::deque<Request>& Requests() const { return requests_; }
    void Clear();

private:
    std::deque<int64_t> answers_;
    std::deque<Request> requests_;
};

// The chooser in use; null goes back to the head-less one. The caller keeps
// ownership and uninstalls before destroying it.
void SetColourDialogUi(IColourDialogUi* ui);
IColourDialogUi& GetColourDialogUi();
// The head-less chooser that answers while none is installed.
CHeadlessColourDialogUi& GetHeadlessColourDialogUi();

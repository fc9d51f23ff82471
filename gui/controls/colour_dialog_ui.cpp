/*
 * Holds one raw pointer to the chooser in use and answers with a function-local head-less instance
 * while it is null, so callers get a reference without checking.
 */
#include "gui/controls/colour_dialog_ui.h"

namespace {
IColourDialogUi*& Installed() {
    static IColourDialogUi* ui = nullptr;
    return ui;
}
}  // namespace

int64_t CHeadlessColourDialogUi::ChooseColour(HWND owner, COLORREF initial, uint32_t flags) {
    // Recorded before the answer is looked up, so a cancelled call is kept too.
    requests_.push_back(Request{owner, initial, flags});
    if (answers_.empty()) return -1;
    const int64_t answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void CHeadlessColourDialogUi::Clear() {
    answers_.clear();
    requests_.clear();
}

void SetColourDialogUi(IColourDialogUi* ui) { Installed() = ui; }

IColourDialogUi& GetColourDialogUi() {
    return Installed() != nullptr ? *Installed() : GetHeadlessColourDialogUi();
}

CHeadlessColourDialogUi& GetHeadlessColourDialogUi() {
    static CHeadlessColourDialogUi headless;
    return headless;
}

// The number of fades asked before a 3D transition series is inserted.

#include "engine/video/title_ui/transition_series_dialog.h"

#include <cctype>
#include <cstdio>

#include "platform/text/utf8.h"

namespace {

constexpr const char* kIntroFormat =
    "You have selected a transition row with %d individual fades. Here multiple 3D fades are inserted, existing "
    "transition effects may be replaced, and object lengths are adapted.\nClick \"OK\" to continue.";

}  // namespace

// Works in 64 bits and clamps at the end, so "99999999999" gives 2147483647 and "-99999999999"
// gives -2147483648. Text after the digits is ignored: " 12abc" gives 12.
int32_t ParseSeriesFadeCount(std::string_view text) {
    text = text.substr(0, plat::Utf8CutPoint(text, kSeriesNumberLimit));
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) {
            // One above the maximum is enough to mark overflow for both signs, and stopping here
            // keeps the 64-bit value from overflowing on further digits.
            value = static_cast<int64_t>(INT32_MAX) + 1;
            break;
        }
    }
    if (negative) return value > INT32_MAX ? INT32_MIN : static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

bool CTransition3DSeriesDlg::OnInitDialog() {
    if (!ModalDialogUi().LoadDialogLayout("CTransition3DSeriesDlg.ini")) return false;
    // Without a counter the dialog still opens, with the intro and number left as they were.
    if (fadeCount_ == nullptr) return true;
    char intro[kSeriesIntroLimit];
    std::snprintf(intro, sizeof intro, kIntroFormat, static_cast<int>(*fadeCount_));
    intro_ = intro;
    m_Number = std::to_string(*fadeCount_);
    return true;
}

void CTransition3DSeriesDlg::OnOK() {
    // Zero and negative numbers are passed through, so the caller has to handle them.
    if (fadeCount_ != nullptr) *fadeCount_ = ParseSeriesFadeCount(m_Number);
    EndDialog(kDialogOK);
}

// The dialog writes straight into the caller's counter, and only in OnOK.
bool TransitionSeriesDialogRunner::AskFadeCount(int32_t* count) {
    CTransition3DSeriesDlg dialog(count);
    return dialog.DoModal() == kDialogOK;
}

TransitionSeriesDialogRunner& SeriesDialogRunner() {
    static TransitionSeriesDialogRunner runner;
    return runner;
}

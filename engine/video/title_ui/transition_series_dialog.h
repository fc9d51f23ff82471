#pragma once
// "Add transition row...": before a 3D transition series is inserted the
// user sees how many fades the series has and may change the number, to
// stop the series early or repeat it.
//
// User-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/video/title_ui/modal_dialog.h"
#include "engine/video/transitions/transition_series.h"

inline constexpr int kSeriesDialogTemplate = 6355;
inline constexpr int kSeriesDialogIntroText = 4797;
inline constexpr int kSeriesDialogHintText = 4798;
inline constexpr int kSeriesDialogNumberLabel = 4799;
inline constexpr int kSeriesDialogNumberEdit = 6351;

inline constexpr size_t kSeriesIntroLimit = 512;  // bytes of the filled intro text
inline constexpr size_t kSeriesNumberLimit = 32;  // bytes of the number field read

// The decimal value at the start of a typed number (after blanks, with an
// optional sign; 0 without digits), from its first 32 bytes. Long digit
// strings stop at the int32_t range instead of overflowing.
int32_t ParseSeriesFadeCount(std::string_view text);

class CTransition3DSeriesDlg : public ModalDialog {
public:
    // The number of fades is shown and, on OK, replaced by the one typed.
    explicit CTransition3DSeriesDlg(int32_t* fadeCount)
        : ModalDialog(kSeriesDialogTemplate), fadeCount_(fadeCount) {}

    // Loads "CTransition3DSeriesDlg.ini" (false: Cancel); fills the intro
    // text with the number and the number field.
    bool OnInitDialog() override;
    void OnOK();

    const std::string& IntroText() const { return intro_; }
    // The number field as typed.
    std::string m_Number;

private:
    int32_t* fadeCount_;
    std::string intro_;
};

// The series code's question answered by this dialog (the program installs
// it with SetTransitionSeriesDialog).
class TransitionSeriesDialogRunner final : public ITransitionSeriesDialog {
public:
    bool AskFadeCount(int32_t* count) override;
};
TransitionSeriesDialogRunner& SeriesDialogRunner();

#pragma once
// Three small modal dialogs that many commands share: number entry with a
// range check, renaming, and the shut-down countdown. Each class here is the
// dialog's logic; the window is shown by the user interface behind the seam of
// small_dialogs_ui.h, which calls back into these objects (the headless
// implementation answers from a script without a window).

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

// Parent windows as the user interface knows them, opaque here (null = none).
using SmallDialogParent = void*;

// Dialog templates and controls.
inline constexpr int kNumberTemplate = 280;
inline constexpr int kNumberEditId = 384;
inline constexpr int kNumberTextId = 371;
inline constexpr int kNumberText2Id = 338;
inline constexpr int kRenameTemplate = 203;
inline constexpr int kRenameEditId = 185;
inline constexpr int kCountDownTemplate = 7492;
inline constexpr int kCountDownTextId = 7493;
inline constexpr int kCountDownRemainingId = 7494;

// String-table texts.
inline constexpr long kStringNumberRange = 399;      // "Please enter a number between %s and %s!"
inline constexpr long kStringShutDownIn = 7495;      // "The computer will be shut down in %d s."

inline constexpr int kCountDownTimerId = 2078;
inline constexpr UINT kCountDownTimerMs = 500;
// The countdown the shut-down command uses.
inline constexpr int kShutDownCountDownSeconds = 120;

// Texts loaded for a dialog are cut to this many bytes (at a character boundary).
inline constexpr size_t kSmallDialogTextMax = 255;

// Number entry (template 280, caption "Numbers").
class CNumber {
public:
    CNumber() = default;

    // Runs the dialog through the user interface; IDOK or IDCANCEL.
    int DoModal();

    // The value as the edit shows it.
    std::string ValueText() const;
    // Takes the edit's text as the value (the data exchange on OK). False, with
    // the value unchanged, when the text is not a finite decimal number; the
    // dialog then stays open.
    bool TakeValueText(const std::string& text);

    std::string m_caption;
    std::string m_text;
    std::string m_text2;   // shown in control 338 when the template has one
    float m_value = 0.0f;
};

// Asks for a number between minimum and maximum (any number when the maximum
// is below the minimum). True when a number was confirmed: only then is it
// stored into *value. Cancel, or no value pointer, answers false and leaves
// *value as it was.
bool AskNumber(float* value, long captionId, long textId, long text2Id, float minimum, float maximum);
// Shows "Please enter a number between %s and %s!" with the limits, each
// without decimals when it is within 0.000001 of a whole number, else with two.
void ShowNumberRangeError(float minimum, float maximum);
// The limit as that message prints it.
std::string FormatNumberLimit(float limit);

// Renaming (template 203, caption "Rename").
class CRenameDlg {
public:
    CRenameDlg(SmallDialogParent parent, std::string name, int32_t captionId);

    int DoModal();

    // The window title: the string of the caption id, or empty to keep the
    // template's caption (id 0).
    std::string CaptionText() const;
    // The skin layout the dialog loads on initialisation.
    static constexpr const char* kLayoutFile = "CCursorName.ini";
    // OK: the edit's text becomes the name, then the dialog ends.
    void OnOK(const std::string& editText);

    SmallDialogParent m_parent;
    int32_t m_captionId;
    std::string m_name;
};

// Asks for a new name; the given name (empty for null) when cancelled.
std::string AskRename(SmallDialogParent parent, int32_t captionId, const char* name);

// What the countdown's window offers its logic.
class ICountDownWindow {
public:
    virtual ~ICountDownWindow() = default;
    // The skin layout file (from the skin folder) and the caption font.
    virtual bool LoadDialogLayout(const char* file, int option) = 0;
    virtual bool LoadCaptionFont(const char* font, const char* control, int option1, int option2) = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual bool StartTimer(uintptr_t id, UINT periodMs) = 0;
    virtual void EndDialog(int result) = 0;
};

// The shut-down countdown (template 7492, caption "Countdown timer"). Time is
// the program clock's tick count, so tests run it on the virtual clock.
class CCountDownTimerDlg {
public:
    static constexpr const char* kLayoutFile = "CCountDownTimer.ini";
    static constexpr const char* kCaptionFont = "qzgui4_0_caption";
    static constexpr const char* kCaptionControl = "IDC_TITLE_CAPTION";

    CCountDownTimerDlg(int seconds, SmallDialogParent parent);

    // IDOK when the countdown ran out, IDCANCEL when the user cancelled.
    int DoModal();

    // Loads the layout and caption font; only when both succeeded the texts
    // are shown, the start time is taken and the 500 ms timer starts (otherwise
    // the dialog waits for Cancel). True when the countdown started.
    bool OnInitDialog(ICountDownWindow& window);
    // Timer 2078: ends with IDOK once the whole seconds elapsed reach the
    // countdown, else shows the seconds left. False for other timers (they go
    // to the default handling).
    bool OnTimer(ICountDownWindow& window, uintptr_t timerId);
    void OnCancel(ICountDownWindow& window);

    bool IsStarted() const { return m_started; }
    int Seconds() const { return m_seconds; }
    SmallDialogParent Parent() const { return m_parent; }

private:
    SmallDialogParent m_parent;
    DWORD m_startTime = 0;
    // Kept apart from the start time: a tick count of 0 is a valid moment.
    bool m_started = false;
    int m_seconds;
};

#pragma once
// The video engine's option word (`VEFlags`): quality paths for sub-pixel
// placement, smooth moves, supersampling and preview interlace conversion.
// Engine threads read it without a lock while the options dialog changes it,
// so it is an atomic word; every change is also written into the program
// settings record, which the picture code of the model reads.
//
// The dialog is state logic over a control model: the widgets come with the
// GUI; headless, tests (and a later widget layer) set checks and send clicks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

inline constexpr uint32_t VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS = 0x1;
inline constexpr uint32_t VIDENG_FLAG_HQ_SUBPIXEL_MOVE = 0x2;
inline constexpr uint32_t VIDENG_FLAG_SUPERSAMPLE = 0x4;
inline constexpr uint32_t VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS = 0x8;
inline constexpr uint32_t VIDENG_IMPLEMENTATION_MASK = 0x70;
inline constexpr uint32_t VIDENG_FLAG_PREVIEW_INTERLACE = 0x10000000;
inline constexpr uint32_t kDefaultVEFlags = 0x10000007;
// Only these bits are taken from the stored word at start-up.
inline constexpr uint32_t kStoredVEFlagsMask = 0xF0000000;

uint32_t GetVEFlags();
// Sets the word (and the settings record's copy).
void SetVEFlags(uint32_t flags);
// Start-up: the stored "Video Settings"/"VEFlags" gives bits 28-31, the
// default the rest.
void LoadVEFlags();
// Writes the whole word to "Video Settings"/"VEFlags".
void SaveVEFlags();

// Controls of the options dialog.
inline constexpr int IDC_VEO_DEFAULT = 2500;
inline constexpr int IDC_VEO_SUPERSAMPLE = 2499;
inline constexpr int IDC_VEO_HQ_MOVE = 2501;
inline constexpr int IDC_VEO_HQ_DYN_SIZE_POS = 2502;
inline constexpr int IDC_VEO_SUBPIXEL_DYN_SIZE_POS = 2503;
inline constexpr int IDC_VEO_IMPLEMENTATION_FIRST = 5809;  // 5809..5813 for 0x10..0x50
inline constexpr int IDC_VEO_IMPLEMENTATION_LAST = 5813;

// A dialog's controls as state: present, checked, enabled.
struct DialogControls {
    struct Control {
        bool checked = false;
        bool enabled = true;
    };
    std::map<int, Control> controls;

    bool Has(int id) const { return controls.count(id) != 0; }
    // A missing control counts as not checked.
    bool IsChecked(int id) const;
    bool IsEnabled(int id) const;
    void SetCheck(int id, bool checked);
};
// Enables or disables the control; nothing for a missing one. The previous
// state as the window call gives it: non-zero when it was disabled; 0 for
// a missing control.
int EnableDialogItem(DialogControls* dialog, int id, bool enable);

class CVideoEngineOptionsDialog {
public:
    // With SSE2 (by default the processor's) all five implementations may be chosen.
    CVideoEngineOptionsDialog();
    explicit CVideoEngineOptionsDialog(bool sse2);

    DialogControls& Controls() { return controls_; }
    // Shows the word: checks, the implementation's radio button, enabling.
    void OnInitDialog();
    // A click on a check box or radio button (after its check changed):
    // the word is rebuilt from the controls. Bits the dialog does not show
    // (the preview interlace conversion among them) are kept.
    void OnCommand(int id);
    void OnDefault();
    // Writes the word and tells the owner the dialog is gone.
    void OnClose();
    // A key press; true when it is passed to the main window instead (the
    // space bar keeps the main window's command while the dialog has focus).
    bool PreTranslateKeyDown(uint32_t key);

    // Called with the key when one is passed on; and on close, for the owner.
    std::function<void(uint32_t key)> postToMainFrame;
    std::function<void()> onClosed;

private:
    void ShowWord();
    void UpdateEnabling();

    DialogControls controls_;
    bool sse2_;
};

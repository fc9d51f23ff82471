/*
 * Keeps the option word in one atomic, copies each change into the settings record and translates
 * between the word and the dialog's control model. ShowWord goes from word to controls when the
 * dialog opens or is reset; OnCommand goes back, building the word from the checks, and both end
 * in UpdateEnabling. LoadVEFlags takes part of the stored word, while SaveVEFlags, run on close,
 * writes all of it.
 */
#include "engine/video/options/video_engine_options.h"

#include "core/memory/processor_features.h"
#include "core/messages/app_services.h"
#include "model/records/program_settings.h"

namespace {

std::atomic<uint32_t> g_veFlags{kDefaultVEFlags};

constexpr char kSection[] = "Video Settings";
constexpr char kKey[] = "VEFlags";
constexpr uint32_t kVirtualKeySpace = 0x20;

// The bits the dialog shows; the others pass through it unchanged.
constexpr uint32_t kShownBits = VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS | VIDENG_FLAG_HQ_SUBPIXEL_MOVE |
                                VIDENG_FLAG_SUPERSAMPLE | VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS |
                                VIDENG_IMPLEMENTATION_MASK;

struct CheckBit {
    int id;
    uint32_t bit;
};
constexpr CheckBit kCheckBits[] = {
    {IDC_VEO_SUPERSAMPLE, VIDENG_FLAG_SUPERSAMPLE},
    {IDC_VEO_SUBPIXEL_DYN_SIZE_POS, VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS},
    {IDC_VEO_HQ_DYN_SIZE_POS, VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS},
    {IDC_VEO_HQ_MOVE, VIDENG_FLAG_HQ_SUBPIXEL_MOVE},
};

// 5809 gives 1 << 4 = 0x10, 5811 gives 0x30 and 5813 gives 0x50; field values 0, 0x60 and 0x70
// belong to no button.
uint32_t ImplementationOf(int id) { return static_cast<uint32_t>(id - IDC_VEO_IMPLEMENTATION_FIRST + 1) << 4; }

}  // namespace

// Relaxed order serves the word alone; it does not order any other data a reader sees.
uint32_t GetVEFlags() { return g_veFlags.load(std::memory_order_relaxed); }

void SetVEFlags(uint32_t flags) {
    g_veFlags.store(flags, std::memory_order_relaxed);
    ProgramSettingsAccess()->VEFlags = static_cast<int32_t>(flags);
}

void LoadVEFlags() {
    const auto stored = static_cast<uint32_t>(
        AppServices().GetIniInt(kSection, kKey, static_cast<int>(GetVEFlags())));
    // A stored 0x10000030 gives 0x00000007 | 0x10000000 = 0x10000007: the 0x30 choice is dropped.
    SetVEFlags((kDefaultVEFlags & ~kStoredVEFlagsMask) | (stored & kStoredVEFlagsMask));
}

void SaveVEFlags() { AppServices().WriteIniInt(kSection, kKey, static_cast<int>(GetVEFlags()), nullptr); }

// ---------------------------------------------------------------------------

bool DialogControls::IsChecked(int id) const {
    auto it = controls.find(id);
    return it != controls.end() && it->second.checked;
}

bool DialogControls::IsEnabled(int id) const {
    auto it = controls.find(id);
    return it != controls.end() && it->second.enabled;
}

void DialogControls::SetCheck(int id, bool checked) {
    auto it = controls.find(id);
    if (it != controls.end()) it->second.checked = checked;
}

int EnableDialogItem(DialogControls* dialog, int id, bool enable) {
    if (dialog == nullptr) return 0;
    auto it = dialog->controls.find(id);
    if (it == dialog->controls.end()) return 0;
    const bool wasDisabled = !it->second.enabled;
    it->second.enabled = enable;
    return wasDisabled ? 1 : 0;
}

// ---------------------------------------------------------------------------

CVideoEngineOptionsDialog::CVideoEngineOptionsDialog() : CVideoEngineOptionsDialog(HasUsableSSE2()) {}

// The model must hold the dialog's ids before anything is shown, because SetCheck and
// EnableDialogItem skip ids it lacks.
CVideoEngineOptionsDialog::CVideoEngineOptionsDialog(bool sse2) : sse2_(sse2) {
    for (int id : {IDC_VEO_DEFAULT, IDC_VEO_SUPERSAMPLE, IDC_VEO_HQ_MOVE, IDC_VEO_HQ_DYN_SIZE_POS,
                   IDC_VEO_SUBPIXEL_DYN_SIZE_POS})
        controls_.controls[id] = {};
    for (int id = IDC_VEO_IMPLEMENTATION_FIRST; id <= IDC_VEO_IMPLEMENTATION_LAST; ++id) controls_.controls[id] = {};
}

void CVideoEngineOptionsDialog::OnInitDialog() { ShowWord(); }

void CVideoEngineOptionsDialog::ShowWord() {
    const uint32_t word = GetVEFlags();
    for (const CheckBit& c : kCheckBits) controls_.SetCheck(c.id, (word & c.bit) != 0);
    for (int id = IDC_VEO_IMPLEMENTATION_FIRST; id <= IDC_VEO_IMPLEMENTATION_LAST; ++id) controls_.SetCheck(id, false);
    // A field that matches no button, such as the default word's 0, is shown as the first one.
    int shown = IDC_VEO_IMPLEMENTATION_FIRST;
    for (int id = IDC_VEO_IMPLEMENTATION_FIRST; id <= IDC_VEO_IMPLEMENTATION_LAST; ++id)
        if ((word & VIDENG_IMPLEMENTATION_MASK) == ImplementationOf(id)) shown = id;
    controls_.SetCheck(shown, true);
    UpdateEnabling();
}

void CVideoEngineOptionsDialog::UpdateEnabling() {
    uint32_t word = GetVEFlags();
    const bool subpixel = (word & VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS) != 0;
    // The implementation buttons need both sub-pixel bits, 0x1 and 0x8; 5810 to 5813 need SSE2
    // too.
    const bool plainAllowed = subpixel && (word & VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS) != 0;
    EnableDialogItem(&controls_, IDC_VEO_HQ_DYN_SIZE_POS, subpixel);
    EnableDialogItem(&controls_, IDC_VEO_IMPLEMENTATION_FIRST, plainAllowed);
    // Clearing bits 5 and 6 and setting bit 4 turns any field into 0x10, so 0x10000049 becomes
    // 0x10000019. ShowWord ends here, so merely opening the dialog can change the word.
    if (!sse2_) {
        // Only the plain implementation can run: the word says so, the marks stay.
        word = (word & ~uint32_t{0x60}) | 0x10;
        SetVEFlags(word);
    }
    for (int id = IDC_VEO_IMPLEMENTATION_FIRST + 1; id <= IDC_VEO_IMPLEMENTATION_LAST; ++id)
        EnableDialogItem(&controls_, id, sse2_ && plainAllowed);
    EnableDialogItem(&controls_, IDC_VEO_HQ_MOVE, subpixel);
}

void CVideoEngineOptionsDialog::OnCommand(int id) {
    const bool handled = id == IDC_VEO_SUPERSAMPLE || id == IDC_VEO_HQ_MOVE || id == IDC_VEO_HQ_DYN_SIZE_POS ||
                         id == IDC_VEO_SUBPIXEL_DYN_SIZE_POS ||
                         (id >= IDC_VEO_IMPLEMENTATION_FIRST && id <= IDC_VEO_IMPLEMENTATION_LAST);
    // Any other id, IDC_VEO_DEFAULT included, leaves the word alone.
    if (!handled) return;
    uint32_t word = 0;
    // Checks count even on disabled controls, so a choice survives while sub-pixel placement is
    // off.
    for (const CheckBit& c : kCheckBits)
        if (controls_.IsChecked(c.id)) word |= c.bit;
    uint32_t implementation = 0x10;
    for (int r = IDC_VEO_IMPLEMENTATION_FIRST; r <= IDC_VEO_IMPLEMENTATION_LAST; ++r) {
        if (controls_.IsChecked(r)) {
            implementation = ImplementationOf(r);
            break;
        }
    }
    // From 0x10000007, clearing supersampling leaves checks 0x3, button 5809 adds 0x10 and the
    // kept bit gives 0x10000013.
    word |= implementation;
    // Bits without a control (preview interlace conversion) stay as they were.
    SetVEFlags((GetVEFlags() & ~kShownBits) | word);
    UpdateEnabling();
}

void CVideoEngineOptionsDialog::OnDefault() {
    SetVEFlags(kDefaultVEFlags);
    ShowWord();
}

void CVideoEngineOptionsDialog::OnClose() {
    // Runs before the write, so a word changed by the callback is the one stored.
    if (onClosed) onClosed();
    SaveVEFlags();
}

bool CVideoEngineOptionsDialog::PreTranslateKeyDown(uint32_t key) {
    if (key != kVirtualKeySpace) return false;
    // The space bar is consumed even when no callback is set.
    if (postToMainFrame) postToMainFrame(key);
    return true;
}

#pragma once
// "Save CFX / TFX...": the selected objects of the current arrangement saved
// as a combined effect (".cfx") or title effect (".tfx") preset, each marked
// first with how the preset's loader is to place it when the preset is used
// (master, keep as is, right alignment, loop, curve stretching, positioner,
// aspect handling, background overlay). The keyword options are written into
// the object's short name, where the loader looks for them. A plain dialog
// of the framework: it reads no skin.
//
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/title_ui/modal_dialog.h"

struct PlayListEntry;
struct ProjektInfo;

inline constexpr int kCombiFxSaveTemplate = 7448;
inline constexpr int kCombiFxObjectList = 7453;
inline constexpr int kCombiFxOptionsLabel = 4797;
inline constexpr int kCombiFxMasterCheck = 7459;
inline constexpr int kCombiFxSingleCheck = 7454;
inline constexpr int kCombiFxRightAlignCheck = 7455;
inline constexpr int kCombiFxLoopCheck = 7456;
inline constexpr int kCombiFxRubberAlignCheck = 7457;
inline constexpr int kCombiFxPositionerCheck = 7461;
inline constexpr int kCombiFxKeepAspectCheck = 7458;
inline constexpr int kCombiFxAspectStretchCheck = 7460;
inline constexpr int kCombiFxBackgroundCheck = 7464;
inline constexpr int kCombiFxSaveCfxButton = 7462;
inline constexpr int kCombiFxSaveTfxButton = 7463;

inline constexpr long kStringCfxFilter = 2487;
inline constexpr long kStringTfxFilter = 146;

// ple_CfxFlags bits.
inline constexpr uint32_t kCfxSingle = 0x01;
inline constexpr uint32_t kCfxRightAlign = 0x02;
inline constexpr uint32_t kCfxLoop = 0x04;
inline constexpr uint32_t kCfxRubberAlign = 0x08;
inline constexpr uint32_t kCfxPositioner = 0x10;
inline constexpr uint32_t kCfxKeepAspect = 0x20;
inline constexpr uint32_t kCfxAspectStretch = 0x40;
// Second state word: the master of the group being saved.
inline constexpr uint32_t kCfxSavedMaster = 0x80000;

// The short name keeps at most this many bytes (cut between characters).
inline constexpr size_t kCfxNameLimit = 29;

// A keyword option: its check box, its flag and the keyword of the short name.
struct CfxKeywordOption {
    int control;
    uint32_t bit;
    const char* keyword;
};
// In the order their keywords are written.
extern const CfxKeywordOption kCfxKeywordOptions[6];

// Position of an arrangement sample as "hh:mm:ss:ff" at the project's frame
// rate (25 when it has none); "-1:-1:-1:-1" without a sample rate.
std::string FormatObjectPosition(const ProjektInfo* pi, int32_t position);

class CCombiFxSaveDlg : public ModalDialog {
public:
    struct Row {
        std::string name;      // the object's source project
        std::string position;  // "Position (h:m:s:f)"
        std::string track;     // "Spur", counted from 1
        PlayListEntry* object = nullptr;
    };

    CCombiFxSaveDlg() : ModalDialog(kCombiFxSaveTemplate) {}

    // Takes the current project and, when it is shown, collects its selected
    // objects track by track, with a row for each one that has a source project.
    bool OnInitDialog() override;
    // A click on the list: the options of the object shown so far are
    // stored, then those of the row's object (-1: none) are shown.
    void ShowObjectOptions(int row);
    // Writes the checks into the shown object (nothing without one).
    void StoreObjectOptions();
    // "Save CFX" (false) or "Save TFX" (true): true when the file was
    // written, which ends the dialog with OK.
    bool SaveAsEffectFile(bool titleEffect);

    void SetCheck(int control, bool checked);
    bool IsChecked(int control) const;

    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<PlayListEntry*>& Objects() const { return objects_; }
    PlayListEntry* ShownObject() const { return shown_; }
    const std::string& OptionsLabel() const { return label_; }
    // The folder the file dialog started in at the last save.
    const std::string& StartFolder() const { return startFolder_; }

private:
    ProjektInfo* project_ = nullptr;
    std::vector<PlayListEntry*> objects_;
    std::vector<Row> rows_;
    PlayListEntry* shown_ = nullptr;
    std::vector<int> checked_;
    std::string label_;
    std::string startFolder_;
};

// Runs the dialog without parent (the main window's command).
int OpenCombiFxSaveDialog();

#pragma once
// The common base of the disc maker's quick encoder settings dialogs: it
// attaches to an exporter, keeps the exporter's settings blob and the disc
// maker's record from before the dialog and gives both back when the dialog
// does not end with OK (also after "Reset"), loads the dialog's skin layout, and keeps the preset combo
// box (the presets of the exporter's format, the one matching the
// exporter's settings selected, "User defined:" when none does).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/export/video_export.h"
#include "export/ui/quick_encoder_services.h"
#include "gui/program/tuvo_beauty_dialog.h"
#include "gui/valuecontrols/fader.h"

namespace quick_encoder {
// Settings blobs above this size are not kept (the dialog then cannot undo).
inline constexpr int64_t kMaxSavedSettings = 20971520;
// The message the faders' reports become: WPARAM the fader's id, LPARAM its position.
inline constexpr UINT kFaderMovedMessage = WM_USER + 206;
// Shared control ids.
inline constexpr int kPresetCombo = 5713;
inline constexpr int kPresetDelete = 5539;
inline constexpr int kPresetSave = 5541;
inline constexpr int kReset = 387;
}  // namespace quick_encoder

class CZazuBurnBase : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    CZazuBurnBase(UINT templateId, CWnd* parent);
    ~CZazuBurnBase() override;

    // Attaches, keeps the settings, runs the dialog modally and, unless it
    // ended with OK, gives the exporter its settings and the context its
    // values back; then detaches.
    // `modeWord`'s low byte is the settings mode the exporter is given.
    virtual INT_PTR ShowForExporter(IQZVideoExport* exporter, int32_t discKind, QuickDiscContext* context,
                                    uint32_t modeWord);

    // Loads the skin layout and centres the dialog on its owner; false
    // (the dialog ends with the load message) when the skin cannot load.
    bool InitZazuBurnDialog(const char* skinFile);
    bool LoadSkin(const char* skinFile);
    // The dialog's child of that id, or null.
    CWnd* GetDlgControl(int id);

    HRESULT Attach(IQZVideoExport* exporter);
    void Detach();
    // Keeps the exporter's settings blob (refused above kMaxSavedSettings
    // or with a non-zero reserved word: then none is kept).
    HRESULT SaveSettings();
    // Gives the kept blob back; without one, or when the exporter refuses it, the blob is dropped.
    HRESULT RestoreSettings();
    bool HasSavedSettings() const { return hasSaved_; }

protected:
    uint8_t ModeByte() const { return static_cast<uint8_t>(modeWord_ & 0xFF); }
    // The exporter's current settings blob; false when it cannot be read.
    bool ReadExporterSettings(std::vector<uint8_t>* blob) const;

    // The preset combo: loaded for the format code and mode byte (reload),
    // then the first preset among the first `maxCompared` whose blob equals
    // the exporter's settings (the first `compareBytes` bytes; 0: whole
    // blobs) is selected and applied.
    void LoadAndMatchPresets(bool reload, size_t compareBytes, int maxCompared);
    // Selects the combo's entry (-1: none) and applies its preset; a preset
    // that cannot be read or applied leaves "User defined:".
    bool SelectPreset(int comboIndex);
    void ClearPresetSelection() { SelectPreset(-1); }
    int SelectedPreset() const;
    void EnableControl(int id, bool on);
    void ShowControl(int id, bool on);
    std::string ControlText(int id) const;

    // Makes a fader over the dialog-unit rectangle under the layout's name;
    // its reports reach OnFaderMoved as posted messages.
    bool CreateFaderAt(CQZ_Fader& fader, int x, int y, int cx, int cy, int id, const char* layoutName);
    virtual void OnFaderMoved(UINT id, long position) = 0;
    // The user chose the combo's row `row` (never the "User defined:" row).
    virtual void OnPresetChosen(int row) = 0;
    // How presets are compared with the exporter's settings (LoadAndMatchPresets).
    virtual size_t PresetCompareBytes() const = 0;
    virtual int PresetsCompared() const = 0;

    IQZParameter* parameter_ = nullptr;
    IQZBitrateInfoAndControl* bitrate_ = nullptr;
    IQZVideoExport* exporter_ = nullptr;
    IQZExportSettings* exportSettings_ = nullptr;
    IQZStatus* status_ = nullptr;
    MediaFormatInfo format_{};
    uint32_t modeWord_ = 0;
    QuickDiscContext* context_ = nullptr;
    int32_t discKind_ = 0;
    std::unique_ptr<IExportPresets> presets_;
    bool updating_ = false;  // the dialog itself sets faders and edits

private:
    void RemoveUserDefinedRow();
    void OnFaderScroll(HWND from);
    void OnPresetSelectionChange();
    void OnDeletePreset();
    void OnSavePreset();

    std::vector<CQZ_Fader*> faders_;

    std::vector<uint8_t> saved_;
    bool hasSaved_ = false;
    uint32_t reserved_ = 0;
};

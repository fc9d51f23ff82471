#include "export/ui/quick_encoder_services.h"

#include <atomic>

#include "core/log/absent_note.h"
#include "core/log/logger.h"
#include "engine/video/export/video_export.h"

namespace {

// One flag per feature, not per method: the three disc calls share this one, so whichever is used
// first uses up the note for the other two.
std::atomic<bool> g_discNoted{false};
std::atomic<bool> g_presetsNoted{false};
std::atomic<IQuickEncoderDiscHost*> g_host{nullptr};
std::atomic<ExportPresetsMaker> g_presetsMaker{nullptr};

// An exporter format without presets: the list stays empty and every
// operation on a preset fails.
class NoExportPresets final : public IExportPresets {
public:
    HRESULT Load(uint32_t, uint32_t) override {
        NoteAbsentOnce(g_presetsNoted, "Export presets", "Load");
        return E_NOTIMPL;
    }
    // With a count of 0 no index can be valid, which is why the index-based calls below answer
    // E_INVALIDARG and not E_NOTIMPL.
    int Count() const override { return 0; }
    std::string Name(int) const override { return {}; }
    HRESULT Information(int, uint32_t*, std::string*) const override { return E_INVALIDARG; }
    HRESULT ReadBlob(int, std::vector<uint8_t>*) const override { return E_INVALIDARG; }
    HRESULT Apply(int, IQZVideoExport*) override { return E_INVALIDARG; }
    HRESULT Delete(int) override { return E_INVALIDARG; }
    HRESULT Save(const std::string&, IQZVideoExport*) override {
        NoteAbsentOnce(g_presetsNoted, "Export presets", "Save");
        return E_NOTIMPL;
    }
    HRESULT LoadFile(const std::string& fileName, IQZVideoExport* exporter, uint32_t modeWord, uint32_t flags) override {
        NoteAbsentOnce(g_presetsNoted, "Export presets", "LoadFile");
        TraceLine("CExportPresets::Load: preset files cannot be read in this build (%s)\n", fileName.c_str());
        // The reset to defaults is a side effect only: the caller gets E_NOTIMPL whether or not
        // the exporter accepted it.
        if ((flags & kPresetLoadDefaultsOnFailure) != 0 && exporter != nullptr) {
            IQZStatus* status = nullptr;
            if (SUCCEEDED(exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status))) && status) {
                // Only the low byte of the mode word is merged into the status code, so 0x0203
                // contributes 0x03 and its higher bits cannot alter the command.
                status->SetStatus(nullptr, 0, kStatusResetToDefaults | (modeWord & 0xFF));
                status->Release();
            }
        }
        return E_NOTIMPL;
    }
};

IQuickEncoderDiscHost& DefaultHost() {
    static IQuickEncoderDiscHost host;
    return host;
}

}  // namespace

HRESULT IQuickEncoderDiscHost::FitBitrateToDisc(uint32_t*, uint32_t, uint32_t) {
    NoteAbsentOnce(g_discNoted, "Disc authoring", "FitBitrateToDisc");
    return E_NOTIMPL;
}

HRESULT IQuickEncoderDiscHost::AdaptDiscBitrate() {
    NoteAbsentOnce(g_discNoted, "Disc authoring", "AdaptDiscBitrate");
    return E_NOTIMPL;
}

HRESULT IQuickEncoderDiscHost::ResetDiscContext(QuickDiscContext*, uint32_t) {
    NoteAbsentOnce(g_discNoted, "Disc authoring", "ResetDiscContext");
    return E_NOTIMPL;
}

IQuickEncoderDiscHost& QuickEncoderDiscHost() {
    // Loaded once into a local so that the null test and the dereference see the same pointer. The
    // host is not owned here, so it must be uninstalled before it is destroyed.
    IQuickEncoderDiscHost* host = g_host.load();
    return host != nullptr ? *host : DefaultHost();
}

void SetQuickEncoderDiscHost(IQuickEncoderDiscHost* host) { g_host.store(host); }

std::unique_ptr<IExportPresets> MakeExportPresets() {
    if (ExportPresetsMaker maker = g_presetsMaker.load()) return maker();
    return std::make_unique<NoExportPresets>();
}

void SetExportPresetsMaker(ExportPresetsMaker maker) { g_presetsMaker.store(maker); }

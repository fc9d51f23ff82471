#pragma once
// What the quick encoder settings dialogs ask of the disc maker and of the
// export presets, neither of which is part of this build yet. The disc
// maker's answers (fitting a bit rate to the disc, adapting the MPEG
// exporter's bit rate, resetting its settings for a kind of disc) and the
// presets of an exporter's format come through these seams; until their
// owners install them the defaults say "not available" (a failure code and
// one log line at first use) and offer no presets. Tests install fakes.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/hresult.h"

struct IQZVideoExport;

// The disc maker's record the dialogs edit: the anti-flicker filter switch.
struct QuickDiscContext {
    bool antiFlicker = false;
};

class IQuickEncoderDiscHost {
public:
    virtual ~IQuickEncoderDiscHost() = default;
    // The bit rate (bit/s, audio included) at which the disc's material fills
    // the disc, bounded by the exporter's range: 0 with the value in
    // *bitsPerSecond, 1 when no readjustment is needed (the user was told),
    // a failure code when even the lowest rate does not fit or it cannot be
    // computed.
    virtual HRESULT FitBitrateToDisc(uint32_t* bitsPerSecond, uint32_t minimum, uint32_t maximum);
    // Adapts the disc's MPEG exporter's bit rate to the disc, written
    // straight into the exporter.
    virtual HRESULT AdaptDiscBitrate();
    // The disc maker's settings for the mode's kind of disc back to their defaults.
    virtual HRESULT ResetDiscContext(QuickDiscContext* context, uint32_t modeWord);
};
IQuickEncoderDiscHost& QuickEncoderDiscHost();
// Installs the disc maker's answers (null: the defaults). The caller keeps ownership.
void SetQuickEncoderDiscHost(IQuickEncoderDiscHost* host);

// The presets of one exporter format: named settings blobs, loaded for a
// format code and a mode byte. Indexes keep their meaning when one is deleted.
inline constexpr uint32_t kPresetLoadDefaultsOnFailure = 0x10;
class IExportPresets {
public:
    virtual ~IExportPresets() = default;
    virtual HRESULT Load(uint32_t formatCode, uint32_t modeByte) = 0;
    virtual int Count() const = 0;
    // Empty for an index without a preset (deleted or out of range).
    virtual std::string Name(int index) const = 0;
    // The preset's flags word (low two bits 0: the user may delete it) and description.
    virtual HRESULT Information(int index, uint32_t* flags, std::string* description) const = 0;
    virtual HRESULT ReadBlob(int index, std::vector<uint8_t>* blob) const = 0;
    // Gives the exporter the preset's settings.
    virtual HRESULT Apply(int index, IQZVideoExport* exporter) = 0;
    // E_FAIL for a protected preset.
    virtual HRESULT Delete(int index) = 0;
    // The exporter's current settings as a new preset under `description`.
    virtual HRESULT Save(const std::string& description, IQZVideoExport* exporter) = 0;
    // A preset file into the exporter with the mode word; with
    // kPresetLoadDefaultsOnFailure a failure gives the exporter its defaults.
    virtual HRESULT LoadFile(const std::string& fileName, IQZVideoExport* exporter, uint32_t modeWord,
                             uint32_t flags) = 0;
};
using ExportPresetsMaker = std::unique_ptr<IExportPresets> (*)();
// A new presets object: the installed maker's, else one without presets.
std::unique_ptr<IExportPresets> MakeExportPresets();
// Installs the maker (null: no presets). The caller keeps ownership.
void SetExportPresetsMaker(ExportPresetsMaker maker);

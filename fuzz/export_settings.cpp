// The settings blocks of the built-in exporters as the registry and the
// settings files give them back: the wave and picture exporters' status
// blocks, the exporter modules' preset blob and the QZV writer's private
// settings block, each taken through the exporters' contract and then asked
// for its format; a QZV block that is taken writes one small frame and its
// audio.

#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/video/export/export_module_params.h"
#include "engine/video/export/picture_export.h"
#include "engine/video/export/wave_exporter.h"
#include "engine/video/qzv/qzv_video_export.h"
#include "fuzz/fuzz_target.h"
#include "platform/image/mem_jpeg.h"

namespace fuzz_export_settings {

namespace {

// The bytes as a block of exactly `size` (zero-padded), as a caller reading a
// stored blob of that length hands it over.
std::vector<uint8_t> Block(const uint8_t* data, size_t size, size_t wanted) {
    std::vector<uint8_t> block(wanted, 0);
    std::memcpy(block.data(), data, std::min(size, wanted));
    return block;
}

void AskFormat(IQZVideoExport* exporter) {
    for (uint32_t mask : {0u, kFormatGroupCode, kFormatGroupsAll}) {
        MediaFormatInfo info = MakeFormatRequest(mask);
        (void)exporter->GetExportInfo(&info, nullptr);
    }
}

void WriteOneFrame(qzv::CQzvVideoExport* exporter) {
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    if (FAILED(exporter->GetExportInfo(&info, nullptr))) return;
    const int32_t w = info.frame[2], h = info.frame[3];
    if (w <= 0 || h <= 0 || w > 64 || h > 64) return;
    const std::string path = fuzz::TempFolder() + "/settings.qzv";
    const int row = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bitmap(40 + static_cast<size_t>(row * h), 0x55);
    const vidcraft::image::MemJpegDibHeader header{40, w, h, 1, 24, 0, static_cast<uint32_t>(row * h), 0, 0, 0, 0};
    std::memcpy(bitmap.data(), &header, sizeof header);
    BITMAPINFOHEADER format{};
    std::memcpy(&format, &header, sizeof format);
    if (exporter->InitWriter(path.c_str(), &format, 1, nullptr, 0) == S_OK) {
        (void)exporter->WriteVideoFrame(kExportUnitFrames, 0, bitmap.data(), nullptr, 0);
        std::vector<uint8_t> audio(4096, 0x80);
        const uint32_t align = info.audioBlockAlign != 0 ? info.audioBlockAlign : 1;
        (void)exporter->WriteAudioBuffer(kExportUnitSamples, 0, audio.data(), static_cast<uint32_t>(audio.size()) / align,
                                         nullptr, 0);
        (void)exporter->CloseWriter();
    }
    unlink(path.c_str());
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (CWAVExport* wav = CWAVExport::Create()) {
        std::vector<uint8_t> block = Block(data, size, sizeof(WaveExportStatus));
        (void)wav->SetStatus(block.data(), static_cast<int64_t>(block.size()), 0);
        (void)wav->SetStatus(data, static_cast<int64_t>(size), 0);
        AskFormat(wav);
        wav->Release();
    }
    if (IQZVideoExport* picture = CreatePictureExport()) {
        void* out = nullptr;
        if (SUCCEEDED(picture->QueryInterface(IID_IQZStatus, &out))) {
            auto* status = static_cast<IQZStatus*>(out);
            std::vector<uint8_t> block = Block(data, size, sizeof(PictureExportSettings));
            (void)status->SetStatus(block.data(), static_cast<int64_t>(block.size()), 0);
            status->Release();
        }
        picture->Release();
    }
    {
        // The exporter modules' preset blob, as stored and padded to its size.
        ExportModuleStatus status{};
        (void)ReadExportModuleStatus(data, static_cast<int64_t>(size), &status);
        std::vector<uint8_t> block = Block(data, size, sizeof(ExportModuleStatus));
        if (ReadExportModuleStatus(block.data(), static_cast<int64_t>(block.size()), &status))
            (void)(std::strlen(status.videoCodec) + std::strlen(status.audioCodec) + std::strlen(status.settings.preset));
    }
    if (qzv::CQzvVideoExport* exporter = qzv::CQzvVideoExport::Create()) {
        std::vector<uint8_t> block = Block(data, size, sizeof(qzv::QzvExportSettings));
        PrivateBlockDescriptor given{block.data(), static_cast<uint32_t>(block.size())};
        if (exporter->SetSource(nullptr, 0, 0, 0, &given) == S_OK) WriteOneFrame(exporter);
        AskFormat(exporter);
        exporter->Release();
    }
    return 0;
}

// The blocks the exporters give out themselves, and a few altered ones.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    const WaveExportStatus wave{6, 48000, 1};
    seeds.emplace_back(reinterpret_cast<const char*>(&wave), sizeof wave);
    qzv::QzvExportSettings s = qzv::DefaultExportSettings();
    s.width = 16;
    s.height = 16;
    s.audioFormat = {1, 1, 8000, 8000, 1, 8, 0};
    seeds.emplace_back(reinterpret_cast<const char*>(&s), sizeof s);
    s.fieldMode = 2;
    s.audioMode = 1;
    seeds.emplace_back(reinterpret_cast<const char*>(&s), sizeof s);
    s.width = 0xFFFFFFF0u;
    seeds.emplace_back(reinterpret_cast<const char*>(&s), sizeof s);
    ExportModuleStatus preset{kExportModuleStatusMagic, "wmv2", "wmav2", {20, "medium"}};
    seeds.emplace_back(reinterpret_cast<const char*>(&preset), sizeof preset);
    std::memset(preset.videoCodec, 'x', sizeof preset.videoCodec);
    seeds.emplace_back(reinterpret_cast<const char*>(&preset), sizeof preset);
    return seeds;
}

}  // namespace fuzz_export_settings

VIDCRAFT_FUZZ_TARGET(export_settings)

/*
 * Hands single pictures of unchanged MPEG objects to the exporter while the frame loop renders the
 * rest. Start switches the exporter to compressed input and the destructor switches it back, so
 * the object has to live as long as the export copies pictures. In between, WriteFrame is called
 * per frame and remembers the current object, its source file and whether the exporter refused it.
 */
#include "export/export_mpeg_smart_render.h"

#include <cmath>

#include "core/log/logger.h"
#include "engine/video/render/video_engine.h"
#include "export/export_segments.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

std::unique_ptr<ExportMpegSmartRender> ExportMpegSmartRender::Start(IQZVideoExport* exporter,
                                                                    const MediaFormatInfo& info, ProjektInfo* project,
                                                                    int64_t rangeStart, int64_t rangeLength) {
    // WriteFrame multiplies by the frame rate and divides by pi_Periods, so both are checked once
    // here.
    if (!ExporterCopiesMpeg(exporter) || !(info.frameRate > 0.0) || project == nullptr || project->pi_Periods <= 0)
        return nullptr;
    if (!RangeHasMpegCopies(project, rangeStart, rangeLength, info)) return nullptr;
    IQZCompressedVideoExport* compressed = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZCompressedVideoExport, reinterpret_cast<void**>(&compressed))) ||
        compressed == nullptr)
        return nullptr;
    // The new object owns the interface from here: if enabling fails, its destructor releases it,
    // and skips the disabling because enabled_ is still false.
    std::unique_ptr<ExportMpegSmartRender> render(new ExportMpegSmartRender());
    render->compressed_ = compressed;
    render->info_ = info;
    if (FAILED(compressed->EnableCompressedInput(kCompressedTypeMpeg, nullptr, 0))) {
        TraceLine("ExportEngine: the exporter takes no copied MPEG pictures: every frame is rendered\n");
        return nullptr;
    }
    render->enabled_ = true;
    return render;
}

ExportMpegSmartRender::~ExportMpegSmartRender() {
    if (compressed_ == nullptr) return;
    // The exporter's next writer encodes on its own again.
    if (enabled_) compressed_->DisableCompressedInput();
    compressed_->Release();
}

HRESULT ExportMpegSmartRender::WriteFrame(ProjektInfo* project, int64_t position, uint32_t* bytesWritten) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    const ExportSegment segment = ExportSegmentAt(project, static_cast<int32_t>(position));
    if (segment.kind != ExportSegmentKind::Copy || segment.object == nullptr) {
        // Forgotten so that the next copied frame, even of the same object, counts as a first one
        // and names its file again.
        object_ = nullptr;
        return S_FALSE;
    }
    // The source is looked up once per object, since that check reads the media file.
    const bool first = segment.object != object_;
    if (first) {
        object_ = segment.object;
        refused_ = false;
        file_ = MpegCopySourceOf(project, object_, info_);
    }
    if (refused_ || file_.empty()) return S_FALSE;
    // The picture of the source that the frame shows, counted from its first.
    const int32_t local = CalcLocalPosition(object_, static_cast<int32_t>(position), 1);
    // At 48000 Hz and 25 frames a second, local position 96000 gives picture 50.
    const int64_t sourceFrame = std::llround(static_cast<double>(local) * info_.frameRate / project->pi_Periods);
    // Points into file_ without copying it, so file_ must not change before the call below
    // returns.
    CodedFrame name{reinterpret_cast<const uint8_t*>(file_.data()), static_cast<uint32_t>(file_.size())};
    const CompressedFrameRequest request = MakeMpegFrameRequest(sourceFrame, first ? &name : nullptr);
    const HRESULT hr = compressed_->WriteCompressedFrame(&request, bytesWritten);
    if (FAILED(hr)) return hr;
    // A success code other than S_OK is a refusal, not an error.
    if (hr != S_OK) {
        TraceLine("ExportEngine: SmartRender failed (%s) -> try fallback\n", file_.c_str());
        // The rest of the object is rendered; the next object tries again.
        refused_ = true;
        return S_FALSE;
    }
    return S_OK;
}

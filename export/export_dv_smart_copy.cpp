/*
 * Hands a DV source's coded frames to the exporter without rendering them. Start gives an object
 * only when every set-up step worked; WriteFrame then looks up the segment at a position, lets the
 * copier read the coded frame and passes it on. S_FALSE means "render this frame", so an error
 * code comes back only when the exporter itself fails.
 */
#include "export/export_dv_smart_copy.h"

#include "core/log/logger.h"
#include "engine/video/export/compressed_video_export.h"
#include "export/dv_export.h"
#include "export/dv_smart_copier.h"
#include "export/export_segments.h"
#include "model/arrangement/project_info.h"

std::unique_ptr<ExportDvSmartCopy> ExportDvSmartCopy::Start(IQZVideoExport* exporter, const MediaFormatInfo& info,
                                                             const std::string& outputFile) {
    if (exporter == nullptr || info.formatCode != kExportFormatDv || !(info.properties & kDvFlagSmartRender))
        return nullptr;
    IQZCompressedVideoExport* compressed = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZCompressedVideoExport, reinterpret_cast<void**>(&compressed))) ||
        compressed == nullptr)
        return nullptr;
    std::unique_ptr<ExportDvSmartCopy> copy(new ExportDvSmartCopy());
    // From here the object owns the queried reference, so the failure return below releases it
    // through the destructor.
    copy->compressed_ = compressed;
    copy->copier_ = std::make_unique<CSmartCopier>(exporter);
    // Length of a frame in milliseconds: 25 frames/s give 40.0, which also stands in for a missing
    // rate.
    const double frameMs = info.frameRate > 0 ? 1000.0 / info.frameRate : 40.0;
    const CodedStreamInfo* stream = nullptr;
    if (!copy->copier_->Configure(kSmartCopyMode, frameMs, outputFile.c_str(), "") ||
        !copy->copier_->GetStreamInfo(&stream) ||
        FAILED(compressed->EnableCompressedInput(kCompressedTypeDv, stream, 4))) {
        TraceLine("ExportEngine: dv references failed: the export goes on without the DV smart copy\n");
        return nullptr;
    }
    return copy;
}

ExportDvSmartCopy::~ExportDvSmartCopy() {
    if (compressed_ != nullptr) compressed_->Release();
}

HRESULT ExportDvSmartCopy::WriteFrame(ProjektInfo* project, int64_t position, int64_t rangeEnd, int64_t frameIndex,
                                      uint32_t* bytesWritten) {
    const ExportSegment segment = ExportSegmentAt(project, int32_t(position));
    if (segment.kind != ExportSegmentKind::Copy || segment.object == nullptr) return S_FALSE;
    CodedFrame* frame = nullptr;
    const HRESULT read = copier_->ProcessFrame(project, segment.object, int32_t(position), int32_t(rangeEnd), &frame,
                                               kSmartFrameCopied);
    if (read != S_OK || frame == nullptr) return S_FALSE;
    const CompressedFrameRequest request = MakeDvFrameRequest(frameIndex, frame);
    const HRESULT hr = compressed_->WriteCompressedFrame(&request, bytesWritten);
    // A frame the exporter does not take as it is (another shape) is rendered.
    if (hr == E_INVALIDARG) return S_FALSE;
    // Other success codes become S_OK, since the caller would take S_FALSE as "not written" and
    // render the frame a second time.
    return FAILED(hr) ? hr : S_OK;
}

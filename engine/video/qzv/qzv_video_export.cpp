/*
 * Adapts the host's export interfaces to a single writer, writer_, which holds the settings, the
 * list of files and the splitter that the methods here share. Most methods check their arguments,
 * convert between the host's records and the writer's, and return the writer's result. Settings
 * arrive as a private block or one group at a time, and the audio path relies on them because it
 * takes its block size from there. A run opens a file with InitWriter, passes frames and samples,
 * and ends with CloseWriter; ShowResult then needs at least one file in the writer's list.
 */
#include "engine/video/qzv/qzv_video_export.h"

#include <cstring>
#include <new>

#include "engine/video/export/export_helpers.h"
#include "platform/image/mem_jpeg.h"

namespace qzv {

// The caller owns the one reference taken here; null means the allocation failed.
CQzvVideoExport* CQzvVideoExport::Create() {
    auto* exporter = new (std::nothrow) CQzvVideoExport();
    if (exporter != nullptr) exporter->AddRef();
    return exporter;
}

HRESULT CQzvVideoExport::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is answered with the IQZVideoExport pointer, so every query for it gives the same
    // address, as COM identity demands. The casts matter because each interface base can lie at a
    // different address within the object.
    if (iid == IID_IUnknown || iid == IID_IQZVideoExport)
        *out = static_cast<IQZVideoExport*>(this);
    else if (iid == IID_IQZExportSettings)
        *out = static_cast<IQZExportSettings*>(this);
    else if (iid == IID_IQZExportFileSplitter)
        *out = static_cast<IQZExportFileSplitter*>(this);
    else if (iid == IID_IQZStatus)
        *out = static_cast<IQZStatus*>(this);
    else if (iid == IID_IQZColorFormatSupport)
        *out = static_cast<IQZColorFormatSupport*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CQzvVideoExport::GetStatus(void* block, int64_t* size, uint32_t flags) {
    if (size == nullptr) return E_POINTER;
    // The writer takes the 64-bit size as two halves, low first: 0x100000002 becomes {2, 1}. The
    // halves are joined again after the call even if it failed, so the caller sees whatever the
    // writer left there.
    uint32_t descriptor[2] = {static_cast<uint32_t>(*size), static_cast<uint32_t>(static_cast<uint64_t>(*size) >> 32)};
    const HRESULT hr = writer_.GetStatus(block, descriptor, static_cast<int32_t>(flags));
    *size = static_cast<int64_t>(uint64_t{descriptor[1]} << 32 | descriptor[0]);
    return hr;
}

HRESULT CQzvVideoExport::SetStatus(const void* block, int64_t size, uint32_t flags) {
    return writer_.SetStatus(block, static_cast<uint32_t>(size), static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32),
                             flags);
}

HRESULT CQzvVideoExport::IsColorFormatSupported(GUID subtype, int32_t, uint32_t) {
    return qzv::IsColorFormatSupported(subtype);
}

// A private block takes precedence: if it yields settings, they are applied and the source is not
// looked at. The source pointer only tells whether a source was given; its contents are never
// read.
HRESULT CQzvVideoExport::SetSource(const void* source, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor* block) {
    if (source == nullptr && block == nullptr) return E_POINTER;
    if (block != nullptr) {
        // Works on a copy, so the writer's settings change only through SetSettings.
        QzvExportSettings settings = writer_.Settings();
        if (TakePrivateBlock(block, &settings, sizeof settings)) return writer_.SetSettings(settings);
        if (source == nullptr) return S_OK;  // the descriptor learnt the size
    }
    const HRESULT hr = writer_.SetSource(nullptr);
    // A cancel becomes S_FALSE, which passes SUCCEEDED, so a caller that must notice it has to
    // compare the value.
    return hr == QZV_E_CANCELLED ? S_FALSE : hr;
}

HRESULT CQzvVideoExport::GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) {
    if (block != nullptr) ServePrivateBlock(block, &writer_.Settings(), sizeof(QzvExportSettings));
    if (info == nullptr) return block != nullptr ? S_OK : E_POINTER;
    QzvModuleInfo module;
    // The request is read from the same record that receives the answer, so this must come before
    // the memset. The record is cleared only once the writer has succeeded; a failure leaves it as
    // it was.
    const uint32_t asked = RequestedFormatGroups(*info);
    module.mask = asked == kFormatGroupCode ? kModuleInfoType : asked;
    const HRESULT hr = writer_.GetModuleInfo(&module);
    if (FAILED(hr)) return hr;
    std::memset(info, 0, sizeof *info);
    info->size = sizeof *info;
    // The writer's items carry the record's group bits.
    info->mask = module.mask;
    info->formatCode = module.exportType;
    info->properties = module.capabilities;
    info->frame[2] = module.width;
    info->frame[3] = module.height;
    info->frameRate = module.frameRate;
    info->aspectRatio = module.aspectRatio;
    info->fieldOrder = module.interlace;
    std::memcpy(info->description, module.description, sizeof module.description);
    // Copies one byte less than the field holds, so the zero from the memset remains as
    // terminator.
    std::memcpy(info->extension, module.extension, sizeof info->extension - 1);
    const WaveFormat& a = module.audioFormat;
    SetFormatInfoAudio(info, AudioWaveFormat{a.formatTag, a.channels, a.samplesPerSec, a.avgBytesPerSec,
                                             a.blockAlign, a.bitsPerSample, 0});
    return S_OK;
}

HRESULT CQzvVideoExport::InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t, const AudioWaveFormat*,
                                    uint32_t exporterFlags) {
    if (fileName == nullptr) return E_POINTER;
    // An analysis pass succeeds without opening the writer.
    if ((exporterFlags & kExportAnalysisPass) != 0) return S_OK;  // nothing to measure
    return writer_.InitWriter(fileName, video != nullptr ? video->biCompression : 0u);
}

HRESULT CQzvVideoExport::CloseWriter() { return writer_.CloseWriter(); }

HRESULT CQzvVideoExport::WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                                         uint32_t) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (bitmap == nullptr) return E_POINTER;
    if (unit != kExportUnitFrames) return E_INVALIDARG;
    // The bitmap is one block, header first and pixels right behind it. A header of another size
    // is refused because the pixels would then start elsewhere.
    vidcraft::image::MemJpegDibHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    if (header.size != sizeof header) return E_INVALIDARG;
    const auto* pixels = static_cast<const uint8_t*>(bitmap) + sizeof header;
    return writer_.WriteVideoFrameAtPosition(kPosUnitFrameNumber, frame, &header, pixels);
}

HRESULT CQzvVideoExport::WriteAudioBuffer(uint32_t unit, int64_t, const void* samples, uint32_t count,
                                          uint32_t* bytesWritten, uint32_t) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (samples == nullptr) return E_POINTER;
    if (unit != kExportUnitSamples) return E_INVALIDARG;
    // The count is in sample blocks: 48000 at a blockAlign of 4 are 192000 bytes. The product is
    // 64-bit because 0x40000000 such blocks would wrap to 0 in 32 bits and slip past the limit
    // below.
    const uint64_t bytes = uint64_t{count} * writer_.Settings().audioFormat.blockAlign;
    if (bytes > 0x7FFFFFFF) return E_INVALIDARG;
    const HRESULT hr = writer_.WriteAudioBuffer(static_cast<const uint8_t*>(samples), static_cast<uint32_t>(bytes));
    if (SUCCEEDED(hr) && bytesWritten != nullptr) *bytesWritten = static_cast<uint32_t>(bytes);
    return hr;
}

HRESULT CQzvVideoExport::ShowResult() {
    if (writer_.Files().empty()) return E_FAIL;
    // After a split, only the last file in the list is opened.
    return video_export::OpenExportedFileDefault(writer_.Files().back().c_str());
}

HRESULT CQzvVideoExport::DoWithSettings(ExportFormatSettings* settings, uint32_t code) {
    if (settings == nullptr) return E_POINTER;
    // Bits 8 to 19 select the group and the low byte the operation: 0x302 splits into 0x300 and
    // 0x02. Higher bits are dropped.
    const uint32_t group = code & 0xFFF00, operation = code & 0xFF;
    QzvSettingExchange record;
    switch (group) {
    case kSettingsGroupSize:
        record.value1 = settings->width;
        record.value2 = settings->height;
        break;
    case kSettingsGroupFrameRate: record.number = settings->frameRate; break;
    case kSettingsGroupAspect: record.number = settings->aspectRatio; break;
    case kSettingsGroupAudioOff: record.value1 = settings->audioOff != 0 ? 1 : 0; break;
    case kSettingsGroupFieldOrder: record.value1 = static_cast<int32_t>(settings->fieldOrder); break;
    case kSettingsGroupCapabilities:
        // Answered here without the writer; a check fills in the capabilities just as a get does.
        if (operation != kSettingsCheck && operation != kSettingsGet) return E_FAIL;
        settings->capabilities[0] = kCapabilityAcceptsAspect;
        settings->capabilities[1] = settings->capabilities[2] = 0;
        settings->groups = group;
        return S_OK;
    default: return E_FAIL;
    }
    // The record goes in with the caller's values whatever the operation, but is copied back only
    // for a get.
    const HRESULT hr = writer_.GetSettings(&record, group | operation);
    if (FAILED(hr)) return hr;
    settings->groups = group;
    if (operation == kSettingsGet) {
        switch (group) {
        case kSettingsGroupSize:
            settings->width = record.value1;
            settings->height = record.value2;
            break;
        case kSettingsGroupFrameRate: settings->frameRate = record.number; break;
        case kSettingsGroupAspect: settings->aspectRatio = record.number; break;
        case kSettingsGroupAudioOff: settings->audioOff = static_cast<uint32_t>(record.value1); break;
        // Only the field order can arrive here, as the first switch has returned for the other
        // groups. A group added there needs its own case here too.
        default: settings->fieldOrder = static_cast<uint32_t>(record.value1); break;
        }
    }
    return hr;
}

HRESULT CQzvVideoExport::ShowSettingsDialog(void*, void* block, uint32_t size, uint32_t) {
    // The size is checked only when a block is given; a null block reaches the writer as null.
    if (block != nullptr && size != sizeof(QzvSettingsDialogState)) return E_FAIL;
    return writer_.ShowSettingsDialog(static_cast<const QzvSettingsDialogState*>(block));
}

HRESULT CQzvVideoExport::SetSplitSize(uint64_t bytes, uint32_t mode) {
    // Both the writer and its splitter must learn the size, but only the splitter gets the mode
    // and decides the result.
    writer_.SetSplitSize(bytes);
    return writer_.Splitter().SetSplitSize(bytes, mode);
}
HRESULT CQzvVideoExport::ClearFiles() { return writer_.Splitter().ClearFiles(), S_OK; }
HRESULT CQzvVideoExport::GetSplitSize(uint64_t* bytes) { return writer_.Splitter().GetSplitSize(bytes); }
HRESULT CQzvVideoExport::SplitNow() { return writer_.SplitNow(); }
HRESULT CQzvVideoExport::GetFileCount(uint32_t* count) { return writer_.Splitter().GetFileCount(count); }
HRESULT CQzvVideoExport::GetFileInfo(uint32_t index, uint64_t* size, char* name, uint32_t* length) {
    return writer_.Splitter().GetFileInfo(index, size, name, length);
}

}  // namespace qzv

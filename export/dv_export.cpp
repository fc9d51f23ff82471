/*
 * Turns the engine's pictures and sound into a DV AVI file and answers questions about its format,
 * settings and status. SetSource first fixes the settings, from the dialog, a stored block or
 * defaults, and the flags in status_ then decide standard, shape and sound wherever they are
 * needed. A run goes from InitWriter through the calls for pictures, coded frames and sound to
 * CloseWriter, which finishes the file and adds it to files_. Coded frames are taken only if
 * EnableCompressedInput came before InitWriter. A writer error or an abort drops writer_ and sets
 * aborted_, so the run can still be closed but leaves no entry in the list.
 */
#include "export/dv_export.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "model/arrangement/project_info.h"
#include "model/records/ntsc_country.h"
#include "model/records/project_services.h"
#include "platform/com/com_runtime.h"
#include "platform/media/coded_frames.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_writer.h"

namespace {

// {B9C7DA5C-0ADE-459A-87FB-61438A8F6726}: the AVI reader module, whose DV frames pass through.
constexpr GUID kAviReaderModule = {0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}};

constexpr uint32_t kDvStatusTag = 8;
// Three bytes a pixel give 2160 bytes, a multiple of four, so the rows of a 24-bit bitmap of this
// width carry no padding and can be copied back to back.
constexpr uint32_t kRowBytes = 720 * 3;
constexpr uint32_t kResetFlag = 0x100000;
constexpr double kWide = 16.0 / 9.0;
constexpr double kNarrow = 4.0 / 3.0;

std::atomic<DvSettingsDialog> g_dialog{nullptr};

// The pointer is read once into a local, so the value tested is the value called, even if
// SetDvSettingsDialog changes it on another thread. False leaves the caller's own flags to stand.
bool RunSettingsDialog(uint32_t* flags) {
    if (DvSettingsDialog dialog = g_dialog.load()) return dialog(flags);
    TraceLine("DV export: the DV export settings dialog is not available in this build\n");
    return false;
}

// The tolerance accepts a ratio that has been through a 32-bit float (16:9 is then off by less
// than 0.0000001), while a rounded 1.78 does not pass as 16:9.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

void SetDvSettingsDialog(DvSettingsDialog dialog) { g_dialog.store(dialog); }

C1394Export* C1394Export::Create() { return new C1394Export(); }

IQZVideoExport* Create1394ExportObject() { return C1394Export::Create(); }

// The 1 is the reference that the caller of Create receives. Constructor and destructor are
// private, so an exporter comes from Create and ends through Release.
C1394Export::C1394Export() : VideoExport(1) { ResetToDefaults(); }

// An exporter released in the middle of a run aborts its file; only CloseWriter finishes one.
C1394Export::~C1394Export() { Drop(); }

HRESULT C1394Export::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Each interface is a separate base with its own address inside the object, so every branch
    // casts to the exact type before the pointer is stored as void. IUnknown is answered through
    // the same base each time, because COM compares IUnknown pointers to tell whether two
    // interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IQZVideoExport)
        *out = static_cast<IQZVideoExport*>(this);
    else if (iid == IID_IQZStatus)
        *out = static_cast<IQZStatus*>(this);
    else if (iid == IID_IQZExportSettings)
        *out = static_cast<IQZExportSettings*>(this);
    else if (iid == IID_IQZCompressedVideoExport)
        *out = static_cast<IQZCompressedVideoExport*>(this);
    else if (iid == IID_IQZParameter)
        *out = static_cast<IQZParameter*>(this);
    else if (iid == IID_IQZStillExport)
        *out = static_cast<IQZStillExport*>(this);
    else
        return E_NOINTERFACE;
    // Counted only on success: an unknown interface has already returned with *out null and the
    // count unchanged.
    AddRef();
    return S_OK;
}

// Builds the flags from the current project and the country. A 16:9 project in an NTSC country
// gives 0x08 | 0x100 | 0x40 = 0x148; a 4:3 project elsewhere, or no project at all, gives just
// 0x08. exporterFlags_ is not touched.
void C1394Export::ResetToDefaults() {
    status_ = {kDvStatusTag, sizeof(DVStatusRecord), kDvFlagSmartRender};
    const ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi != nullptr && Near(pi->pi_AspectRatio, kWide)) status_.flags |= kDvFlagWide;
    if (IsNtscCountry()) status_.flags |= kDvFlagNtsc;
}

// Has to follow each step that takes whole flags from a caller, a block or the dialog. 0x50 (NTSC
// and references without smart render) becomes 0x40, while 0x58 stays as it is.
void C1394Export::ApplyFlagsRule() {
    if (!(status_.flags & kDvFlagSmartRender)) status_.flags &= ~kDvFlagReferences;
}

double C1394Export::FrameRate() const {
    // NTSC's rate as the settings hold it, a 32-bit float; every length follows from it.
    return Ntsc() ? double(29.97f) : 25.0;
}

// Keeps the text for GetParameter and passes hr through, so a check can fail in one return
// statement. The writer is left open: after a refused still picture or coded frame the run can go
// on. WriterFailed is the one that ends it.
HRESULT C1394Export::Failed(HRESULT hr, const std::string& text) {
    lastError_ = text;
    TraceLine("DV export: %s\n", text.c_str());
    return hr;
}

// Ends the run after an error of the writer itself; later picture calls find no writer and return
// E_FAIL. A full disk keeps a result code of its own, so the caller can tell it from other errors.
HRESULT C1394Export::WriterFailed(int code, const std::string& text) {
    Drop();
    aborted_ = true;  // the file is gone: CloseWriter lists nothing
    return Failed(code == int(plat::media::MediaErrc::DiskFull) ? kExportModuleDiskFull : E_FAIL, text);
}

// Abort has to come first, while the writer still exists. The still picture goes with it, so it
// must be set again for each run. pairFlag_ and aborted_ are left to the callers.
void C1394Export::Drop() {
    if (writer_ != nullptr) writer_->Abort();
    writer_.reset();
    still_.clear();
}

// Starts from the defaults and lets one source override them: option 0 asks the user, a block of
// exactly 20 bytes restores stored settings, and without a block either bit of 0x21 selects smart
// render alone. A block of another size is ignored, so the defaults stay and exporterFlags_ is 0.
// A cancelled dialog returns E_FAIL with the previous state already cleared.
HRESULT C1394Export::SetSource(const void*, uint32_t, uint32_t option, uint32_t exporterFlags,
                               PrivateBlockDescriptor* block) {
    ResetToDefaults();
    Drop();
    fileName_.clear();
    frames_ = 0;
    runningSize_ = 0;
    pairFlag_ = false;
    exporterFlags_ = 0;
    compressedInput_ = {};
    compressedOn_ = false;
    blob_.reset();
    if (option == 0) {
        uint32_t flags = status_.flags;
        if (!RunSettingsDialog(&flags)) return E_FAIL;
        status_.flags = flags;
        exporterFlags_ = exporterFlags;
    } else if (block != nullptr) {
        if (block->data != nullptr && block->size == sizeof(DVEncoderSettings)) {
            // The copy outlives this call: GetExportInfo returns its three format fields until
            // CloseWriter or the next SetSource discards it.
            blob_ = std::make_unique<DVEncoderSettings>();
            std::memcpy(blob_.get(), block->data, sizeof(DVEncoderSettings));
            exporterFlags_ = blob_->exporterFlags;
            status_.flags = blob_->statusFlags;
        }
    } else if (exporterFlags & 0x21) {
        exporterFlags_ = exporterFlags;
        status_.flags = kDvFlagSmartRender;
    }
    ApplyFlagsRule();
    return S_OK;
}

// Serves two separate requests, either of which may be absent: block receives the settings to be
// stored, info the format groups that its caller asked for.
HRESULT C1394Export::GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) {
    if (block != nullptr) {
        if (block->data != nullptr && block->size == sizeof(DVEncoderSettings)) {
            // The two flag fields are the current ones even when a block was loaded, so changes
            // made since then are stored too.
            DVEncoderSettings s{kDvEncoderFormatDvsd, kDvEncoderResolutionFull, Ntsc() ? kDvEncoderNtsc : kDvEncoderPal,
                                exporterFlags_, status_.flags};
            if (blob_ != nullptr) {
                s.dvFormat = blob_->dvFormat;
                s.resolution = blob_->resolution;
                s.videoFormat = blob_->videoFormat;
            }
            std::memcpy(block->data, &s, sizeof s);
        } else {
            // Without a buffer of the right size the caller learns the 20 bytes needed and can
            // call again.
            block->data = nullptr;
            block->size = sizeof(DVEncoderSettings);
        }
    }
    if (info == nullptr) return S_OK;
    // Read before the memset, which wipes the request out of info together with everything else.
    const uint32_t asked = RequestedFormatGroups(*info);
    std::memset(info, 0, sizeof *info);
    uint32_t filled = 0;
    if (asked & kFormatGroupCode) {
        info->formatCode = kExportFormatDv;
        filled |= kFormatGroupCode;
        if (asked == kFormatGroupCode) {
            info->mask = filled;
            return S_OK;
        }
    }
    const double rate = FrameRate();
    if (asked & kFormatGroupProperties) {
        // These have to stay the raw status flags: CSmartCopier reads the standard from them by
        // testing kDvFlagNtsc.
        info->properties = status_.flags;
        filled |= kFormatGroupProperties;
    }
    if (asked & kFormatGroupFrame) {
        info->frame[2] = 720;
        info->frame[3] = Height();
        filled |= kFormatGroupFrame;
    }
    if (asked & kFormatGroupFrameRate) {
        // In field-rate mode the engine delivers two pictures for each DV frame, so PAL asks for
        // 50 a second, and WriteVideoFrame joins each pair again.
        info->frameRate = exporterFlags_ & kDvExporterFieldRate ? rate * 2 : rate;
        filled |= kFormatGroupFrameRate;
    }
    if (asked & kFormatGroupFieldOrder) {
        info->fieldOrder = 2;
        filled |= kFormatGroupFieldOrder;
    }
    if (asked & kFormatGroupAspect) {
        info->aspectRatio = Wide() ? kWide : kNarrow;
        filled |= kFormatGroupAspect;
    }
    const bool audio = !(status_.flags & kDvFlagNoAudio);
    if ((asked & kFormatGroupAudio) && audio) {
        // Stereo at 16 bits is 2 x 2 = 4 bytes a sample frame, and 48000 x 4 = 192000 bytes a
        // second.
        SetFormatInfoAudio(info, AudioWaveFormat{1, 2, 48000, 192000, 4, 16, 0});
        filled |= kFormatGroupAudio;
    }
    if (asked & kFormatGroupExtension) {
        // Four bytes, so the terminating zero is copied too.
        std::memcpy(info->extension, "avi", 4);
        filled |= kFormatGroupExtension;
    }
    if (asked & kFormatGroupDescription) {
        char sound[32] = "";
        // The sound line stays an empty string when sound is off, so one format serves both cases.
        // Wide PAL then reads "Video: 720x576, PAL, 25.00 Frames/s, 16:9".
        if (audio) std::snprintf(sound, sizeof sound, "\r\nAudio: %d Hz", 48000);
        std::snprintf(info->description, sizeof info->description, "DV Export:\r\nVideo: %dx%d, %s, %.2f Frames/s%s%s",
                      720, Height(), Ntsc() ? "NTSC" : "PAL", Ntsc() ? 29.97 : 25.0, Wide() ? ", 16:9" : "", sound);
        filled |= kFormatGroupDescription;
    }
    // Only groups really filled are reported; a caller that asked for sound sees from the missing
    // bit that there is none.
    info->mask = filled;
    return S_OK;
}

// Checks the picture and sound formats before Open touches the disk. A run that was never closed
// is aborted by Drop, and a new writer becomes writer_ only once it is open, so after a failed
// start the frame calls refuse their work.
HRESULT C1394Export::InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t, const AudioWaveFormat* audio,
                                uint32_t) {
    frames_ = 0;
    runningSize_ = 0;
    pairFlag_ = false;
    aborted_ = false;
    lastError_.clear();
    fileName_.clear();
    Drop();
    if (fileName == nullptr || *fileName == '\0' || video == nullptr) return Failed(E_FAIL, "no file name or picture format");
    // A negative height marks a top-down bitmap; only its magnitude has to match the 480 or 576
    // rows of the standard.
    const int height = video->biHeight < 0 ? -video->biHeight : video->biHeight;
    if (video->biWidth != 720 || height != Height() || video->biBitCount != 24 || video->biCompression != 0)
        return Failed(E_FAIL, "DV takes 720x" + std::to_string(Height()) + " 24-bit pictures, not " +
                                  std::to_string(video->biWidth) + "x" + std::to_string(height) + " of " +
                                  std::to_string(video->biBitCount) + " bits");
    withAudio_ = audio != nullptr;
    if (withAudio_) {
        // Format tag 1 is PCM. blockAlign has to agree with the channels, because WriteAudioBuffer
        // computes its byte count from it.
        if (audio->formatTag != 1 || audio->bitsPerSample != 16 || audio->channels == 0 || audio->channels > 8 ||
            audio->samplesPerSecond == 0 || audio->blockAlign != audio->channels * 2)
            return Failed(E_FAIL, "DV sound is taken as 16-bit PCM");
        audioFormat_ = *audio;
    }
    plat::media::VideoWriteOptions o = plat::media::MakeDvWriteOptions(
        Ntsc() ? plat::media::DvStandard::Ntsc : plat::media::DvStandard::Pal, Wide(), withAudio_);
    // In a bitmap of positive height the first row in memory is the bottom one.
    o.rowsBottomUp = video->biHeight > 0;
    // Coded frames go in between only on the copy branch; otherwise the
    // encoder may work on several frames at once.
    o.copiesPictures = compressedOn_;
    if (withAudio_) {
        o.audio.inputRate = int(audio->samplesPerSecond);
        o.audio.inputChannels = audio->channels;
    }
    auto writer = std::make_unique<plat::media::VideoWriter>();
    if (plat::media::MediaError e = writer->Open(fileName, o)) {
        writer->Abort();
        return Failed(e.code == plat::media::MediaErrc::DiskFull ? kExportModuleDiskFull : E_FAIL, e.text);
    }
    writer_ = std::move(writer);
    fileName_ = fileName;
    // Fixed for the whole run, to match the copiesPictures value the writer was opened with.
    // Enabling compressed input later takes effect at the next InitWriter.
    copyBranch_ = compressedOn_;
    // Room for one whole frame: 2160 x 576 = 1244160 bytes for PAL, 2160 x 480 = 1036800 for NTSC.
    if (exporterFlags_ & kDvExporterFieldRate) interleave_.assign(size_t(kRowBytes) * Height(), 0);
    return S_OK;
}

// A frame is counted only after the writer took it, since CloseWriter derives the length of the
// listed file from frames_.
HRESULT C1394Export::PutFrame(const uint8_t* rows) {
    if (plat::media::MediaError e = writer_->WriteFrame(rows, int(kRowBytes))) return WriterFailed(int(e.code), e.text);
    ++frames_;
    return S_OK;
}

// Reports how far the writer's byte total has grown since the last count: from 1000000 to 1144000
// gives 144000. When a failure has removed the writer, the total is taken as unchanged and the
// answer is 0.
void C1394Export::CountBytes(uint32_t* bytesWritten) {
    const int64_t size = writer_ != nullptr ? writer_->BytesWritten() : runningSize_;
    const int64_t grown = size - runningSize_;
    runningSize_ = size;
    if (bytesWritten != nullptr) *bytesWritten = uint32_t(grown);
}

// In field-rate mode each call brings a full-height picture of which half the rows count. The
// first call of a pair stores it and returns S_OK without reaching the writer; the second
// completes the frame and writes it.
HRESULT C1394Export::WriteVideoFrame(uint32_t, int64_t, const void* bitmap, uint32_t* bytesWritten, uint32_t) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (writer_ == nullptr) return E_FAIL;
    if (bitmap == nullptr) return E_POINTER;
    // A 24-bit bitmap has no colour table here, so the rows start right behind the header.
    const uint8_t* rows = static_cast<const uint8_t*>(bitmap) + sizeof(BITMAPINFOHEADER);
    HRESULT hr = S_OK;
    if (!(exporterFlags_ & kDvExporterFieldRate)) {
        hr = PutFrame(rows);
    } else if (!pairFlag_) {
        // The first half-frame gives rows 0, 2, 4 ...; the whole of it is kept,
        // so that a last half-frame without its pair is written as a whole frame.
        std::memcpy(interleave_.data(), rows, interleave_.size());
        pairFlag_ = true;
    } else {
        // Overwrites rows 1, 3, 5 and so on up to 479 or 575; the even rows of the first
        // half-frame stay.
        for (int row = 1; row < Height(); row += 2)
            std::memcpy(interleave_.data() + size_t(row) * kRowBytes, rows + size_t(row) * kRowBytes, kRowBytes);
        pairFlag_ = false;
        hr = PutFrame(interleave_.data());
    }
    CountBytes(bytesWritten);
    return hr;
}

// Keeps a copy with its header, so that WriteStillFrame can pass it on like any other bitmap and
// the caller may free its own. An open writer is required, because InitWriter clears a picture set
// earlier.
HRESULT C1394Export::SetStillPicture(uint32_t, int64_t, const void* bitmap, uint32_t) {
    if (bitmap == nullptr) return E_POINTER;
    if (writer_ == nullptr) return E_FAIL;
    BITMAPINFOHEADER header;
    // Copied out instead of read in place, as a void pointer promises no alignment.
    std::memcpy(&header, bitmap, sizeof header);
    if (header.biWidth != 720 || std::abs(header.biHeight) != Height() || header.biBitCount != 24)
        return Failed(E_INVALIDARG, "a still picture of another size or depth");
    const auto* bytes = static_cast<const uint8_t*>(bitmap);
    still_.assign(bytes, bytes + sizeof(BITMAPINFOHEADER) + size_t(kRowBytes) * size_t(Height()));
    return S_OK;
}

// In field-rate mode each call counts as a half-frame, so one DV frame of the still takes two
// calls.
HRESULT C1394Export::WriteStillFrame(uint32_t unit, int64_t index, uint32_t* bytesWritten, uint32_t flags) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (still_.empty()) return Failed(E_UNEXPECTED, "no still picture was set");
    return WriteVideoFrame(unit, index, still_.data(), bytesWritten, flags);
}

// count is in sample frames, not bytes: 480 of them in 16-bit stereo are 480 x 4 = 1920 bytes.
// Sound for a run without a sound stream is accepted and ignored, so the caller need not treat
// that case apart.
HRESULT C1394Export::WriteAudioBuffer(uint32_t, int64_t, const void* samples, uint32_t count, uint32_t* bytesWritten,
                                      uint32_t) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (writer_ == nullptr || !withAudio_) return S_OK;  // no sound stream: dropped
    if (samples == nullptr && count > 0) return E_POINTER;
    if (bytesWritten != nullptr) *bytesWritten = count * audioFormat_.blockAlign;
    if (plat::media::MediaError e = writer_->WriteAudio(samples, int(count))) return WriterFailed(int(e.code), e.text);
    return S_OK;
}

// Ends a run in whatever state it is and readies the exporter for the next. The flags in status_
// and the list in files_ stay, while the stored block and the compressed input are dropped and
// have to be supplied anew.
HRESULT C1394Export::CloseWriter() {
    DisableCompressedInput();
    HRESULT hr = S_OK;
    // Closed without a writer, the list still gets its record (of no file);
    // an aborted or failed file is not listed.
    bool finished = !aborted_;
    if (writer_ != nullptr) {
        // A half-frame left alone at the end is written whole.
        if (pairFlag_) hr = PutFrame(interleave_.data());
        pairFlag_ = false;
        // Writing the lone half-frame may have failed and dropped the writer, so it is tested
        // again before Finish.
        if (writer_ != nullptr) {
            if (plat::media::MediaError e = writer_->Finish()) hr = WriterFailed(int(e.code), e.text);
        }
        finished = SUCCEEDED(hr);
    }
    writer_.reset();
    blob_.reset();
    interleave_.clear();
    interleave_.shrink_to_fit();
    // Cleared only after finished has taken its value from it; the next run must not inherit the
    // abort.
    aborted_ = false;
    copyBranch_ = false;
    // Only a file that exists is listed.
    if (finished) {
        SourceVideoStream s{};
        std::snprintf(s.path, sizeof s.path, "%s", fileName_.c_str());
        s.startMs = 0;
        // The length follows from whole frames: 250 PAL frames x 1000 / 25 = 10000 ms.
        s.endMs = double(frames_) * 1000.0 / FrameRate();
        s.kind = kSourceVideoStreamKind;
        s.flags = kSourceVideoStreamFlags;
        files_.push_back(s);
    }
    return hr;
}

// A call without a block reports the size; the call that fetches the record must pass exactly
// those 12 bytes.
HRESULT C1394Export::GetStatus(void* block, int64_t* size, uint32_t) {
    if (size == nullptr) return E_POINTER;
    if (block == nullptr) {
        *size = sizeof(DVStatusRecord);
        return S_OK;
    }
    if (*size != int64_t(sizeof(DVStatusRecord))) return E_INVALIDARG;
    std::memcpy(block, &status_, sizeof status_);
    return S_OK;
}

// A reset needs no record, so it is handled before block and size are looked at. Otherwise the
// size must be 12 both as the argument and inside the record, and the tag 8, before the record
// replaces status_ as a whole.
HRESULT C1394Export::SetStatus(const void* block, int64_t size, uint32_t flags) {
    if (flags & kResetFlag) {
        const uint32_t keep = exporterFlags_;
        ResetToDefaults();
        exporterFlags_ = keep;
        ApplyFlagsRule();
        return S_OK;
    }
    if (size != int64_t(sizeof(DVStatusRecord))) return E_INVALIDARG;
    if (block == nullptr) return E_POINTER;
    DVStatusRecord r;
    std::memcpy(&r, block, sizeof r);
    if (r.tag != kDvStatusTag || r.size != sizeof(DVStatusRecord)) return E_FAIL;
    status_ = r;
    if ((flags & 0xFF) == kDvStatusFromDevicePage) {
        // The device page implies output to the device with sound, so both bits are forced
        // whatever the record holds.
        status_.flags |= kDvFlagToDevice;
        status_.flags &= ~kDvFlagNoAudio;
    }
    ApplyFlagsRule();
    return S_OK;
}

// The low byte of code selects the operation and bits 8 to 19 the group, whose value travels in
// the matching field of s. E_FAIL means that the combination is not handled, S_FALSE that the
// group is known but the value is not accepted.
HRESULT C1394Export::DoWithSettings(ExportFormatSettings* s, uint32_t code) {
    if (s == nullptr) return E_POINTER;
    const uint32_t op = code & 0xFF;
    const uint32_t group = code & 0xFFF00;
    HRESULT hr = E_FAIL;
    if (op == kSettingsCheck) {
        if (group == kSettingsGroupCapabilities) {
            s->capabilities[0] = 0;
            s->capabilities[1] = 0;
            s->capabilities[2] = status_.flags & kDvFlagToDevice ? 0x3600000 : 0x2600000;
            hr = S_OK;
        } else if (group == kSettingsGroupAspect) {
            hr = Near(s->aspectRatio, kNarrow) || Near(s->aspectRatio, kWide) ? S_OK : S_FALSE;
        } else if (group == kSettingsGroupAudioOff) {
            // 0 (sound on) passes in each case. 1 (sound off) is refused while output goes to the
            // device, and other values are refused regardless.
            hr = s->audioOff != 0 && ((status_.flags & kDvFlagToDevice) || s->audioOff != 1) ? S_FALSE : S_OK;
        }
    } else if (op == kSettingsGet) {
        hr = S_OK;
        if (group == kSettingsGroupSize) {
            s->width = 720;
            s->height = Height();
        } else if (group == kSettingsGroupFrameRate) {
            s->frameRate = FrameRate();
        } else if (group == kSettingsGroupAspect) {
            s->aspectRatio = Wide() ? kWide : kNarrow;
        } else if (group == kSettingsGroupAudioOff) {
            s->audioOff = status_.flags & kDvFlagNoAudio ? 1 : 0;
        } else if (group == kSettingsGroupFieldOrder) {
            s->fieldOrder = 1;
        } else {
            hr = E_FAIL;
        }
    } else if (op == kSettingsSet) {
        if (group == kSettingsGroupAspect) {
            hr = S_OK;
            // DV knows just these two shapes; another ratio leaves the flag as it was.
            if (Near(s->aspectRatio, kWide))
                status_.flags |= kDvFlagWide;
            else if (Near(s->aspectRatio, kNarrow))
                status_.flags &= ~kDvFlagWide;
            else
                hr = S_FALSE;
        } else if (group == kSettingsGroupAudioOff) {
            hr = S_OK;
            if (s->audioOff == 0)
                status_.flags &= ~kDvFlagNoAudio;
            else if ((status_.flags & kDvFlagToDevice) || s->audioOff != 1)
                hr = S_FALSE;
            else
                status_.flags |= kDvFlagNoAudio;
        }
    }
    // S_FALSE is a success code as well, so the group is marked even when its value was refused.
    // The caller has to tell the two apart by the return value.
    if (SUCCEEDED(hr)) s->groups |= group;
    return hr;
}

HRESULT C1394Export::ShowSettingsDialog(void*, void*, uint32_t, uint32_t) {
    // The dialog edits a copy, so a cancel leaves status_ unchanged.
    uint32_t flags = status_.flags;
    if (!RunSettingsDialog(&flags)) return E_FAIL;
    status_.flags = flags;
    ApplyFlagsRule();
    return S_OK;
}

// Puts one coded frame into the file without decoding it. The checks go from the run to the
// request, which must name a single coded DV frame, and then to the frame's own header. A refusal
// leaves the writer open, so the same frame can still arrive through WriteVideoFrame.
HRESULT C1394Export::WriteCompressedFrame(const CompressedFrameRequest* request, uint32_t* bytesWritten) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (!copyBranch_ || writer_ == nullptr) return E_FAIL;
    if (request == nullptr) return E_POINTER;
    if ((request->type & kCompressedTypeMask) != kCompressedTypeDv || !(request->type & kCompressedCoded) ||
        (request->type & kCompressedOther) || request->firstFrame != request->lastFrame || request->kind != 5)
        return E_INVALIDARG;
    const CodedFrame* frame = request->sample;
    if (frame == nullptr || frame->data == nullptr) return E_FAIL;
    // A frame of another system or shape would not play in this file: the engine renders it instead.
    const plat::media::DvFrameHeader h = plat::media::ReadDvFrameHeader(frame->data, frame->size);
    // h.pal == Ntsc() holds on a mismatch: a PAL frame for an NTSC file (both true) or an NTSC
    // frame for a PAL file (both false).
    if (!h.valid || h.pal == Ntsc() || h.wide != Wide())
        return Failed(E_INVALIDARG, "a coded frame of another DV format is not copied");
    // The waiting half-frame belongs before this frame; writing the coded one now would swap their
    // order.
    if (pairFlag_) return Failed(E_FAIL, "a coded frame cannot follow half a frame");
    if (plat::media::MediaError e = writer_->CopyPicture({frame->data, frame->size}))
        return WriterFailed(int(e.code), e.text);
    ++frames_;
    CountBytes(bytesWritten);
    return S_OK;
}

// Decides by the module id of the source's import plug-in. kPassThroughOtherClass tells a
// different reader from a query that failed.
HRESULT C1394Export::CanPassThrough(IUnknown* source) {
    if (source == nullptr) return E_POINTER;
    IQZVideoImportPlugIn* plugIn = nullptr;
    const HRESULT asked = source->QueryInterface(IID_IQZVideoImportPlugIn, reinterpret_cast<void**>(&plugIn));
    if (FAILED(asked) || plugIn == nullptr) return FAILED(asked) ? asked : E_NOINTERFACE;
    ImportModuleInfo info{};
    info.cbSize = sizeof info;
    const HRESULT hr = plugIn->GetModuleInfo(&info);
    plugIn->Release();
    // The strings are freed before hr is tested, so the failing path releases them too. info
    // starts zeroed and CoTaskMemFree accepts null, so strings that were not filled in do no harm.
    CoTaskMemFree(info.excludeExtensions);
    CoTaskMemFree(info.extensions);
    CoTaskMemFree(info.displayName);
    if (FAILED(hr)) return hr;
    return info.moduleId == kAviReaderModule ? S_OK : kPassThroughOtherClass;
}

// value has to point to a whole CodedStreamInfo, as that many bytes are copied from it.
HRESULT C1394Export::EnableCompressedInput(uint32_t type, const void* value, uint32_t) {
    if ((type & kCompressedTypeMask) != kCompressedTypeDv) return E_INVALIDARG;
    if (value == nullptr) return E_POINTER;
    std::memcpy(&compressedInput_, value, sizeof compressedInput_);
    compressedOn_ = true;
    return S_OK;
}

HRESULT C1394Export::DisableCompressedInput() {
    compressedInput_ = {};
    compressedOn_ = false;
    return S_OK;
}

// Both parameters can be read in two steps: a null value asks for type and size, a second call
// fetches the content. The size of the error text includes its terminating zero, and a buffer that
// is too small gets the needed size along with E_OUTOFMEMORY.
HRESULT C1394Export::GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t) {
    if (type == nullptr || size == nullptr) return E_INVALIDARG;
    if (id == kExporterParamLastError) {
        *type = kParameterText;
        const uint32_t need = uint32_t(lastError_.size() + 1);
        if (value == nullptr || *size < need) {
            *size = need;
            return value == nullptr ? S_OK : E_OUTOFMEMORY;
        }
        std::memcpy(value, lastError_.c_str(), need);
        *size = need;
        return S_OK;
    }
    if (id != kDvParamToDevice) return E_FAIL;
    if (value == nullptr) {
        *type = kParameterByteFlag;
        *size = 4;
        return S_OK;
    }
    if (*type != kParameterByteFlag || *size != 4) return E_INVALIDARG;
    *static_cast<uint8_t*>(value) = status_.flags & kDvFlagToDevice ? 1 : 0;
    return S_OK;
}

HRESULT C1394Export::SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size, uint32_t) {
    // An abort carries no value, so it comes before the null check. The file is dropped at once,
    // not at CloseWriter.
    if (id == kExporterParamAbort) {
        Drop();
        pairFlag_ = false;
        aborted_ = true;
        return S_OK;
    }
    if (value == nullptr) return E_INVALIDARG;
    if (id != kDvParamToDevice || type != kParameterByteFlag || size != 4) return E_FAIL;
    // Of the four bytes only the first is looked at, and it must be 0 or 1.
    const uint8_t on = *static_cast<const uint8_t*>(value);
    if (on == 0) {
        status_.flags &= ~kDvFlagToDevice;
    } else if (on == 1) {
        status_.flags |= kDvFlagToDevice;
        status_.flags &= ~kDvFlagNoAudio;  // the device needs the sound
    } else {
        return E_FAIL;
    }
    ApplyFlagsRule();
    return S_OK;
}

// Kind 0 is the one list kept here. Neither SetSource nor CloseWriter empties it, so it can be
// read after several runs.
HRESULT C1394Export::GetCount(uint32_t kind, uint32_t* count) {
    if (count == nullptr) return E_POINTER;
    if (kind != 0) return E_FAIL;
    *count = uint32_t(files_.size());
    return S_OK;
}

HRESULT C1394Export::GetItem(uint32_t kind, uint32_t index, SourceVideoStream* record) {
    if (record == nullptr) return E_POINTER;
    if (kind != 0) return E_FAIL;
    if (index < files_.size()) *record = files_[index];
    return S_OK;
}

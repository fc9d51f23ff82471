/*
 * Supplies source DV frames to an export without rendering them, or lists where they lie.
 * Configure picks the mode. In copy mode ProcessFrame reads the coded frame at a position and
 * hands it out; in reference mode it reads no frames but joins them into pieces of source files
 * and of the rendered output, which GetCount and GetItem return after FinishSegments. current_,
 * previous_ and lastDecision_ carry the state from one frame to the next, so frames have to come
 * in order.
 */
#include "export/dv_smart_copier.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/render/video_engine.h"
#include "export/dv_export.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/projects/companions/video_description_file.h"
#include "model/timecode/time_units.h"
#include "platform/media/coded_frames.h"

namespace {

constexpr HRESULT kExportCancelledCode = static_cast<HRESULT>(0x80040006);
// PAL video takes 25 x 144000 = 3600000 bytes and 48 kHz stereo sound 192000 more, so the rounded
// figure leaves some room.
constexpr int64_t kDvBytesPerSecond = 4194304;  // what a second of DV takes, rounded up to 4 MiB

}  // namespace

// millis is set only on success, but path may be overwritten even when the answer is false.
bool LocateObjectMedia(const ProjektInfo* project, const PlayListEntry* object, int32_t position, std::string* path,
                       double* millis) {
    if (project == nullptr || object == nullptr || object->ple_Projekt == nullptr) return false;
    *path = ProjektMediaPath(object->ple_Projekt);
    if (path->empty()) return false;
    *millis = SamplesToMilliseconds(project, CalcLocalPosition(object, position, 1));
    return true;
}

// The standard is asked of the exporter once, here, so its settings have to be final before the
// copier is made.
CSmartCopier::CSmartCopier(IQZVideoExport* exporter, bool withReader, SmartCopyMediaLocator locate)
    : locate_(locate) {
    if (withReader) reader_ = std::make_unique<plat::media::CodedFrameReader>();
    if (exporter != nullptr) {
        MediaFormatInfo info = MakeFormatRequest(0);
        if (SUCCEEDED(exporter->GetExportInfo(&info, nullptr))) ntsc_ = (info.properties & kDvFlagNtsc) != 0;
    }
    // A DV frame has a fixed size: 12000 bytes a DIF sequence, with 10 sequences in NTSC and 12 in
    // PAL.
    if (reader_ != nullptr) {
        // One buffer of a whole frame of the exporter's standard.
        streamInfo_ = {1, ntsc_ ? 120000 : 144000, 1, 0};
        streamValid_ = true;
    }
}

// In reference mode the copier owns the sound file that GetItem names, so it has to live until
// that file has been used.
CSmartCopier::~CSmartCopier() {
    if (mode_ == kSmartReferenceMode && !audio_.empty()) std::remove(audio_.c_str());
}

int CSmartCopier::Configure(uint32_t mode, double frameMs, const char* outputPath, const char* audioPath) {
    if (outputPath == nullptr || audioPath == nullptr || frameMs == 0) return 0;
    mode_ = mode;
    frameMs_ = frameMs;
    output_ = outputPath;
    audio_ = audioPath;
    return 1;
}

// The pointer leads into this object and is valid no longer than the copier.
int CSmartCopier::GetStreamInfo(const CodedStreamInfo** info) {
    if (!streamValid_ || info == nullptr) return 0;
    *info = &streamInfo_;
    return 1;
}

// The reader stays open between frames and is reopened only for another path or on request. False
// means that the frame cannot be copied and has to be rendered.
bool CSmartCopier::ReadFrameOf(const ProjektInfo* project, const PlayListEntry* object, int32_t position,
                               bool reopen) {
    if (reader_ == nullptr || locate_ == nullptr) return false;
    std::string path;
    double millis = 0;
    if (!locate_(project, object, position, &path, &millis)) return false;
    if (reopen || !reader_->IsOpen() || reader_->Path() != path) {
        if (plat::media::MediaError e = reader_->Open(path)) {
            TraceLine("DV smart copy: %s is rendered: %s\n", path.c_str(), e.text.c_str());
            return false;
        }
    }
    // Only DV of the export's own standard is copied; any other source is rendered.
    const plat::media::CodedStreamFacts& facts = reader_->Facts();
    if (facts.codec != "dvvideo" || facts.width != 720 || facts.height != (ntsc_ ? 480 : 576)) return false;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (reader_->ReadAt(int64_t(millis), &data, &size)) return false;
    const plat::media::DvFrameHeader h = plat::media::ReadDvFrameHeader(data, size);
    // The frame's own header is checked as well as the stream facts; equal values mean the wrong
    // standard. The shape is not compared here, but WriteCompressedFrame of the exporter refuses a
    // frame whose shape differs.
    if (!h.valid || h.pal == ntsc_) return false;
    // Only the pointer is kept, not the bytes, so the frame has to be used before the reader reads
    // again.
    sample_.data = data;
    sample_.size = uint32_t(size);
    return true;
}

// The file is opened afresh when the object changed or the preceding frame was not a copy.
bool CSmartCopier::ReadSourceFrame(const ProjektInfo* project, int32_t position, CodedFrame** frame) {
    if (!ReadFrameOf(project, current_, position, current_ != previous_ || lastDecision_ != 1)) return false;
    *frame = &sample_;
    return true;
}

bool CSmartCopier::CanCopyFrom(const ProjektInfo* project, const PlayListEntry* object, int32_t position) {
    return object != nullptr && ReadFrameOf(project, object, position, false);
}

void CSmartCopier::AppendRecord(const std::string& path, double startMs, double endMs) {
    SourceVideoStream s{};
    std::snprintf(s.path, sizeof s.path, "%s", path.c_str());
    s.startMs = startMs;
    s.endMs = endMs;
    s.kind = kSourceVideoStreamKind;
    s.flags = kSourceVideoStreamFlags;
    records_.push_back(s);
}

// Closes the piece that ran up to lastPosition_. A copied piece gets its times from the source
// file; a rendered one covers the output since the last rendered piece. Ten rendered frames of 40
// ms give 0 to 400 ms, and the next rendered piece starts at 400.
void CSmartCopier::AppendSegment(const ProjektInfo* project) {
    if (lastDecision_ == 1 && previous_ != nullptr) {
        std::string path, ignored;
        double start = 0, end = 0;
        if (locate_ != nullptr && locate_(project, previous_, segmentStart_, &path, &start) &&
            locate_(project, previous_, lastPosition_, &ignored, &end))
            AppendRecord(path, start, end);
    } else {
        AppendRecord(output_, renderedStart_, renderedEnd_);
        renderedStart_ = renderedEnd_;
    }
    segmentStart_ = lastPosition_;
}

// request needs bit 0x02 and exactly one of 0x04 (copy) and 0x08 (render): 0x06 and 0x0A pass,
// 0x02 and 0x0E fail.
HRESULT CSmartCopier::ProcessFrame(const ProjektInfo* project, const PlayListEntry* object, int32_t position,
                                   int32_t endPosition, CodedFrame** frame, uint32_t request) {
    previous_ = current_;
    current_ = object;
    if (project == nullptr) return E_POINTER;
    const bool copy = (request & 0x04) != 0;
    const bool render = (request & 0x08) != 0;
    if (!(request & 0x02) || copy == render) return E_FAIL;
    const int decision = copy ? 1 : 0;
    if (mode_ == kSmartCopyMode) {
        if (frame == nullptr || current_ == nullptr) return E_POINTER;
        *frame = nullptr;
        // S_FALSE with a null frame tells the caller that there is nothing to copy.
        HRESULT hr = S_FALSE;
        if (copy && ReadSourceFrame(project, position, frame)) hr = S_OK;
        // Set after the read, because ReadSourceFrame still needs the preceding decision. It holds
        // what was asked, not whether the read worked.
        lastDecision_ = decision;
        return hr;
    }
    if (mode_ != kSmartReferenceMode) return E_FAIL;
    if (copy) {
        if (segmentStart_ == -1) segmentStart_ = position;
    } else {
        renderedEnd_ += frameMs_;
    }
    lastPosition_ = position;
    // With pi_Periods 48000 and 40 ms a frame this is 1920 samples. At position 94080 of 96000 no
    // more than one frame remains, which counts as a boundary too.
    const double frameSamples = double(project->pi_Periods) * frameMs_ * 0.001;
    const bool boundary = decision != lastDecision_ || current_ != previous_ ||
                          !(double(endPosition) > double(position) + frameSamples);
    // The piece that ended is closed at this frame's position: its end is
    // the first position after it.
    if (boundary && lastDecision_ != -1) AppendSegment(project);
    lastDecision_ = decision;
    return S_OK;
}

void CSmartCopier::FinishSegments(const ProjektInfo* project) {
    if (mode_ != kSmartReferenceMode) return;
    AppendSegment(project);
}

// Times in a new output file start again at 0. Pieces of the former file must be appended first,
// since AppendSegment takes the path from output_.
int CSmartCopier::SetOutputFile(const char* path) {
    if (path != nullptr) {
        output_ = path;
        renderedStart_ = 0;
        renderedEnd_ = 0;
    }
    return 1;
}

HRESULT CSmartCopier::AskSplitWithReferences(uint32_t engineFlags, double seconds, const char* outputPath) {
    if (outputPath == nullptr || *outputPath == '\0' || !(engineFlags & kExportEngineReferences)) return E_FAIL;
    // The quotient is in whole seconds: a limit of 2 GiB gives 512, so 512 seconds pass without a
    // question and 513 do not.
    const int64_t fits = GetMaxFileSizeForPath(0, outputPath) / kDvBytesPerSecond;
    if (!(seconds > double(fits))) return 0;
    const std::string text = LoadMessageText(120);
    // Answers 0 and 1 are both success codes, so the caller has to compare the value itself.
    switch (AskThreeButtonsRemembered(text.c_str(), 122, 1506, 121, kSplitDvAndReferencesKey, nullptr, 0x4800)) {
        case 1: return 0;
        case 5: return 1;
        case 2: return kExportCancelledCode;
        default: return E_FAIL;
    }
}

// Kind 0 is the single sound file, kind 1 the pieces in the order they were closed.
HRESULT CSmartCopier::GetCount(uint32_t kind, uint32_t* count) {
    if (count == nullptr) return E_POINTER;
    if (kind == 0) {
        *count = 1;
    } else if (kind == 1) {
        *count = uint32_t(records_.size());
    } else {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSmartCopier::GetItem(uint32_t kind, uint32_t index, SourceVideoStream* record) {
    if (record == nullptr) return E_POINTER;
    if (kind == 0) {
        // Only the path and one flag bit are set; the other fields keep what the caller put there.
        std::snprintf(record->path, sizeof record->path, "%s", audio_.c_str());
        record->flags |= kSourceVideoStreamAudioFile;
    } else if (kind == 1) {
        if (index < records_.size()) *record = records_[index];
    } else {
        return E_FAIL;
    }
    return S_OK;
}

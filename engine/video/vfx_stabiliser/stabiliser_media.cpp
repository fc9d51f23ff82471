/*
 * Gives the stabiliser an object's video through the reader of the object's media project.
 * Reopening sets that reader up for RGB24, after which the stream facts and single frames are
 * fetched from the same project. The project is looked up through the object on every call, so a
 * null object or one without a project makes a call fail, return zero or do nothing.
 */
#include "engine/video/vfx_stabiliser/stabiliser_media.h"

#include "engine/video/geometry/media_properties.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/reader_frames.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "platform/base/media_subtypes.h"

namespace vidcraft::video::stabiliser {

ProjektInfo* CObjectStabiliserMedia::Media() const { return object_ != nullptr ? object_->ple_Projekt : nullptr; }

bool CObjectStabiliserMedia::Reopen(bool /*interlaced*/) {
    ProjektInfo* media = Media();
    if (media == nullptr) return false;
    // One set of reader flags serves both interlace choices: the reader
    // delivers whole frames either way and the record tells the library.
    return ReopenMediaReader(arrangement_ != nullptr ? arrangement_ : media, media, media->pi_SourceFileName,
                             MediaProjectServices().DefaultReadFlags(), MEDIASUBTYPE_RGB24) != 0;
}

// Opens the reader with the same file, flags and subtype as Reopen, but reports no result to the
// caller.
void CObjectStabiliserMedia::Restore() {
    ProjektInfo* media = Media();
    if (media == nullptr) return;
    ReopenMediaReader(arrangement_ != nullptr ? arrangement_ : media, media, media->pi_SourceFileName,
                      MediaProjectServices().DefaultReadFlags(), MEDIASUBTYPE_RGB24);
}

bool CObjectStabiliserMedia::ReadFacts(StabilizerMediaFacts& facts) {
    ProjektInfo* media = Media();
    if (media == nullptr) return false;
    StreamInfo info{};
    info.cbSize = sizeof info;
    // On failure the caller's facts stay untouched, since they are reset only after this check.
    if (!ReadMediaStreamInfo(media, &info) || info.width <= 0 || info.height <= 0) return false;
    facts = StabilizerMediaFacts{};
    facts.smf_Width = info.width;
    facts.smf_Height = info.height;
    facts.smf_BitCount = 24;
    facts.smf_FrameRate = info.frameRate > 0.0 ? static_cast<float>(info.frameRate) : 0.0f;
    // The valid rectangle counts only when it is flagged and has positive extent. Otherwise the
    // whole frame is the source: 0, 0, width, height.
    const bool valid = (info.flags & kStreamInfoValidRect) != 0 && info.validRect.right > info.validRect.left &&
                       info.validRect.bottom > info.validRect.top;
    facts.smf_SourceLeft = valid ? info.validRect.left : 0;
    facts.smf_SourceTop = valid ? info.validRect.top : 0;
    facts.smf_SourceRight = valid ? info.validRect.right : info.width;
    facts.smf_SourceBottom = valid ? info.validRect.bottom : info.height;
    facts.smf_DisplayAspect = info.aspectRatio > 0.0 ? static_cast<float>(info.aspectRatio) : 0.0f;
    facts.smf_Interlaced = (info.flags & kStreamInfoFieldOrder) != 0 && (info.fieldOrder == 1 || info.fieldOrder == 2);
    return true;
}

int32_t CObjectStabiliserMedia::SampleRate() {
    ProjektInfo* media = Media();
    return media != nullptr ? media->pi_Periods : 0;
}

// The caller owns the returned frame and must Release it once it has finished with the bits. Null
// means no media or a failed read.
IQZVideoFrame* CObjectStabiliserMedia::ReadFrame(int64_t milliseconds) {
    ProjektInfo* media = Media();
    if (media == nullptr) return nullptr;
    int64_t at = milliseconds;
    IQZVideoFrame* frame = nullptr;
    if (FAILED(GetProjektVideoFrameRGB24(media, &at, &frame, 0, __FILE__, __LINE__))) return nullptr;
    return frame;
}

}  // namespace vidcraft::video::stabiliser

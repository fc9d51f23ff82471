/*
 * Carries what a reader learnt about a media file between the project's media info record in
 * memory and its video description. Saving copies the module id, field order, frame structure and
 * status block into a fresh description; taking back does the reverse. A null module id marks a
 * record that is not analysed: it blocks saving and is required for taking back. Both directions
 * use the same byte offsets, so a change to one must be made in the other.
 */
#include "engine/video/projects/media_description.h"

#include <cstring>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/project_info.h"
#include "model/media/video_description_services.h"
#include "model/projects/companions/video_description_file.h"
#include "model/records/file_fields.h"

namespace {

// Where the record's facts sit in the description's record bytes (after
// the version and size words).
constexpr size_t kModuleAt = 8;
constexpr size_t kFieldOrderAt = 24;
constexpr size_t kFrameStructureAt = 28;

MediaInfoRecord* RecordIn(ProjektInfo* media) {
    return media != nullptr ? static_cast<MediaInfoRecord*>(media->pi_MediaInfo) : nullptr;
}

}  // namespace

bool SaveMediaVideoDescription(ProjektInfo* media) {
    const MediaInfoRecord* record = RecordIn(media);
    if (record == nullptr || record->moduleId == GUID_NULL) return false;
    VideoDescription d;
    d.hasRecord = true;
    std::memcpy(d.record.data() + kModuleAt, &record->moduleId, sizeof record->moduleId);
    file_fields::PutU32(d.record.data() + kFieldOrderAt, record->fieldOrder);
    file_fields::PutU32(d.record.data() + kFrameStructureAt, record->frameStructure);
    // Without a status blob the description's block stays empty, which taking back turns into a
    // null blob of size 0.
    if (record->statusBlob != nullptr) d.block.assign(record->statusBlob, record->statusBlob + record->statusSize);
    std::string error;
    if (!SaveVideoDescriptionFile(media, ProjektMediaPath(media), d, &error)) {
        TraceLevel(5, "SaveVideoDescriptionFile: %s", error.c_str());
        return false;
    }
    return true;
}

namespace {

class MediaDescriptionWriter final : public IVideoDescriptionServices {
public:
    bool WriteVideoDescription(ProjektInfo* media) override { return SaveMediaVideoDescription(media); }
};

}  // namespace

IVideoDescriptionServices& MediaVideoDescriptions() {
    static MediaDescriptionWriter writer;
    return writer;
}

bool TakeKeptVideoDescription(ProjektInfo* media) {
    MediaInfoRecord* record = RecordIn(media);
    const VideoDescription* d = GetProjektVideoDescription(media);
    if (record == nullptr || d == nullptr || !d->hasRecord || record->moduleId != GUID_NULL) return false;
    GUID module{};
    std::memcpy(&module, d->record.data() + kModuleAt, sizeof module);
    if (module == GUID_NULL) return false;
    uint8_t* blob = nullptr;
    if (!d->block.empty()) {
        // The copy is made before the record is touched, so a failed allocation returns false with
        // the record as it was.
        blob = static_cast<uint8_t*>(TrackedAlloc(static_cast<int64_t>(d->block.size()), kStatusBlobMemType));
        if (blob == nullptr) return false;
        std::memcpy(blob, d->block.data(), d->block.size());
    }
    ClearMediaInfoBlob(record);
    record->cbSize = kMediaInfoRecordSize;
    record->moduleId = module;
    record->fieldOrder = file_fields::GetU32(d->record.data() + kFieldOrderAt);
    record->frameStructure = file_fields::GetU32(d->record.data() + kFrameStructureAt);
    // The record takes over the tracked allocation here; nothing after the allocation check can
    // fail, so the blob cannot be left without an owner.
    record->statusBlob = blob;
    record->statusSize = d->block.size();
    return true;
}

#include "engine/video/samples/object_audio_streams.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/memory/node_list.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/readers/audio_reader.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/samples/media_audio_queries.h"
#include "engine/video/samples/sample_readers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/partner_objects.h"
#include "model/records/sample_info_services.h"

namespace {

// Media whose objects carry a stream index: video files and audio.
constexpr uint32_t kStreamMediaFlags = SI_FLAG_VIDEO | SI_FLAGS_AUDIO;

SampleInfo* FirstTrack(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
}

// The reader of a media project: its first track's sample reader, else the
// reader of its media info record. Not AddRef'd.
IUnknown* MediaReader(ProjektInfo* media) {
    if (IQZBasicAudioReader* reader = GetSampleReader(FirstTrack(media))) return reader;
    return GetProjektReader(media);
}

// Every object of every loaded arrangement whose media project is `media`.
std::vector<PlayListEntry*> ObjectsOfMedia(ProjektInfo* media) {
    std::vector<PlayListEntry*> objects;
    SampleBase* root = GetSampleBase();
    if (root == nullptr || media == nullptr) return objects;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
            for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
                 ple = ListNextAs(ple))
                if (ple->ple_Projekt == media) objects.push_back(ple);
    return objects;
}

// The media info record of the project when it holds a status block.
const MediaInfoRecord* RecordWithStatus(ProjektInfo* media) {
    if (media == nullptr) return nullptr;
    const auto* record = static_cast<const MediaInfoRecord*>(media->pi_MediaInfo);
    return record != nullptr && record->statusBlob != nullptr && record->statusSize != 0 ? record : nullptr;
}

// Closes the reader and opens it again on the media's source file, ready
// to read; true when both worked.
bool Reopen(IQZBasicAudioReader* reader, ProjektInfo* media) {
    reader->EndReading();
    reader->Close();
    return reader->Open(media->pi_SourceFileName, nullptr, 0, nullptr) == S_OK &&
           reader->PrepareReading(0, 0) == S_OK;
}

// The reader's status block, handed back to it and kept as the blob of the
// media's info record (made when the project has none).
void KeepReaderStatus(IUnknown* reader, ProjektInfo* media) {
    IQZStatus* status = QueryFace<IQZStatus>(reader, IID_IQZStatus);
    if (status == nullptr) return;
    int64_t size = 0;
    uint8_t* blob = nullptr;
    if (SUCCEEDED(status->GetStatus(nullptr, &size, 0)) && size > 0) {
        blob = static_cast<uint8_t*>(TrackedAlloc(size, kStatusBlobMemType));
        int64_t got = size;
        if (blob != nullptr) std::memset(blob, 0, static_cast<size_t>(size));
        if (blob != nullptr && (FAILED(status->GetStatus(blob, &got, 0)) || got != size)) {
            TrackedFree(blob, size, kStatusBlobMemType);
            blob = nullptr;
        }
    }
    if (blob != nullptr) status->SetStatus(blob, size, 0);
    status->Release();
    if (blob == nullptr) return;
    auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
    if (record == nullptr) {
        record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        if (record == nullptr) {
            TrackedFree(blob, size, kStatusBlobMemType);
            return;
        }
        media->pi_MediaInfo = record;
    }
    ClearMediaInfoBlob(record);
    record->statusBlob = blob;
    record->statusSize = static_cast<uint64_t>(size);
}

void MarkChanged(PlayListEntry* ple) {
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    for (PlayListEntry* linked : CollectLinkedObjects(ple)) linked->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace

int32_t GetMediaAudioStreamCount(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    return GetReaderAudioStreamCount(MediaReader(ple->ple_Projekt));
}

void RefreshObjectAudioStreamIndex(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_SampleInfo == nullptr || (ple->ple_SampleInfo->si_Flags & kStreamMediaFlags) == 0)
        return;
    const int32_t chosen = GetReaderAudioStream(MediaReader(ple->ple_Projekt));
    if (chosen >= 0 && chosen != ple->ple_AudioStream) ple->ple_AudioStream = chosen;
}

void SelectObjectAudioStream(ProjektInfo* arrangement, PlayListEntry* ple, IUnknown* reader, int32_t index,
                             bool apply) {
    if (ple == nullptr || index < 0 || index > kLastObjectAudioStream) return;
    ProjektInfo* media = ple->ple_Projekt;
    const std::vector<PlayListEntry*> objects = ObjectsOfMedia(media);

    // Another object playing this stream already: the reader has it.
    bool switching = true;
    for (PlayListEntry* other : objects) {
        if (other == ple) continue;
        RefreshObjectAudioStreamIndex(other);
        if (other->ple_AudioStream == index) switching = false;
    }

    if (reader == nullptr) reader = MediaReader(media);
    if (switching) SelectReaderAudioStream(reader, index);

    const MediaInfoRecord* record = RecordWithStatus(media);
    if (record == nullptr && arrangement != nullptr) {
        if (PlayListEntry* partner = FindVideoPartner(arrangement, ple)) record = RecordWithStatus(partner->ple_Projekt);
    }
    if (record != nullptr && reader != nullptr) ApplyProjectToReader(reader, arrangement, record);

    const int32_t previous = ple->ple_AudioStream;
    ple->ple_AudioStream = index;
    if (!apply || media == nullptr) return;

    auto* audio = QueryFace<IQZBasicAudioReader>(reader, IID_IQZBasicAudioReader);
    if (switching && audio != nullptr) {
        if (!Reopen(audio, media) || !ReaderMatchesTrack(FirstTrack(media), audio)) {
            // The media's tracks cannot take that stream: back to the one
            // the object had, and the object says so.
            const int32_t fallback = previous == -1 || previous == -2 ? 0 : previous;
            SelectReaderAudioStream(reader, fallback);
            Reopen(audio, media);
            ple->ple_AudioStream = fallback;
            audio->Release();
            return;
        }
    }
    if (audio != nullptr) audio->Release();

    bool rebuilt = false;
    for (PlayListEntry* other : objects) {
        if (other != ple) RefreshObjectAudioStreamIndex(other);
        SampleInfo* si = other->ple_SampleInfo;
        if (si != nullptr && si->si_Overview != nullptr && other->ple_AudioStream >= 0) {
            // The objects share the media's overview: built once for all.
            if (!rebuilt) {
                SampleInfoServices().BuildSubSampleData(si, 0, si->si_Size, true);
                rebuilt = true;
            }
            MarkChanged(other);
            MarkChanged(ple);
        }
        other->ple_AudioStream = index;
    }

    if (switching) KeepReaderStatus(reader, media);
    ObjectQueryServices().DrawInvalidatedTracks(arrangement);
}

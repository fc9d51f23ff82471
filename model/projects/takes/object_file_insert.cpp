// Inserting object files into an arrangement, all or nothing.

#include "model/projects/takes/object_file_insert.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/loading/project_file_load.h"
#include "model/placement/target_track.h"
#include "model/projects/movie_format_services.h"
#include "model/projects/object_file.h"
#include "model/projects/project_lists.h"
#include "model/projects/takes/object_files.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/file_fields.h"
#include "model/records/file_version.h"

namespace {

// Reads a RIFF file of form "KTRV" into an arrangement in two phases. The first walks the chunks
// and gathers a header, a media table and loaded objects that belong to no track yet; the second
// works out a track and start for each object and links it in. Failures are detected only in the
// first phase, so undoing them means deleting the gathered objects and newly loaded media, with no
// track to repair. The chunk walk depends on order: each object list is loaded with the header and
// media table read up to then.
constexpr FOURCC kInsertKtrvForm = mmioFOURCC('K', 'T', 'R', 'V');
constexpr FOURCC kPhysList = mmioFOURCC('p', 'h', 'y', 's');
constexpr FOURCC kObjectRecordId = mmioFOURCC('o', 'b', 'j', 'c');
constexpr uint32_t kFromObjectFile = 0x1000;  // ple_ExtFlags
constexpr uint32_t kMediaLoadedFromList = 0x2;
constexpr size_t kObjectNameLength = 29;
// Bounds the chunk walk, so a damaged file cannot keep it running without end.
constexpr int kInsertMaxChildren = 100000;

// The first message wins: a precise reason set deeper down survives the general "Read error" added
// during cleanup.
void FailInsert(std::string* error, std::string text) {
    if (error != nullptr && error->empty()) *error = std::move(text);
}

// Taken once before loading and again after a failure; the difference is the media this insert
// brought in. The result is a separate set, so projects can be deleted while looping over it.
std::set<ProjektInfo*> WaveProjects() {
    std::set<ProjektInfo*> out;
    if (SampleBase* root = GetSampleBase())
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            out.insert(pi);
    return out;
}

// An object read from the file, not yet placed.
struct ReadObject {
    // Owned by the reading code until InsertObjectSorted links it into a track; a failure before
    // that must delete it.
    PlayListEntry* ple;
    int32_t fileTrack;  // fo_TrackNumber, -1 when written without a track
};

// fo_TrackNumber of the list's "objc"; the file is left at the list's start.
bool PeekTrackNumber(plat::MmioFile& file, const MMCKINFO& list, int32_t& track) {
    track = -1;
    MMCKINFO sub{};
    while (file.Descend(&sub, &list, 0) == MMSYSERR_NOERROR) {
        if (sub.ckid == kObjectRecordId) {
            std::array<uint8_t, kFileObjectSize> b{};
            int64_t got = 0;
            if (!file_fields::ReadChunkRecord(file, sub, b.data(), kFileObjectSize, got)) return false;
            // The number occupies bytes 232 to 235, so a record shorter than 236 bytes does not
            // hold it and the track stays -1.
            if (got >= 236) track = file_fields::GetI32(b.data() + 232);
            break;
        }
        if (file.Ascend(&sub, 0) != MMSYSERR_NOERROR) return false;
    }
    // A list's data begins with its four-byte type, so its first child starts 4 bytes after the
    // data offset.
    const int64_t start = static_cast<int64_t>(list.dwDataOffset) + 4;
    return file.Seek(start, SEEK_SET) == start;
}

// Whether the form's size, as its header claims it, is all in the file: a
// file cut after a whole child would otherwise read as a shorter whole one.
bool FormIsWhole(plat::MmioFile& file, const MMCKINFO& form) {
    // The size is read again from the four bytes just before the form's data, and the file
    // position is then restored for the caller's walk. With data at offset 8 and a claimed size of
    // 1000, the file must hold at least 1008 bytes.
    uint8_t claimed[4] = {};
    const int64_t here = file.Tell();
    if (here < 0 || form.dwDataOffset < 4 || file.Seek(static_cast<int64_t>(form.dwDataOffset) - 4, SEEK_SET) < 0 ||
        file.Read(claimed, 4) != 4 || file.Seek(here, SEEK_SET) != here)
        return false;
    return static_cast<int64_t>(form.dwDataOffset) + file_fields::GetU32(claimed) <= file.Size();
}

// Looks at all objects because the one that starts last need not end last. An empty track gives 0.
int32_t TrackEnd(SampleInfo* track) {
    int32_t end = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        end = std::max(end, o->ple_EndZeit);
    return end;
}

std::string FileTitle(const std::string& path) {
    std::string title = std::filesystem::path(path).stem().string();
    if (title.size() > kObjectNameLength) title.resize(kObjectNameLength);
    return title;
}

}  // namespace

PlayListEntry* InsertObjectFileIntoProject(const ObjectInsertRequest& r, std::string* error) {
    ProjektInfo* vip = r.vip;
    if (vip == nullptr) {
        FailInsert(error, "No arrangement to insert into.\n");
        return nullptr;
    }
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(r.path, MMIO_READ);
    if (file == nullptr) {
        FailInsert(error, "Cannot open file\n" + r.path + "\n");
        return nullptr;
    }
    return InsertObjectFileIntoProject(r, *file, error);
}

// On success returns the object placed last, and r.placed, if given, receives all of them in file
// order. On failure returns null with the tracks untouched.
PlayListEntry* InsertObjectFileIntoProject(const ObjectInsertRequest& r, plat::MmioFile& opened, std::string* error) {
    ProjektInfo* vip = r.vip;
    plat::MmioFile* file = &opened;
    MMCKINFO form{};
    if (vip == nullptr) {
        FailInsert(error, "No arrangement to insert into.\n");
        return nullptr;
    }
    if (file->Seek(0, SEEK_SET) != 0 || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR ||
        form.ckid != FOURCC_RIFF || form.fccType != kInsertKtrvForm || !FormIsWhole(*file, form)) {
        FailInsert(error, "Not an object file:\n" + r.path + "\n");
        return nullptr;
    }
    // Must be taken before the walk, since a media list loads projects as soon as it is met.
    const std::set<ProjektInfo*> mediaBefore = WaveProjects();
    // Starting values from the arrangement, which hold for object lists met before any header
    // chunk.
    FileProjectHeader header = BuildFileProjectHeader(vip);
    FileVersionRecord version = FileVersionFromHeader(header);
    FOURCC headerId = 0;
    bool selectedMode = false;
    SelectedObjectsInfo block;
    PhysicalProjectTable sources;
    std::vector<ReadObject> objects;
    const std::string folder = std::filesystem::path(r.path).parent_path().string();

    bool ok = true;
    MMCKINFO child{};
    for (int n = 0; ok && n < kInsertMaxChildren && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++n) {
        ok = ChunkFitsParent(*file, child, form);
        if (!ok) break;
        if (child.ckid == kSelectedObjectsInfoId) {
            std::array<uint8_t, kSelectedObjectsInfoSize> b{};
            int64_t got = 0;
            ok = file_fields::ReadChunkRecord(*file, child, b.data(), static_cast<int64_t>(b.size()), got);
            block = DecodeSelectedObjectsInfo(b.data(), static_cast<size_t>(got));
            // From here on the objects keep their relative times and tracks as one block; without
            // this chunk they are placed one per track.
            selectedMode = true;
        } else if (child.ckid == kObjectFileHeaderId || child.ckid == kGroupPresetHeaderId ||
                   child.ckid == kTitlePresetHeaderId) {
            ok = ReadFileProjectHeaderChunk(*file, child, header);
            headerId = child.ckid;
            version = FileVersionFromHeader(header);
        } else if (child.ckid == FOURCC_LIST && child.fccType == kPhysList) {
            std::vector<FilePhysical> records;
            ok = ReadPhysicalList(*file, child, records);
            if (ok) sources = LoadPhysicalFiles(vip, records, folder, r.loadFlags | kMediaLoadedFromList);
        } else if (child.ckid == FOURCC_LIST && child.fccType == kObjectListType) {
            int32_t fileTrack = -1;
            ok = PeekTrackNumber(*file, child, fileTrack);
            ObjectLoadContext context;
            context.sources = &sources;
            context.version = &version;
            context.fileKind = headerId;
            PlayListEntry* ple = ok ? LoadObjectFromFile(r.path, *file, child, nullptr, vip, -1, context, error) : nullptr;
            ok = ple != nullptr;
            if (ok) objects.push_back({ple, fileTrack});
        }
        // Leaves the child wherever its reader stopped, so the next Descend finds the following
        // sibling.
        if (ok && file->Ascend(&child, 0) != MMSYSERR_NOERROR) ok = false;
    }
    if (ok && objects.empty()) {
        FailInsert(error, "The file holds no object:\n" + r.path + "\n");
        ok = false;
    }
    std::vector<SampleInfo*> tracks;
    for (auto* t = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        tracks.push_back(t);
    if (ok && tracks.empty()) {
        FailInsert(error, "The arrangement has no track.\n");
        ok = false;
    }
    if (!ok) {
        FailInsert(error, "Read error in file \n" + r.path + "\n");
        // Objects go before the media, as they may still refer to it.
        for (ReadObject& o : objects) DeleteUnlinkedPlayListEntry(o.ple);
        for (ProjektInfo* media : WaveProjects())
            if (mediaBefore.count(media) == 0) DeleteProjekt(media);
        return nullptr;
    }

    const int32_t last = static_cast<int32_t>(tracks.size()) - 1;
    int32_t target = r.trackIndex;
    if (target < 0) {
        char media[kProjektPathSize] = {};
        ProjektInfo* first = sources.empty() ? nullptr : sources.front();
        target = first != nullptr && GetProjektFullPath(first, media, sizeof media) ? TrackIndexForFile(vip, media) : 0;
    }
    // The track list was checked to be non-empty, so last is at least 0 and the clamp has a valid
    // range.
    target = std::clamp(target, 0, last);
    int32_t blockStart = r.position != INT32_MAX ? r.position : TrackEnd(tracks[target]);
    int32_t firstTrack = block.soi_FirstTrack;
    if (selectedMode && (r.options & kInsertAnchorLeader) != 0) {
        const auto leader = std::find_if(objects.begin(), objects.end(),
                                         [](const ReadObject& o) { return o.ple->ple_LinkMaster == 1; });
        const ReadObject& l = leader != objects.end() ? *leader : objects.front();
        // Shifts the block so that the leader, not the block's start, lands on the requested
        // position. With position 1000, soi_Start 200 and a leader at 500, blockStart becomes 700,
        // and the leader later gets 700 + (500 - 200) = 1000.
        blockStart -= l.ple->ple_StartZeit - block.soi_Start;
        // Makes the leader's track the reference: with the leader on file track 3 and target 5, an
        // object from file track 2 goes to track 4.
        if (l.fileTrack >= 0) firstTrack = l.fileTrack;
    }
    // While the style wizard shows, it places the block itself: no fitting.
    const bool wizard = MovieFormatServices().IsStyleWizardVisible();
    if (selectedMode && !wizard) {
        // Nothing goes before the arrangement's start: the block moves later whole.
        int32_t earliest = INT32_MAX;
        for (const ReadObject& o : objects) earliest = std::min(earliest, o.ple->ple_StartZeit);
        // With blockStart 100, soi_Start 500 and the earliest object at 300, first is -100;
        // blockStart becomes 200 and that object starts at 0. An anchored leader then lies later
        // than the requested position.
        const int64_t first = static_cast<int64_t>(blockStart) + earliest - block.soi_Start;
        if (first < 0) blockStart = static_cast<int32_t>(blockStart - first);
    }
    const std::string title = FileTitle(r.path);
    int32_t group = 0;
    PlayListEntry* placed = nullptr;
    for (size_t i = 0; i < objects.size(); ++i) {
        PlayListEntry* ple = objects[i].ple;
        int32_t index = 0, start = 0;
        if (selectedMode) {
            const int32_t offset = objects[i].fileTrack >= 0 ? objects[i].fileTrack - firstTrack : 0;
            // Objects whose track would fall outside the arrangement gather on its first or last
            // track.
            index = std::clamp(target + offset, 0, last);
            start = blockStart + (ple->ple_StartZeit - block.soi_Start);
            if (start < 0) start = 0;  // only unfitted (wizard) blocks reach before the start
        } else {
            index = std::min(target + static_cast<int32_t>(i), last);
            // INT32_MAX means append. The end is measured anew for each object, so several that
            // share the last track follow one another.
            start = r.position != INT32_MAX ? r.position : TrackEnd(tracks[index]);
        }
        // Taken before the start is overwritten, so the object keeps its length.
        const int32_t length = ple->ple_EndZeit - ple->ple_StartZeit;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = start + length;
        // Group presets ask to keep names because their later fitting searches them for words such
        // as "SINGLE" and "LOOP"; their caller also assigns the groups itself.
        if ((r.options & kInsertKeepNames) == 0) {
            ple->ple_ExtFlags |= kFromObjectFile;
            std::fill(std::begin(ple->ple_Name), std::end(ple->ple_Name), '\0');
            // Copies at most one byte less than the field, so the zero fill leaves a terminator.
            title.copy(ple->ple_Name, std::min(title.size(), sizeof ple->ple_Name - 1));
            if (ple->ple_GroupNumber != 0) {
                // Drawn once, at the first grouped object: file groups 3 and 7 both become this
                // one new group, while ungrouped objects stay at 0.
                if (group == 0) group = GetFreeGroupNumber();
                ple->ple_GroupNumber = group;
            }
            ple->ple_SavedGroupNumber = 0;
        }
        ple->ple_Flags &= ~PLE_SELECTED;
        // The track holds the object from here on; the failure cleanup above no longer applies.
        InsertObjectSorted(ple, tracks[index], true);
        placed = ple;
        if (r.placed != nullptr) r.placed->push_back(ple);
        if ((r.options & kInsertUpdateLength) != 0) UpdateProjektSize(vip, false, true, true);
        if ((r.options & kInsertRedrawEach) != 0) ArrangerServices().RedrawArrangement(vip, 0);
    }
    // The arrangement always covers what was placed (its undo snapshots copy up to its end).
    if (placed != nullptr && (r.options & kInsertUpdateLength) == 0) UpdateProjektSize(vip, false, true, true);
    if (placed != nullptr) MarkProjektChanged(vip);
    return placed;
}

// The physical-file, track, range and marker lists of a virtual project file.

#include "model/projects/project_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "core/text/numeric_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/media_tempo_state.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/track_chunks.h"
#include "model/records/file_fields.h"
#include "model/records/marker_list_entry.h"
#include "model/records/range_list_entry.h"
#include "model/undo/range_list.h"

namespace {

using namespace file_fields;

// The parameter is an array of five, so only a literal of four letters plus its terminator
// compiles.
constexpr FOURCC ListChunkId(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

// strnlen stops at the field's size, so a field filled to its last byte without a terminator is
// still read within its bounds.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Into a fixed field, cut at a character boundary.
void StoreText(char* field, size_t size, const std::string& text) {
    // One byte is held back for the terminator, so the size must be at least 1. Bytes behind the
    // terminator keep their old content.
    const size_t n = plat::Utf8CutPoint(text, size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The first message wins: a text set by an inner write, such as a track's, is not replaced when
// the outer list then fails too.
void FailLists(std::string* error, const std::string& fileName) {
    if (error != nullptr && error->empty()) *error = "Write error in file \n" + fileName + "\n";
}

// The chunk record that Open fills must reach Close unchanged, because Ascend needs it to complete
// that chunk's size. There is no destructor: a list whose Close is not called stays open in the
// file.
struct ListWriter {
    plat::MmioFile& file;
    MMCKINFO list{};
    bool Open(FOURCC type) {
        list = MMCKINFO{};
        list.fccType = type;
        return file.CreateChunk(&list, MMIO_CREATELIST) == MMSYSERR_NOERROR;
    }
    bool Close() { return file.Ascend(&list, 0) == MMSYSERR_NOERROR; }
};

// The tests run in a fixed order and the first matching bit decides: flags 0x12 hold both 0x2 and
// 0x10 and give 0, not 3. Flags with none of the tested bits give 1.
int16_t MediaKind(uint32_t flags) {
    if (flags & 0x2) return 0;
    if (flags & 0x8) return 2;
    if (flags & 0x10) return 3;
    if (flags & 0x2000) return 4;
    if (flags & 0x10000) return 5;
    return 1;
}

// Folder and name of a path written with either slash.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    // The last slash of either kind splits and is itself dropped: "a/b\c.wav" gives "a/b" and
    // "c.wav". A path without a slash is all name, with an empty folder.
    const size_t at = path.find_last_of("/\\");
    if (at == std::string::npos) return {std::string(), path};
    return {path.substr(0, at), path.substr(at + 1)};
}

// The media of the objects of all the tracks. The tracks are walked side by
// side, one object of each in turn: objects lie far apart in memory, and the
// walks of different tracks then wait for their objects at the same time.
// With `objects`, each track's objects are listed on the way.
void AddUses(NodeList* tracks, std::unordered_set<const ProjektInfo*>& used, std::vector<TrackObjectList>* objects) {
    struct Walk {
        PlayListEntry* ple;
        std::vector<PlayListEntry*>* list;
    };
    // Counting first lets the vector grow once, before a pointer into it is taken. A push_back
    // that moved the elements would leave the walks with dangling list pointers. A later call may
    // move them again, since the walks of the earlier call have ended by then.
    if (objects != nullptr) {
        size_t count = 0;
        for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) ++count;
        objects->reserve(objects->size() + count);  // the walks keep pointers into it
    }
    std::vector<Walk> at;
    for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
        std::vector<PlayListEntry*>* list = nullptr;
        if (objects != nullptr) {
            // A track gets its entry even when it holds no objects, so the entries match the
            // tracks one for one and in list order.
            objects->push_back({si, {}});
            list = &objects->back().objects;
            // The stored count only sizes the reservation; the walk itself decides what is listed.
            // A negative count is raised to 0 because the cast to size_t would make it enormous.
            list->reserve(static_cast<size_t>(std::max<int32_t>(si->si_PlayListEntryCount, 0)));
        }
        // Tracks without objects start no walk, so an entry in the walk table never holds a null
        // object.
        if (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList)) at.push_back({ple, list});
    }
    const ProjektInfo* last = nullptr;
    while (!at.empty()) {
        // One pass takes one object from each walk. With tracks A1 A2, B1 and C1 the first pass
        // visits A1, B1, C1 and the second A2. Tracks interleave, but each object goes to its own
        // track's list, so the order within a track is kept.
        for (size_t i = 0; i < at.size();) {
            PlayListEntry* ple = at[i].ple;
            if (at[i].list != nullptr) at[i].list->push_back(ple);
            // Neighbours mostly share their media: each run is looked up once.
            if (ple->ple_Projekt != nullptr && ple->ple_Projekt != last) used.insert(last = ple->ple_Projekt);
            if ((at[i].ple = ListNextAs(ple)) != nullptr) {
                ++i;
            } else {
                // A finished walk is replaced by the last one and i stays put, so the walk moved
                // into this slot still gets its turn in the same pass. Advancing i here would skip
                // it.
                at[i] = at.back();
                at.pop_back();
            }
        }
    }
}

// Bar and beat, and likewise tick and track, share one 32-bit word with the first in the low half:
// bar 3, beat 2 gives 0x00020003. The texts end at byte 288, so the record must be at least that
// long. ReadRangeList takes back only the two positions and the two texts, not the packed words.
std::array<uint8_t, kFileRangeSize> EncodeRange(const RangeListEntry& r) {
    std::array<uint8_t, kFileRangeSize> b{};
    PutI32(b.data(), r.ble_StartPos);
    PutI32(b.data() + 4, r.ble_EndPos);
    PutU32(b.data() + 8, r.ble_StartBar | (static_cast<uint32_t>(r.ble_StartBeat) << 16));
    PutU32(b.data() + 12, r.ble_StartTick | (static_cast<uint32_t>(r.ble_StartTrack) << 16));
    PutU32(b.data() + 16, r.ble_EndBar | (static_cast<uint32_t>(r.ble_EndBeat) << 16));
    PutU32(b.data() + 20, r.ble_EndTick | (static_cast<uint32_t>(r.ble_EndTrack) << 16));
    PutText(b.data() + 24, 8, Field(r.ble_ShortName, sizeof r.ble_ShortName));
    PutText(b.data() + 32, 256, Field(r.ble_Text, sizeof r.ble_Text));
    return b;
}

// The buffer starts zeroed, so the gap at bytes 68 to 71 is written as zeros. A name longer than
// its 30-byte field must not run into the position name at 42.
std::array<uint8_t, kFileCursorSize> EncodeCursor(const MarkerListEntry& m) {
    std::array<uint8_t, kFileCursorSize> b{};
    uint8_t* p = b.data();
    const std::string name = Field(m.mle_Name, sizeof m.mle_Name);
    PutI64(p, m.mle_StartSample);
    PutU32(p + 8, m.mle_Flags);
    PutText(p + 12, 30, name);
    PutText(p + 42, 22, Field(m.mle_PositionName, sizeof m.mle_PositionName));
    PutI32(p + 64, m.mle_Kind);
    // Twelve values of 4 bytes from offset 72 end exactly at 120, where the group follows. Adding
    // or dropping one would overlap the group or shift what ReadCursor expects at fixed offsets;
    // the chapter id, at index 8, lies at 104.
    const int32_t position[12] = {m.mle_PrevStartSample, m.mle_PositionMs, m.mle_PositionMs2, m.mle_SetStartSample,
                                  m.mle_Reserved[0],     m.mle_Reserved[1], m.mle_Reserved[2],  m.mle_Reserved[3],
                                  m.mle_ChapterId,       0,                 0,                  0};
    for (int i = 0; i < 12; ++i) PutI32(p + 72 + 4 * i, position[i]);
    PutI32(p + 120, m.mle_Group);
    // The leading number of the name is stored as well: "12 Intro" gives 12 and a name without
    // leading digits gives 0. ReadCursor does not read it back.
    PutI32(p + 124, static_cast<int32_t>(std::atol(name.c_str())));
    return b;
}

// Kinds a project holds once: a loaded one replaces the one it had.
bool IsSingleKind(int32_t kind) { return kind == MARKER_START || kind == MARKER_END || kind == MARKER_PLAY; }

// False means only that no entry could be made, which ends the reading of the whole list. A record
// of an unknown kind counts as handled, so the markers after it are still read.
bool ReadCursor(ProjektInfo* vip, const uint8_t* p) {
    int32_t kind = GetI32(p + 64);
    std::string name = GetText(p + 12, 30);
    // A general marker named "Beat" becomes a beat marker. This must precede the range check and
    // the creation, as both work on the final kind.
    if (kind == MARKER_GENERAL && name == "Beat") kind = MARKER_BEAT;
    if (kind < 0 || kind >= kMarkerKindCount) return true;  // no such kind: passed over
    // The old entry is removed before the new one is made; afterwards a search by kind could
    // return the new entry instead.
    if (IsSingleKind(kind))
        if (MarkerListEntry* before = FindCursorEntry(vip, kind, nullptr)) DeleteCursorEntry(vip, before);
    const int32_t position = static_cast<int32_t>(GetI64(p));
    CursorDescription d{position, position, 0x7FFF, -0x8000, name.c_str()};
    MarkerListEntry* m = NewCursorEntry(vip, kind, &d, nullptr);
    if (m == nullptr) return false;
    // These fields are set after creation so that the file's values replace whatever
    // NewCursorEntry filled in by itself.
    StoreText(m->mle_Name, sizeof m->mle_Name, name);
    m->mle_Flags = GetU32(p + 8);
    StoreText(m->mle_PositionName, sizeof m->mle_PositionName, GetText(p + 42, 22));
    m->mle_PrevStartSample = GetI32(p + 72);
    m->mle_PositionMs = GetI32(p + 76);
    m->mle_PositionMs2 = GetI32(p + 80);
    m->mle_SetStartSample = GetI32(p + 84);
    for (int i = 0; i < 4; ++i) m->mle_Reserved[i] = GetI32(p + 88 + 4 * i);
    m->mle_ChapterId = GetI32(p + 104);
    m->mle_Group = GetI32(p + 120);
    // The project's range info repeats the positions of the start and end markers, so its edges
    // are set together with them.
    if (kind == MARKER_START) vip->pi_RangeInfo.ri_Left = position;
    if (kind == MARKER_END) vip->pi_RangeInfo.ri_Right = position;
    return true;
}

}  // namespace

// Each limit is the short field's size less its terminator: 129 bytes of folder, 97 of name, 29 of
// volume. A longer text leaves the short field empty instead of storing a cut path that would name
// something else. A short field already filled is kept.
void MirrorFilePhysicalNames(FilePhysical& r) {
    if (!r.folder.empty() && r.folder.size() < 130 && r.shortFolder.empty()) r.shortFolder = r.folder;
    if (!r.fileName.empty() && r.fileName.size() <= 97 && r.shortName.empty()) r.shortName = r.fileName;
    if (!r.volume.empty() && r.volume.size() < 30 && r.shortVolume.empty()) r.shortVolume = r.volume;
}

// The reverse of the mirroring: the long fields win and the short ones only fill gaps. A record
// that ends before the long fields decodes them as empty and so gets its names from here.
void RestoreFilePhysicalNames(FilePhysical& r) {
    if (r.folder.empty()) r.folder = r.shortFolder;
    if (r.fileName.empty()) r.fileName = r.shortName;
    if (r.volume.empty()) r.volume = r.shortVolume;
}

// Brings damaged numbers into a usable state. The adaption tempo and its multiple are treated as a
// pair: an invalid tempo clears both, and a valid one is never left with a multiple near 0.
void NormaliseFilePhysicalTempo(FilePhysical& r) {
    if (!IsValidBPM(r.bpm)) r.bpm = 0.0;
    if (!IsValidBPM(r.bpmInitial)) r.bpmInitial = 0.0;
    if (!IsValidBPM(r.bpmAdaptRealtime)) {
        // No adaption: both 0, as a media project has them when first opened.
        r.bpmAdaptRealtime = 0.0;
        // The multiple is cleared too, even when it is a sound number, because it means nothing
        // without an adaption tempo.
        r.bpmMultipleToVip = 0.0;
    } else if (!std::isfinite(r.bpmMultipleToVip) || std::abs(r.bpmMultipleToVip) < 0.0001) {
        // A multiple that is not finite or too close to 0, such as 0.00005, becomes the neutral
        // 1.0. The test uses the absolute value, so -2.0 passes unchanged.
        r.bpmMultipleToVip = 1.0;
    }
    // A transpose is whole semitones within an octave each way; a damaged one is none.
    if (!std::isfinite(r.pitch)) r.pitch = 0.0;
    // The finite test above has to come first, since clamp lets a NaN through. A pitch of 15.0
    // ends as 12.0, and a NaN as 0.0.
    r.pitch = std::clamp(r.pitch, -12.0, 12.0);
    if (!std::isfinite(r.frameRate)) r.frameRate = -1.0;
}

// Offsets are fixed by the file layout and must agree with DecodeFilePhysical. Bytes 780 to 1207
// are not set and stay zero. Names appear twice, in short fields at the front and long ones from
// 1520 on; the last ends at 2296.
std::vector<uint8_t> EncodeFilePhysical(const FilePhysical& r) {
    std::vector<uint8_t> b(kFilePhysicalSize, 0);
    uint8_t* p = b.data();
    PutText(p, 130, r.shortFolder);
    PutText(p + 130, 98, r.shortName);
    PutText(p + 228, 30, r.shortVolume);
    PutI16(p + 258, r.mediaKind);
    PutText(p + 260, 260, r.sourceFolder);
    PutText(p + 520, 260, r.sourceName);
    PutF64(p + 1208, r.frameRate);
    PutF64(p + 1216, r.bpmAdaptRealtime);
    PutF64(p + 1224, r.pitch);
    PutF64(p + 1232, r.bpmMultipleToVip);
    PutF64(p + 1240, r.bpmInitial);
    PutF64(p + 1248, r.bpm);
    PutU32(p + 1256, r.flags);
    // The field is filled only when bit 0 of the flags is set, and the decoder tests the same bit,
    // so the flag and the path have to be set together.
    if (r.flags & 1) PutText(p + 1260, 260, r.parentVideo);
    PutText(p + 1520, 260, r.folder);
    PutText(p + 1780, 256, r.fileName);
    PutText(p + 2036, 260, r.volume);
    return b;
}

// Input longer than the layout is read only up to the layout's size. With 1520 bytes, everything
// up to the parent video arrives and the long names come out empty, ready for
// RestoreFilePhysicalNames.
FilePhysical DecodeFilePhysical(const uint8_t* data, size_t size) {
    // A whole record is read where it lies; a shorter one (an older file's) as if padded
    // with zeros to the layout's size.
    std::vector<uint8_t> padded;
    const uint8_t* p = data;
    if (size < kFilePhysicalSize) {
        padded.assign(kFilePhysicalSize, 0);
        // The size test keeps memcpy away from a null pointer, so null data with size 0 gives a
        // record decoded from zeros.
        if (size > 0) std::memcpy(padded.data(), data, size);
        p = padded.data();
    }
    FilePhysical r;
    r.shortFolder = GetText(p, 130);
    r.shortName = GetText(p + 130, 98);
    r.shortVolume = GetText(p + 228, 30);
    r.mediaKind = GetI16(p + 258);
    r.sourceFolder = GetText(p + 260, 260);
    r.sourceName = GetText(p + 520, 260);
    r.frameRate = GetF64(p + 1208);
    r.bpmAdaptRealtime = GetF64(p + 1216);
    r.pitch = GetF64(p + 1224);
    r.bpmMultipleToVip = GetF64(p + 1232);
    r.bpmInitial = GetF64(p + 1240);
    r.bpm = GetF64(p + 1248);
    r.flags = GetU32(p + 1256);
    if (r.flags & 1) r.parentVideo = GetText(p + 1260, 260);
    r.folder = GetText(p + 1520, 260);
    r.fileName = GetText(p + 1780, 256);
    r.volume = GetText(p + 2036, 260);
    return r;
}

// Gathers the media used by tracks, master list and templates, then builds the table by walking
// the root's media list. The set has no dependable order, so the order comes from that list. A
// medium that is used but not in the root's list is left out.
PhysicalProjectTable CollectUsedSources(ProjektInfo* vip, std::vector<TrackObjectList>* objects) {
    // A set of the media (a few hundred) rather than a sorted list of every
    // object's: the objects far outnumber them.
    std::unordered_set<const ProjektInfo*> used;
    AddUses(&vip->pi_SampleInfoList, used, objects);
    AddUses(&vip->pi_MasterList, used, objects);
    // Template objects count as users of their media but are not added to `objects`, which holds
    // track and master objects only.
    for (auto* ple = ListFirstAs<PlayListEntry>(&vip->pi_TemplateList); ple != nullptr; ple = ListNextAs(ple))
        if (ple->ple_Projekt != nullptr) used.insert(ple->ple_Projekt);
    PhysicalProjectTable table;
    SampleBase* root = GetSampleBase();
    // Without a root the table is empty, yet `objects` has already been filled and remains usable.
    if (root == nullptr) return table;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (used.count(pi) != 0) table.push_back(pi);
    return table;
}

// Builds the record from a copy of the medium's values, so the corrections at the end change the
// record and not the medium. The trimming of the folder must come before the mirroring, which
// copies the folder as it then stands.
FilePhysical MakeFilePhysical(const ProjektInfo* media) {
    FilePhysical r;
    const uint32_t kind = GetProjektSampleFlags(media);
    r.mediaKind = MediaKind(kind);
    std::tie(r.sourceFolder, r.sourceName) = SplitPath(Field(media->pi_SourceFileName, sizeof media->pi_SourceFileName));
    r.bpmAdaptRealtime = media->pi_BPMAdaptRealtime;
    r.pitch = GetMediaTranspose(media);
    r.bpmMultipleToVip = media->pi_BPMMultipleToVIP;
    r.bpmInitial = media->pi_BPMInitial;
    r.bpm = media->pi_BPM;
    r.parentVideo = Field(media->pi_ParentVideoFilePath, sizeof media->pi_ParentVideoFilePath);
    // Bit 0 is set only if the sample flags hold 0x20 and a path exists. Otherwise the path is
    // cleared, which keeps flag and path in agreement for the encoder.
    if ((kind & 0x20) != 0 && !r.parentVideo.empty()) r.flags |= 1;
    else r.parentVideo.clear();
    // Trailing slashes of either kind are removed, but at least one character stays: "/media/"
    // becomes "/media" while "/" is kept as the root folder.
    r.folder = Field(media->pi_DirName, sizeof media->pi_DirName);
    while (r.folder.size() > 1 && (r.folder.back() == '/' || r.folder.back() == '\\')) r.folder.pop_back();
    r.fileName = Field(media->pi_FileName, sizeof media->pi_FileName);
    r.volume = Field(media->pi_VolumeName, sizeof media->pi_VolumeName);
    NormaliseFilePhysicalTempo(r);
    MirrorFilePhysicalNames(r);
    return r;
}

// Writes one record per medium in table order, so a record's position in the list equals its index
// in the table. An empty table still writes a list, with nothing in it, and succeeds.
int WritePhysicalList(const PhysicalProjectTable& sources, const std::string& fileName, plat::MmioFile& file,
                      std::string* error) {
    ListWriter list{file};
    bool ok = list.Open(ListChunkId("phys"));
    for (const ProjektInfo* media : sources) {
        if (!ok) break;
        const std::vector<uint8_t> record = EncodeFilePhysical(MakeFilePhysical(media));
        ok = WriteRecordChunk(file, ListChunkId("file"), record.data(), record.size());
    }
    // Close is reached only when everything before it worked. After a failure the list is left
    // open, so the file being written cannot be used.
    if (!ok || !list.Close()) {
        FailLists(error, fileName);
        return 0;
    }
    return 1;
}

// Writes the tracks in list order and the master last. The order matters because the file's track
// lists carry no key used for matching: ReadTrackList assigns them to tracks by position.
int WriteTrackList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file,
                   const ObjectWriteIndex& index, std::string* error) {
    ListWriter trks{file};
    bool ok = trks.Open(ListChunkId("trks"));
    // Each track gets its own list nested in the outer one, and it must be closed before the next
    // opens. The && chain stops at the first failure and skips the remaining steps.
    auto track = [&](SampleInfo* si, FOURCC type) {
        ListWriter one{file};
        return one.Open(type) && WriteTrackChunks(vip, si, fileName, file, 0, index, error) == 1 && one.Close();
    };
    for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); ok && si != nullptr; si = ListNextAs(si))
        ok = track(si, ListChunkId("trck"));
    // A bin project writes no master list, and a project without a master track is no error; the
    // reader copes with a missing list.
    if (ok && !IsBinProjekt(vip))
        if (SampleInfo* master = GetMasterTrack(vip)) ok = track(master, ListChunkId("mtrc"));
    if (!ok || !trks.Close()) {
        FailLists(error, fileName);
        return 0;
    }
    return 1;
}

namespace {

// A list of one fixed record per entry of a project list.
template <typename Entry, typename Encode>
int WriteRecordList(NodeList* entries, FOURCC listType, FOURCC id, Encode encode, const std::string& fileName,
                    plat::MmioFile& file, std::string* error) {
    // Shared by ranges and markers, which differ only in entry type, ids and encoder. An empty
    // project list gives an empty chunk list and 1; the first failed record stops the loop.
    ListWriter list{file};
    bool ok = list.Open(listType);
    for (auto* e = ListFirstAs<Entry>(entries); ok && e != nullptr; e = ListNextAs(e)) {
        const auto record = encode(*e);
        ok = WriteRecordChunk(file, id, record.data(), record.size());
    }
    if (!ok || !list.Close()) {
        FailLists(error, fileName);
        return 0;
    }
    return 1;
}

}  // namespace

int WriteRangeList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file, std::string* error) {
    return WriteRecordList<RangeListEntry>(&vip->pi_RangeList, ListChunkId("brcs"), ListChunkId("brch"), EncodeRange, fileName, file,
                                           error);
}

int WriteCursorList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file, std::string* error) {
    return WriteRecordList<MarkerListEntry>(&vip->pi_CursorList, ListChunkId("crss"), ListChunkId("crsr"), EncodeCursor, fileName,
                                            file, error);
}

// Appends to `records` without clearing it. On false, the records read before the failure are
// still in it.
bool ReadPhysicalList(plat::MmioFile& file, const MMCKINFO& list, std::vector<FilePhysical>& records) {
    MMCKINFO chunk{};
    // One buffer serves every record, so the tail behind a short record has to be cleared;
    // otherwise it would show the previous record's names.
    std::vector<uint8_t> buffer(kFilePhysicalSize);
    // A failed Descend is taken as the end of the list and not as an error.
    while (file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR) {
        if (chunk.ckid == ListChunkId("file")) {
            int64_t got = 0;
            if (!ReadChunkRecord(file, chunk, buffer.data(), kFilePhysicalSize, got)) return false;
            // What a short record leaves of the layout reads as zeros.
            std::fill(buffer.begin() + std::clamp<int64_t>(got, 0, static_cast<int64_t>(kFilePhysicalSize)), buffer.end(), 0);
            FilePhysical r = DecodeFilePhysical(buffer.data(), kFilePhysicalSize);
            RestoreFilePhysicalNames(r);
            r.loaded = 0;
            records.push_back(std::move(r));
        }
        // Runs for skipped chunks as well: without it the next Descend would start inside the
        // current chunk instead of behind it.
        if (file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

bool ReadRangeList(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& list) {
    MMCKINFO chunk{};
    while (file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR) {
        if (chunk.ckid == ListChunkId("brch")) {
            // A fresh zeroed buffer per chunk makes the missing end of a short record read as
            // zeros and empty texts.
            std::array<uint8_t, kFileRangeSize> b{};
            int64_t got = 0;
            if (!ReadChunkRecord(file, chunk, b.data(), kFileRangeSize, got)) return false;
            // The texts need named strings here because the description holds only pointers to
            // them, which must stay valid until NewRangeEntry returns.
            const std::string shortName = GetText(b.data() + 24, 8), text = GetText(b.data() + 32, 256);
            RangeDescription d{GetI32(b.data()), GetI32(b.data() + 4), text.c_str(), shortName.c_str()};
            NewRangeEntry(vip, &d);  // a short name the table lacks names no range
        }
        if (file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

bool ReadCursorList(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& list) {
    MMCKINFO chunk{};
    while (file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR) {
        if (chunk.ckid == ListChunkId("crsr")) {
            std::array<uint8_t, kFileCursorSize> b{};
            int64_t got = 0;
            // The record is decoded only after a successful read; a short one is accepted, with
            // zeros for the rest. A marker that cannot be created ends the reading with false.
            if (!ReadChunkRecord(file, chunk, b.data(), kFileCursorSize, got) || !ReadCursor(vip, b.data()))
                return false;
        }
        if (file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

// Fills tracks that already exist and creates none: the first "trck" list goes to the first track,
// the second to the next. With two tracks and three lists, the third is stepped over and the
// result is still true.
bool ReadTrackList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file, const MMCKINFO& list,
                   const ObjectLoadContext& context, uint32_t loadFlags) {
    auto* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
    MMCKINFO chunk{};
    while (file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR) {
        // Checked before a chunk's content is touched, so a chunk that does not fit in its list
        // stops the reading here.
        if (!ChunkFitsParent(file, chunk, list)) return false;
        if (chunk.ckid == FOURCC_LIST && chunk.fccType == ListChunkId("mtrc")) {
            // The master list may stand anywhere among the track lists, as it does not move the
            // track pointer. A project without a master track passes over it.
            SampleInfo* master = GetMasterTrack(vip);
            if (master != nullptr && ReadTrackChunks(fileName, file, chunk, master, vip, context, loadFlags) == 0)
                return false;
        } else if (chunk.ckid == FOURCC_LIST && chunk.fccType == ListChunkId("trck")) {
            // Lists beyond the project's tracks are not read.
            if (track != nullptr) {
                if (ReadTrackChunks(fileName, file, chunk, track, vip, context, loadFlags) == 0) return false;
                // Moves on once per "trck" list read, and reaches null after the last track, which
                // makes further lists be skipped.
                track = ListNextAs(track);
            }
        }
        if (file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

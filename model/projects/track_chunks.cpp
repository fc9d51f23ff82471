// The chunks of one track: writer and reader.

#include "model/projects/track_chunks.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <map>
#include <mutex>

#include "core/log/logger.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/records/file_fields.h"
#include "model/records/rubber_list_entry.h"







namespace {

using namespace file_fields;

// The array parameter of five takes a literal of exactly four characters and its terminator, so an
// id of another length does not compile.
constexpr FOURCC TrackChunkId(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

std::mutex g_tracksLock;  // guards g_tracks
// Keyed by project, then by track. Map nodes stay where they are when others are added, so the
// references GetTrackFileSettings hands out stay valid until the project's entry is erased.
std::map<const ProjektInfo*, std::map<const SampleInfo*, TrackFileSettings>> g_tracks;

// Drops the settings of all the project's tracks at once, and with them the references handed out
// for those tracks. The keys are addresses: an entry left behind would be found again by a later
// project at the same address.
void ForgetTrackFileSettings(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_tracksLock);
    g_tracks.erase(pi);
}

// The value is not needed; initialising it registers the release hook at program start.
[[maybe_unused]] const bool g_tracksReleased = AddProjektReleaseHook(ForgetTrackFileSettings);

// A text already in *error stays, so a more exact message from a step below, such as an object's,
// is not overwritten by this general one.
void FailTrack(std::string* error, const std::string& fileName) {
    if (error != nullptr && error->empty()) *error = "Write error in file \n" + fileName + "\n";
}

// Creates the chunk with one size in its header and writes another number of bytes; closing it
// then corrects the header. For "trci" the header first says 444, 420 bytes follow, and Ascend
// leaves 420. `bytes` must hold at least `written` bytes.
bool WriteSized(plat::MmioFile& file, FOURCC id, const uint8_t* bytes, size_t declared, size_t written) {
    MMCKINFO chunk{};
    chunk.ckid = id;
    chunk.cksize = static_cast<DWORD>(declared);
    if (file.CreateChunk(&chunk, 0) != MMSYSERR_NOERROR) return false;
    if (file.Write(bytes, static_cast<int64_t>(written)) != static_cast<int64_t>(written)) return false;
    chunk.dwFlags |= MMIO_DIRTY;  // the size becomes what was written
    return file.Ascend(&chunk, 0) == MMSYSERR_NOERROR;
}

// Lays the live track's flags and its kept settings out at fixed offsets, the same ones
// ApplyTrackRecord reads. Bytes that no line here sets stay zero. The carried words do not lie
// together: values[0] is at 36, [1] and [2] at 84 and 88, [3] at 132, [4] and [5] at 148 and 152,
// [6] at 416.
std::array<uint8_t, kTrackRecordSize> EncodeTrackRecord(const SampleInfo* track, const TrackFileSettings& s) {
    std::array<uint8_t, kTrackRecordSize> r{};
    uint8_t* p = r.data();
    // Display bits 1 and 2 are not taken from the display word but rebuilt from the track flags:
    // track bit 0 moves to display bit 1, track bit 2 keeps its place. Track flags 0x5 thus give
    // 0x6, and 0x1 gives 0x2.
    uint32_t display = track->si_DisplayFlags & ~0x6u;
    display |= (track->si_TrackFlags & 0x1u) << 1;
    display |= track->si_TrackFlags & 0x4u;
    PutU32(p, display);
    // The volume is stored twice. Here it is scaled, so -32768 gives 0 and 32767 gives about 2;
    // the plain value at 100 is the one ApplyTrackRecord reads back.
    PutF32(p + 12, static_cast<float>((s.volume + 32768.0) / 32767.0));
    PutF32(p + 20, s.level1);
    PutF32(p + 24, s.level2);
    PutU32(p + 36, s.values[0]);
    PutU32(p + 40, track->si_TrackFlags);
    PutText(p + 44, kTrackNameField, s.name);
    PutU32(p + 84, s.values[1]);
    PutU32(p + 88, s.values[2]);
    PutI32(p + 92, static_cast<int32_t>(s.level1 * 32768.0f));
    PutI32(p + 96, static_cast<int32_t>(s.level2 * 32768.0f));
    PutF32(p + 100, static_cast<float>(s.volume));
    for (int i = 0; i < 3; ++i) PutI32(p + 104 + 4 * i, s.equaliserWords[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) PutU32(p + 116 + 4 * i, track->si_EffectFlags.GetDWord(i));
    PutU32(p + 132, s.values[3]);
    PutU32(p + 144, s.effectOptions);
    PutU32(p + 148, s.values[4]);
    PutU32(p + 152, s.values[5]);
    PutU32(p + 416, s.values[6]);
    return r;
}

// Has two modes. A whole load takes over everything; with kLoadIntoGivenTrack the track keeps its
// name, track flags, effect flags, effect options and carried words except values[0], while
// levels, volume and equaliser words come from the record in both. `p` must point to a full
// record, since offsets up to 419 are read.
void ApplyTrackRecord(const uint8_t* p, SampleInfo* track, TrackFileSettings& s, uint32_t loadFlags) {
    const bool intoGiven = (loadFlags & kLoadIntoGivenTrack) != 0;
    s.values[0] = GetU32(p + 36);
    if (intoGiven) {
        track->si_DisplayFlags = (track->si_DisplayFlags & ~0x800u) | (GetU32(p) & 0x800u);
    } else {
        // Must come before the display bits are rebuilt below, because those are derived from the
        // track flags.
        track->si_TrackFlags = GetU32(p + 40);
        s.name = GetText(p + 44, kTrackNameField);
        s.values[1] = GetU32(p + 84);
        s.values[2] = GetU32(p + 88);
        track->si_DisplayFlags = GetU32(p);
        s.values[5] = GetU32(p + 152);
    }
    // Done in both modes, so the two display bits agree with the track's flags whatever the
    // record's display word says.
    track->si_DisplayFlags = (track->si_DisplayFlags & ~0x6u) | ((track->si_TrackFlags & 0x1u) << 1) |
                             (track->si_TrackFlags & 0x4u);
    // Levels are written back also as fixed-point words (x 32768): a damaged
    // one is the default, and any other is held where the word can hold it.
    const auto level = [](float v) { return std::isfinite(v) ? std::clamp(v, -65535.0f, 65535.0f) : 1.0f; };
    // The bound comes from the fixed-point word: 65535 x 32768 = 2147450880 still fits in 32
    // signed bits, while 65536 would give 2147483648, one more than the largest value. A stored
    // 70000 becomes 65535, and a NaN becomes 1.
    s.level1 = level(GetF32(p + 20));
    s.level2 = level(GetF32(p + 24));
    const float volume = GetF32(p + 100);
    // A float outside the range of the word is damage; keep it in range.
    s.volume = std::isfinite(volume) ? static_cast<int32_t>(std::fmax(-32768.0f, std::fmin(32767.0f, volume))) : 0;
    for (int i = 0; i < 3; ++i) s.equaliserWords[static_cast<size_t>(i)] = GetI32(p + 104 + 4 * i);
    if (!intoGiven) {
        s.values[6] = GetU32(p + 416);
        track->si_EffectFlags = CEffFlags(GetU32(p + 116), GetU32(p + 120), GetU32(p + 124), GetU32(p + 128));
        s.effectOptions = GetU32(p + 144);
        s.values[3] = GetU32(p + 132);
        s.values[4] = GetU32(p + 148);
    }
}

// Writes a "cntr" header for a curve and then one "rubb" record per point. Each point repeats the
// curve's id, which is what AddCurvePoint files it by.
bool WriteCurves(SampleInfo* track, plat::MmioFile& file) {
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        TrackEffectCurve& curve = track->si_TrackCurves[id];
        // A curve without points leaves nothing in the file, so its tec_Value is not stored
        // either.
        if (curve.tec_PointCount <= 0) continue;
        uint8_t header[kTrackCurveHeaderSize] = {};
        PutI32(header, id);
        PutI32(header + 12, curve.tec_Value);
        if (!WriteRecordChunk(file, TrackChunkId("cntr"), header, sizeof header)) return false;
        for (auto* point = ListFirstAs<RubberListEntry>(&curve.tec_Points); point != nullptr;
             point = ListNextAs(point)) {
            uint8_t r[kTrackCurvePointSize] = {};
            // The time takes eight bytes in the file, but AddCurvePoint narrows it to 32 bits on
            // reading.
            PutI64(r, point->rle_StartZeit);
            PutI32(r + 8, point->rle_Upper);
            PutI32(r + 12, point->rle_PointFlags);
            PutI32(r + 16, id);
            if (!WriteRecordChunk(file, TrackChunkId("rubb"), r, sizeof r)) return false;
        }
    }
    return true;
}

// A point of the curve its record names, appended in file order.
bool AddCurvePoint(SampleInfo* track, const uint8_t* r) {
    const int32_t id = GetI32(r + 16);
    if (id < 0 || id >= kEffectIdCount) return true;  // no such curve: the point is dropped
    TrackEffectCurve& curve = track->si_TrackCurves[id];
    RubberListEntry* point = NewRubberListEntry(__FILE__, __LINE__, static_cast<int32_t>(GetI64(r)), GetI32(r + 8),
                                                GetI32(r + 12), 0.0, 0, nullptr, -1.0);
    // Without memory for the point the whole track read fails, unlike the unknown curve above,
    // which is passed over.
    if (point == nullptr) return false;
    // The count goes along with the list because WriteCurves goes by tec_PointCount: a curve whose
    // count stayed zero would not be written.
    ListAddTail(&curve.tec_Points, &point->rle_Node, &curve.tec_PointCount, kListLockGlobal);
    return true;
}

// Takes the record's size from the array. The number of bytes got is dropped, so callers fill the
// array beforehand with what a shorter chunk should leave in place.
template <size_t N>
bool ReadRecord(plat::MmioFile& file, const MMCKINFO& chunk, std::array<uint8_t, N>& r) {
    int64_t got = 0;
    return ReadChunkRecord(file, chunk, r.data(), static_cast<int64_t>(N), got);
}

}  // namespace

// Builds the record from zeros and sets the fields whose default is not zero. Five words at 0 to
// 19 are followed by five of 220 at 20 to 39.
std::array<uint8_t, kTrackSurroundSize> DefaultTrackSurround() {
    std::array<uint8_t, kTrackSurroundSize> r{};
    uint8_t* p = r.data();
    const int32_t first[5] = {500, 400, 600, 300, 700};
    for (int i = 0; i < 5; ++i) PutI32(p + 4 * i, first[i]);
    for (int i = 0; i < 5; ++i) PutI32(p + 20 + 4 * i, 220);
    PutF32(p + 40, 1.0f);
    PutF32(p + 44, 68.0f);
    PutI32(p + 48, 40);
    PutF32(p + 56, 4.5f);
    PutF32(p + 64, 1.0f);
    // These words lie eight bytes apart; the ones between them stay zero.
    for (int at : {68, 76, 84, 92}) PutI32(p + at, 1);
    // The 32 floats fill bytes 96 to 223, right up to the word at 224.
    for (int i = 0; i < 32; ++i) PutF32(p + 96 + 4 * i, 1.0f);
    PutI32(p + 224, 2);
    PutI32(p + 228, 5);
    PutF32(p + 236, 200.0f);
    PutF32(p + 244, 1.0f);
    PutF32(p + 376, 3.0f);
    return r;
}

// Reads the size from the file itself, in the four bytes before the chunk's data, because the size
// in `chunk` may already be cut. With data at 100 and a claimed size of 50 the chunk ends at 150;
// a parent whose data starts at 20 and holds 120 bytes ends at 140, so the answer is false.
bool ChunkFitsParent(plat::MmioFile& file, const MMCKINFO& chunk, const MMCKINFO& parent) {
    uint8_t claimed[4] = {};
    if (chunk.dwDataOffset < 4 || !file.ReadAt(static_cast<int64_t>(chunk.dwDataOffset) - 4, claimed, 4)) return false;
    // Summed in 64 bits, so a claimed size near 4 GB cannot wrap round to a small end. An end
    // exactly at the parent's end still fits.
    const int64_t end = static_cast<int64_t>(chunk.dwDataOffset) + GetU32(claimed);
    return end <= static_cast<int64_t>(parent.dwDataOffset) + file.ChunkSize64(parent);
}

TrackFileSettings::TrackFileSettings() : surround(DefaultTrackSurround()) {}

// The lock covers the lookup and the creation, not later use of the returned reference.
// WriteTrackChunks takes a copy, while ReadTrackChunks changes the entry in place.
TrackFileSettings& GetTrackFileSettings(const ProjektInfo* vip, const SampleInfo* track) {
    std::lock_guard<std::mutex> lock(g_tracksLock);
    return g_tracks[vip][track];
}

namespace {

// Objects are large and spread over memory: asking for the lines the writer
// reads of one a few ahead while this one is written keeps it from waiting
// on each in turn. Only those lines: an object of sound leaves most of its
// picture fields unread.
void PrefetchObject(const PlayListEntry* ple) {
    // A field missing from this table costs only speed, as a prefetch is a hint that changes no
    // data.
    static constexpr size_t kRead[] = {
        offsetof(PlayListEntry, ple_Node),          offsetof(PlayListEntry, ple_StartZeit),
        offsetof(PlayListEntry, ple_SourceFileName), offsetof(PlayListEntry, ple_StartOffset),
        offsetof(PlayListEntry, ple_Flags),          offsetof(PlayListEntry, ple_CurveList),
        offsetof(PlayListEntry, ple_Volume),         offsetof(PlayListEntry, ple_LinkNumber),
        offsetof(PlayListEntry, ple_ActiveFXFlags),  offsetof(PlayListEntry, ple_RangeRecords),
        offsetof(PlayListEntry, ple_Attachments),
        offsetof(PlayListEntry, ple_ColorTable),     offsetof(PlayListEntry, ple_Block48),
        offsetof(PlayListEntry, ple_Album),          offsetof(PlayListEntry, ple_PlaceHolder),
        offsetof(PlayListEntry, ple_ExtraTexts),     offsetof(PlayListEntry, ple_Value4),
        offsetof(PlayListEntry, ple_ExtFlags),       offsetof(PlayListEntry, ple_FileChunks),
        offsetof(PlayListEntry, ple_MixFlags),
    };
    const auto* bytes = reinterpret_cast<const char*>(ple);
    for (size_t at : kRead) __builtin_prefetch(bytes + at);
}

// How many objects lie between the one being written and the one asked for.
constexpr size_t kPrefetchAhead = 4;

}  // namespace

// Writes in a fixed order, with `ok` carrying the first failure past the remaining steps to the
// single exit, where FailTrack sets the text. What was written before a failure stays in the file.
int WriteTrackChunks(ProjektInfo* vip, SampleInfo* track, const std::string& fileName, plat::MmioFile& file,
                     uint32_t flags, const ObjectWriteIndex& index, std::string* error) {
    const plat::MmioFile::Hold hold(file);  // a track's many small chunks: the file's lock once
    // A copy, so neither the lock nor the shared entry is needed while the objects are written.
    const TrackFileSettings s = GetTrackFileSettings(vip, track);
    const std::array<uint8_t, kTrackRecordSize> record = EncodeTrackRecord(track, s);
    bool ok = WriteSized(file, TrackChunkId("trci"), record.data(), kTrackRecordDeclaredSize, kTrackRecordSize);
    // A bin project's track stores no effect chain; its plug-in list is still written below.
    if (ok && !IsBinProjekt(vip))
        for (const OpaqueChunk& chunk : s.effectChain) ok = ok && WriteOpaqueChunk(file, chunk);
    if (ok && s.pluginList) ok = WriteOpaqueChunk(file, *s.pluginList);
    if (ok && (flags & kTrackWriteNoCurves) == 0) ok = WriteCurves(track, file);
    if (ok && (flags & kTrackWriteNoObjects) == 0) {
        // The index may already hold the track's objects as an array, which allows looking several
        // ahead. Without one the track's own list is walked.
        if (const std::vector<PlayListEntry*>* objects = index.TrackObjects(track)) {
            const size_t n = objects->size();
            for (size_t i = 0; i < std::min(n, kPrefetchAhead); ++i) PrefetchObject((*objects)[i]);
            for (size_t i = 0; ok && i < n; ++i) {
                // With ten objects, 0 to 3 are asked for before the loop, object 0 then asks for
                // 4, and object 5 for 9; from object 6 on nothing is left to ask for.
                if (i + kPrefetchAhead < n) PrefetchObject((*objects)[i + kPrefetchAhead]);
                ok = SaveObjectInFile(vip, track, (*objects)[i], fileName, file, SOF_WITH_SOURCE_NAME, index, error) == 1;
            }
        } else {
            for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ok && ple != nullptr;
                 ple = ListNextAs(ple)) {
                // In a linked list the way to later objects leads through each node, so this path
                // asks for just the next one.
                if (const PlayListEntry* next = ListNextAs(ple)) PrefetchObject(next);
                ok = SaveObjectInFile(vip, track, ple, fileName, file, SOF_WITH_SOURCE_NAME, index, error) == 1;
            }
        }
    }
    if (ok) ok = WriteRecordChunk(file, TrackChunkId("tsur"), s.surround.data(), kTrackSurroundSize);
    uint8_t assignment[4];
    PutI32(assignment, s.audioAssignment);
    if (ok) ok = WriteRecordChunk(file, TrackChunkId("maud"), assignment, sizeof assignment);
    if (!ok) FailTrack(error, fileName);
    return ok ? 1 : 0;
}

// Goes through the list's children, with each branch reading its data and Ascend moving on.
// Unknown chunks change nothing and are passed over. Values go straight into the track and its
// settings, so after a return of 0 those already read remain there.
int ReadTrackChunks(const std::string& fileName, plat::MmioFile& file, const MMCKINFO& list, SampleInfo* track,
                    ProjektInfo* vip, const ObjectLoadContext& context, uint32_t loadFlags) {
    const plat::MmioFile::Hold hold(file);  // a track's many small chunks: the file's lock once
    TrackFileSettings& s = GetTrackFileSettings(vip, track);
    static constexpr FOURCC kEq[3] = {TrackChunkId("teq1"), TrackChunkId("teq2"), TrackChunkId("teq3")};
    MMCKINFO chunk{};
    while (file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR) {
        const FOURCC id = chunk.ckid;
        // Checked before the chunk's data is used, so a cut chunk is not taken for a short but
        // whole record.
        bool ok = ChunkFitsParent(file, chunk, list);
        if (!ok) {
            TraceLevel(4, "ReadTrackChunks: a chunk runs past its track list in %s\n", fileName.c_str());
            return 0;
        }
        if (id == TrackChunkId("trci")) {
            std::array<uint8_t, kTrackRecordSize> r{};
            // A record too short to reach offset 100 then keeps the volume the track already has,
            // not zero.
            PutF32(r.data() + 100, static_cast<float>(s.volume));
            ok = ReadRecord(file, chunk, r);
            if (ok) ApplyTrackRecord(r.data(), track, s, loadFlags);
        } else if (id == kEq[0] || id == kEq[1] || id == kEq[2]) {
            ok = ReadRecord(file, chunk, s.simpleEq[id == kEq[0] ? 0 : id == kEq[1] ? 1 : 2]);
        } else if (id == TrackChunkId("teco")) {
            ok = ReadRecord(file, chunk, s.echo);
        } else if (id == TrackChunkId("tcmp")) {
            ok = ReadRecord(file, chunk, s.compressor);
        } else if (id == TrackChunkId("rubb")) {
            std::array<uint8_t, kTrackCurvePointSize> r{};
            ok = ReadRecord(file, chunk, r) && AddCurvePoint(track, r.data());
        } else if (id == TrackChunkId("cntr")) {
            std::array<uint8_t, kTrackCurveHeaderSize> r{};
            ok = ReadRecord(file, chunk, r);
            const int32_t curve = GetI32(r.data());
            // A curve number out of range is passed over without failing the load, as for points.
            if (ok && curve >= 0 && curve < kEffectIdCount) track->si_TrackCurves[curve].tec_Value = GetI32(r.data() + 12);
        } else if (id == TrackChunkId("tsur")) {
            // The entry may hold values from before, so it is reset first; a shorter chunk then
            // ends in defaults rather than old bytes.
            s.surround = DefaultTrackSurround();
            ok = ReadRecord(file, chunk, s.surround);
        } else if (id == TrackChunkId("maud")) {
            std::array<uint8_t, 4> r{};
            int64_t got = 0;
            // Here a short chunk is an error, since part of a four-byte number would give a wrong
            // assignment.
            ok = ReadChunkRecord(file, chunk, r.data(), 4, got) && got == 4;
            if (ok) s.audioAssignment = GetI32(r.data());
        } else if (id == TrackChunkId("tdrx")) {
            OpaqueChunk bytes;
            ok = ReadOpaqueChunk(file, chunk, bytes);
            // A later "tdrx" replaces an earlier one, whereas the effect lists below are collected
            // in file order and written back in that order.
            if (ok) s.pluginList = std::move(bytes);
        } else if (id == FOURCC_LIST && chunk.fccType == TrackChunkId("AUFX")) {
            OpaqueChunk bytes;
            ok = ReadOpaqueChunk(file, chunk, bytes);
            if (ok) s.effectChain.push_back(std::move(bytes));
        } else if (id == FOURCC_LIST && chunk.fccType == kObjectListType) {
            // The text tells two null results apart: null with a text fails the load, null without
            // one goes on to the next chunk.
            std::string error;
            const PlayListEntry* ple = LoadObjectFromFile(fileName, file, chunk, track, vip, -1, context, &error);
            ok = ple != nullptr || error.empty();  // a list without an object adds nothing
        }
        // Ascend goes to the chunk's end however little of it was read, so the next Descend starts
        // at its neighbour.
        if (!ok || file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) {
            TraceLevel(4, "ReadTrackChunks: read error in %s\n", fileName.c_str());
            return 0;
        }
    }
    return 1;
}

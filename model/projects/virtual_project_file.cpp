/*
 * Saves a project as a RIFF form of type "KTRV" and reads one back. Saving builds the header and
 * info records from the live project, adds what ProjectFileSettings keeps beside it, and writes to
 * a temporary file that takes the target's place on success. Reading gathers the children in a
 * LoadedFile and applies it once the walk and its checks are done; only master effect chains may
 * reach the project earlier. The header must come before any settings chunk.
 * LeaveMulticamModeOfLoad runs after a read and relies on the flag words it kept.
 */
#include "model/projects/virtual_project_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/text/numeric_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/projects/effect_chain_bytes.h"
#include "model/projects/placeholder_file.h"
#include "model/projects/project_lists.h"
#include "model/records/file_fields.h"
#include "model/records/ntsc_country.h"
#include "model/records/project_clock.h"
#include "model/records/project_services.h"
#include "platform/fs/atomic_file.h"

namespace {

using file_fields::ReadChunkRecord;
using file_fields::WriteRecordChunk;

constexpr FOURCC VirtualChunkId(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

constexpr FOURCC kKtrv = VirtualChunkId("KTRV");
constexpr FOURCC kSvip = VirtualChunkId("SVIP");
constexpr FOURCC kAufx = VirtualChunkId("AUFX");
constexpr FOURCC kMidiList = VirtualChunkId("mpli");
constexpr FOURCC kMidiProject = VirtualChunkId("mprj");
// The position in this table is the index of the equaliser in the settings, for reading and
// writing alike; the parametric table below works the same way.
constexpr FOURCC kSimpleEqIds[] = {VirtualChunkId("teq1"), VirtualChunkId("teq2"), VirtualChunkId("teq3"), VirtualChunkId("teq4"), VirtualChunkId("teq5")};
constexpr FOURCC kParametricEqIds[] = {VirtualChunkId("tpq1"), VirtualChunkId("tpq2"), VirtualChunkId("tpq3"), VirtualChunkId("tpq4"), VirtualChunkId("tpq5")};
// Track flags of tracks that do not count as used.
constexpr uint32_t kUnusedTrackFlags = 0x806;
// No file of the family has more children than this in one list.
constexpr int kMaxChunksWalked = 100000;

std::mutex g_settingsLock;  // guards g_settings
// Each entry is allocated on its own, so references to it hold while other projects come and go.
std::map<const ProjektInfo*, std::unique_ptr<ProjectFileSettings>> g_settings;

// Ends the life of every reference GetProjectFileSettings gave out for this project. The key is an
// address, which a later project may get again.
void ForgetProjectFileSettings(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_settings.erase(pi);
}

[[maybe_unused]] const bool g_settingsReleased = AddProjektReleaseHook(ForgetProjectFileSettings);

// Stops at the field's end when no terminator is found, so a completely filled field is read
// whole.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Replaces whatever text was there, unlike the last step of SaveVirtualProjectRiff, which fills in
// only an empty one.
void FailVirtual(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

std::string WriteError(const std::string& fileName) { return "Write error in file \n" + fileName + "\n"; }
std::string ReadError(const std::string& fileName) { return "Read error in file \n" + fileName + "\n"; }

bool IsThumbnailChunk(FOURCC id) { return id == VirtualChunkId("tmpd") || id == VirtualChunkId("tmbi") || id == VirtualChunkId("tmbd"); }

// Declared ahead because IsSettingsChunk needs it before its definition.
int32_t IndexOf(const FOURCC (&ids)[kMasterEqualiserCount], FOURCC id);

// Names the chunks that may not stand before the header. Every LIST counts, whatever its type; an
// id not named here is harmless in that place.
bool IsSettingsChunk(const MMCKINFO& chunk) {
    static constexpr FOURCC kIds[] = {kMidiList, VirtualChunkId("PROI"), VirtualChunkId("ofnm"), VirtualChunkId("mpri"), VirtualChunkId("atcr"), VirtualChunkId("baup"), VirtualChunkId("comp"),
                                      VirtualChunkId("surr"), VirtualChunkId("mdrx"), kAufx, VirtualChunkId("dcrt"), VirtualChunkId("maud")};
    const FOURCC id = chunk.ckid;
    if (id == FOURCC_LIST) return true;  // the project's lists
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds) || IsThumbnailChunk(id) ||
           IndexOf(kSimpleEqIds, id) >= 0 || IndexOf(kParametricEqIds, id) >= 0;
}

// The array's size is part of the parameter type, so a table with another number of ids does not
// compile. Gives -1 for an id not in the table.
int32_t IndexOf(const FOURCC (&ids)[kMasterEqualiserCount], FOURCC id) {
    for (size_t i = 0; i < kMasterEqualiserCount; ++i)
        if (ids[i] == id) return static_cast<int32_t>(i);
    return -1;
}

template <size_t N>
bool ReadFixed(plat::MmioFile& file, const MMCKINFO& chunk, std::array<uint8_t, N>& record) {
    int64_t got = 0;
    return ReadChunkRecord(file, chunk, record.data(), N, got);
}

// Calls visit(id, data, size) for each child in the bytes of a plain chunk;
// false when a child's size runs past the bytes or visit refuses it.
template <typename Visit>
bool ForEachChild(const uint8_t* bytes, size_t size, Visit&& visit) {
    size_t at = 0;
    // `at` never passes `size`, so the subtraction cannot wrap. Fewer than eight bytes at the end
    // cannot hold a chunk header and are ignored.
    while (size - at >= 8) {
        const FOURCC id = mmioFOURCC(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
        const size_t n = file_fields::GetU32(bytes + at + 4);
        // Compares with the room left instead of adding to `at`, so a huge size cannot overflow
        // the sum.
        if (n > size - at - 8 || !visit(id, bytes + at + 8, n)) return false;
        // An odd size is followed by a padding byte, which the last child may lack. With 11 bytes
        // and a child of 3 the step would be 12 and is held at 11.
        at += std::min(size - at, 8 + n + (n & 1));
    }
    return true;
}

// "mphd": the event count after number, name, bar, tempo and resolution.
constexpr size_t kMidiEventCountOffset = 284;
// A stored event: its "mevt" chunk header and 32 bytes.
constexpr size_t kStoredMidiEventBytes = 40;

// Fills `out` only when the whole list is sound, so one damaged sub-project rejects the list and
// leaves the earlier content in place.
bool ReadMidiList(plat::MmioFile& file, const MMCKINFO& chunk, std::vector<MidiSubProjectChunk>& out) {
    OpaqueChunk list;
    if (!ReadOpaqueChunk(file, chunk, list)) return false;
    std::vector<MidiSubProjectChunk> projects;
    const bool sound = ForEachChild(list.data.data(), list.data.size(), [&](FOURCC id, const uint8_t* p, size_t n) {
        if (id != kMidiProject) return true;  // a reader passes other children over
        MidiSubProjectChunk project;
        project.chunk.id = id;
        project.chunk.data.assign(p, p + n);
        if (!IsSoundMidiSubProject(project.chunk.data)) return false;
        projects.push_back(std::move(project));
        return true;
    });
    if (!sound) return false;
    out = std::move(projects);
    return true;
}

// The "mpli" chunk of the sub-projects not marked excluded; none when all are.
std::optional<OpaqueChunk> MidiListChunk(const std::vector<MidiSubProjectChunk>& projects) {
    OpaqueChunk list;
    list.id = kMidiList;
    for (const MidiSubProjectChunk& project : projects) {
        if (project.excluded) continue;
        const std::vector<uint8_t>& data = project.chunk.data;
        uint8_t header[8] = {};
        file_fields::PutU32(header, project.chunk.id);
        file_fields::PutU32(header + 4, static_cast<uint32_t>(data.size()));
        list.data.insert(list.data.end(), header, header + 8);
        list.data.insert(list.data.end(), data.begin(), data.end());
        // The size in the header stays odd; the padding byte is not counted in it, just as
        // ForEachChild expects.
        if (data.size() & 1) list.data.push_back(0);
    }
    if (list.data.empty()) return std::nullopt;
    return list;
}

// Everything a read found, applied to the project only once the read is whole.
struct LoadedFile {
    bool haveHeader = false;
    bool haveInfo = false;
    FileProjectHeader header;
    FileProjectInfo info;
    std::string originalFileName;
    bool haveOriginalFileName = false;
    TitleArea titleArea;
    bool haveTitleArea = false;
    std::optional<SurroundRecord> surround;
    ProjectFileSettings settings;
};

int32_t TrackCount(const ProjektInfo* pi) { return pi->pi_SampleInfoCount; }

// One child of the form; false fails the load.
bool ReadChild(plat::MmioFile& file, const MMCKINFO& chunk, LoadedFile& loaded, ProjektInfo* pi) {
    // The project's type and track count must be set before the read, since they decide how the
    // children are taken.
    const int32_t trackCount = TrackCount(pi);
    const bool virtualProject = pi->pi_Type == PI_TYPE_VIRTUAL;
    const FOURCC id = chunk.ckid;
    ProjectFileSettings& s = loaded.settings;
    if (id == kSvip) {
        // A second header is passed over without being read.
        if (loaded.haveHeader) return true;  // the first header counts
        loaded.haveHeader = ReadFileProjectHeaderChunk(file, chunk, loaded.header);
        return loaded.haveHeader;
    }
    // Settings before the header belong to no project: such a file is damaged.
    if (!loaded.haveHeader) return !IsSettingsChunk(chunk);
    if (id == VirtualChunkId("PROI")) {
        // The defaults for this number of tracks go in first, so the read starts from a complete
        // record.
        loaded.info = DefaultFileProjectInfo(trackCount);
        loaded.haveInfo = ReadFileProjectInfoChunk(file, chunk, loaded.info);
        return loaded.haveInfo;
    }
    // Other kinds of project pass the list over and still report success.
    if (id == kMidiList) return !virtualProject || ReadMidiList(file, chunk, s.midiProjects);
    // The assignment gives the flag and the result the same value, so a failed read both leaves
    // the flag unset and fails the load.
    if (id == VirtualChunkId("ofnm")) return loaded.haveOriginalFileName = ReadOriginalFileNameChunk(file, chunk, loaded.originalFileName);
    if (id == VirtualChunkId("mpri")) return ReadCarriedRecordChunk(file, chunk, s.carried);
    if (id == VirtualChunkId("atcr")) return loaded.haveTitleArea = ReadTitleAreaChunk(file, chunk, loaded.titleArea);
    if (id == VirtualChunkId("baup")) return ReadBackupStateChunk(file, chunk, s.backupState);
    if (const int32_t i = IndexOf(kSimpleEqIds, id); i >= 0) return ReadFixed(file, chunk, s.simpleEq[static_cast<size_t>(i)]);
    if (const int32_t i = IndexOf(kParametricEqIds, id); i >= 0)
        return ReadFixed(file, chunk, s.parametricEq[static_cast<size_t>(i)]);
    if (id == VirtualChunkId("comp")) return ReadFixed(file, chunk, s.compressor);
    if (id == VirtualChunkId("surr")) {
        SurroundRecord record;
        // Read into a local record, so a failed read leaves loaded.surround as it was.
        if (!ReadSurroundChunk(file, chunk, record)) return false;
        loaded.surround = record;
        return true;
    }
    if (id == VirtualChunkId("mdrx")) {
        OpaqueChunk chain;
        if (!ReadOpaqueChunk(file, chunk, chain)) return false;
        s.pluginChain = std::move(chain);
        return true;
    }
    // Master chains the engine cannot read (or no engine) stay kept bytes.
    if (id == FOURCC_LIST && chunk.fccType == kAufx) {
        // The engine may have read part of the list before giving up, so the place is remembered
        // and restored before the bytes are kept.
        const int64_t data = file.Tell();
        // Gets the project itself, so chains taken here are in place before the rest of the file
        // is known to be good. They are then not kept as bytes, and the next save asks the engine
        // for them.
        if (EffectChainBytes().ReadMasterChains(file, chunk, pi)) return true;
        if (file.Seek(data, SEEK_SET) != data) return false;
    }
    // Plain "AUFX" chunks, lists of that type and thumbnails are all kept as bytes, in file order.
    if (id == kAufx || (id == FOURCC_LIST && chunk.fccType == kAufx) || IsThumbnailChunk(id)) {
        OpaqueChunk bytes;
        if (!ReadOpaqueChunk(file, chunk, bytes)) return false;
        (IsThumbnailChunk(id) ? s.thumbnail : s.masterEffects).push_back(std::move(bytes));
        return true;
    }
    if (id == VirtualChunkId("dcrt")) return ReadDescriptionChunk(file, chunk, s.description);
    if (id == VirtualChunkId("maud")) return ReadDvdAudioSlotChunk(file, chunk, s.audioSlots);
    return true;  // lists of other parts and unknown chunks
}

// The header's rate, tempo, picture size and aspect, each only within its
// range: a damaged header leaves the project's value, and a project without a
// usable picture size gets the TV size of its frame rate.
void ApplyHeaderTimeAndPicture(ProjektInfo* pi, const FileProjectHeader& h) {
    if (h.fph_Periods > 0) pi->pi_Periods = h.fph_Periods;
    if (IsValidBPM(h.fph_BPM)) pi->pi_BPM = h.fph_BPM;
    // Set before the picture size below, whose fallback is chosen by the frame rate the project
    // has by then.
    if (h.fph_FrameRate >= 0.001 && h.fph_FrameRate <= 1000.0) pi->pi_FrameRate = h.fph_FrameRate;
    if (pi->pi_Type == PI_TYPE_WAVE) return;
    // The four conditions stand or fall together: a good width with a bad aspect is not used. A
    // NaN aspect fails the comparisons and so counts as out of range.
    if (h.fph_Width > 0 && h.fph_Height > 0 && h.fph_AspectRatio >= 0.1 && h.fph_AspectRatio <= 10.0) {
        pi->pi_Res[0] = h.fph_Width;
        pi->pi_Res[1] = h.fph_Height;
        pi->pi_AspectRatio = h.fph_AspectRatio;
    } else if (std::fabs(pi->pi_FrameRate - 30000.0 / 1001.0) <= 0.001) {
        // 30000/1001 is about 29.97003, so a stored 29.97 is within the tolerance while 30 is not.
        // With a frame rate matching neither branch the project keeps its picture size.
        pi->pi_Res[0] = 720;
        pi->pi_Res[1] = 480;
        pi->pi_AspectRatio = 4.0 / 3.0;
    } else if (std::fabs(pi->pi_FrameRate - 25.0) <= 0.001) {
        pi->pi_Res[0] = 720;
        pi->pi_Res[1] = 576;
        pi->pi_AspectRatio = 4.0 / 3.0;
    }
}

// The first track's scale values of each view, as the file keeps them: two
// values and two sample positions (stored wide, taken as their low 32 bits).
void RestoreTrackViews(ProjektInfo* pi, const FileProjectInfo& info) {
    // The file holds one set of views, so all tracks of the project receive the same values.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (int32_t v = 0; v < kSampleViewCount; ++v) {
            const FileProjectTrackView& from = info.fpi_TrackView[static_cast<size_t>(v)];
            ViewRect& rect = si->si_ViewRecords[v].svr_Rect;
            rect.TopValue = from.a;
            rect.BottomValue = from.b;
            // Going through unsigned types keeps the low 32 bits: 2^32 + 5 becomes 5, and -1 stays
            // -1.
            rect.StartSample = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(from.c)));
            rect.EndSample = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(from.d)));
        }
    }
}

// The second flag word of the record and the header together; a project is
// never opened in multicam mode, and one saved with its overview view shows
// it again.
void RestoreFlags2(ProjektInfo* pi, uint32_t flags2) {
    // The overview bit is cleared here too and comes back through SetProjektOverviewLayer, so that
    // call starts from the view being off.
    pi->pi_Flags2 = flags2 & ~(PI_FLAG2_MULTICAM | PI_FLAG2_OVERVIEW_VIEW);
    if ((flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) SetProjektOverviewLayer(pi, true);
}

// The header goes first and the info record after it, so the info record wins where both hold a
// usable value, as for tempo, periods and frame rate.
void ApplyLoadedFile(ProjektInfo* pi, LoadedFile& loaded) {
    const FileProjectHeader& h = loaded.header;
    // The header's size is 64 bits wide and the project's 32: a negative one becomes 0 and a
    // larger one INT32_MAX.
    pi->pi_Size = static_cast<int32_t>(std::clamp<int64_t>(h.fph_Size, 0, INT32_MAX));
    ApplyHeaderTimeAndPicture(pi, h);
    if (loaded.haveInfo) {
        FileProjectInfo& info = loaded.info;
        // Corrected for the project's track count before any field is used; the same corrected
        // record is kept further down as the base for the next save.
        CorrectFileProjectInfo(info, TrackCount(pi));
        pi->pi_DrawMode = info.fpi_DrawMode;
        // An unusable value here leaves the one the header gave.
        if (info.fpi_Periods > 0) pi->pi_Periods = info.fpi_Periods;
        if (IsValidBPM(info.fpi_BPM)) pi->pi_BPM = info.fpi_BPM;
        pi->pi_RasterOn = info.fpi_RasterOn;
        pi->pi_Flags = info.fpi_Flags;
        pi->pi_BPMRaster = static_cast<float>(info.fpi_BPMRaster);
        pi->pi_ShiftBits = 0;
        // Comes after the fallback picture size was chosen, so a frame rate from this record does
        // not change that choice.
        if (pi->pi_Type == PI_TYPE_VIRTUAL && info.fpi_FrameRate > 0.0 && info.fpi_FrameRate < 500.0)
            pi->pi_FrameRate = info.fpi_FrameRate;
        // Zero stands for no initial tempo; BuildFileProjectInfo then writes the project's tempo
        // in its place.
        pi->pi_BPMInitial = IsValidBPM(info.fpi_BPMInitial) ? info.fpi_BPMInitial : 0.0;
        pi->pi_BarMeasures[0] = info.fpi_BarNumerator;
        pi->pi_BarMeasures[1] = info.fpi_BarDenominator;
        pi->pi_ViewFirstTrack[0] = info.fpi_FirstTrack;
        pi->pi_ViewEndTrack[0] = info.fpi_EndTrack;
        RestoreTrackViews(pi, info);
        loaded.settings.info = info;
    }
    // The bits of both records are joined. Without an info record the header's word alone counts.
    RestoreFlags2(pi, (loaded.haveInfo ? loaded.info.fpi_Flags2 : 0) | static_cast<uint32_t>(h.fph_ProjectFlags2));
    if (loaded.haveOriginalFileName) {
        // A longer name is cut to leave room for the terminator.
        const size_t n = std::min(loaded.originalFileName.size(), sizeof pi->pi_OrigFileName - 1);
        std::memcpy(pi->pi_OrigFileName, loaded.originalFileName.data(), n);
        pi->pi_OrigFileName[n] = '\0';
    }
    if (loaded.haveTitleArea) {
        const TitleArea& a = loaded.titleArea;
        pi->pi_AntiCrop[0] = a.left;
        pi->pi_AntiCrop[1] = a.top;
        pi->pi_AntiCrop[2] = a.right;
        pi->pi_AntiCrop[3] = a.bottom;
        pi->pi_AntiCropOn = a.on;
    }
    ProjectFileSettings& target = GetProjectFileSettings(pi);
    // Only the two pan arrays of a stored surround record are taken over.
    std::optional<SurroundRecord> surround = target.surround;
    if (loaded.surround) {
        // A project without a surround record gets a default one to carry the two pan arrays.
        if (!surround) surround = SurroundRecord{};
        surround->panA = loaded.surround->panA;
        surround->panB = loaded.surround->panB;
    }
    loaded.settings.header = h;
    loaded.settings.surround = std::move(surround);
    // Replaces the settings as a whole, so what the file did not hold goes back to its default.
    // The surround record is the exception, as it was built from the project's own one above.
    target = std::move(loaded.settings);
}

}  // namespace

// Checks that the sizes of nested chunks stay inside their parents and that the event count is
// possible. The check follows "sysx" down to its "sxen" children and their entries; the contents
// of other chunks are not looked into.
bool IsSoundMidiSubProject(const std::vector<uint8_t>& mprj) {
    bool haveHeader = false;
    // Accepts any entry, since at this depth only the sizes matter, and ForEachChild tests those
    // itself.
    auto entry = [](FOURCC, const uint8_t*, size_t) { return true; };
    auto sysEx = [&](FOURCC id, const uint8_t* p, size_t n) {
        return id != VirtualChunkId("sxen") || ForEachChild(p, n, entry);
    };
    return ForEachChild(mprj.data(), mprj.size(), [&](FOURCC id, const uint8_t* p, size_t n) {
        if (id == VirtualChunkId("sysx")) return ForEachChild(p, n, sysEx);
        if (id != VirtualChunkId("mphd") || haveHeader) return true;  // the first header counts
        haveHeader = true;
        if (n < kMidiEventCountOffset + 4) return true;  // no count: no events
        // Read as signed, so a negative count passes the limit below.
        const int64_t count = file_fields::GetI32(p + kMidiEventCountOffset);
        // An upper bound: data of 400 bytes has room for at most 10 stored events, so a count of
        // 11 is refused.
        return count <= static_cast<int64_t>(mprj.size() / kStoredMidiEventBytes);
    });
}

// Numbers the audio slots by position; the writer numbers them the same way.
ProjectFileSettings::ProjectFileSettings() : header(DefaultFileProjectHeader(IsNtscCountry())) {
    for (size_t i = 0; i < kDvdAudioSlotCount; ++i) audioSlots[i].slot = static_cast<int32_t>(i);
}

// Creates the entry on first use. The lock covers only that step, not later work on the reference.
// A null project gets an entry of its own, without an info record shaped for a track count.
ProjectFileSettings& GetProjectFileSettings(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    // A new key gets a null pointer, which is how the first use is recognised below.
    std::unique_ptr<ProjectFileSettings>& entry = g_settings[pi];
    if (!entry) {
        entry = std::make_unique<ProjectFileSettings>();
        if (pi != nullptr) {
            // A new project's words as a reader would leave them.
            entry->info = DefaultFileProjectInfo(pi->pi_SampleInfoCount);
            CorrectFileProjectInfo(entry->info, pi->pi_SampleInfoCount);
        }
    }
    return *entry;
}

// Starts from the header kept at load, so fields that no live value replaces survive a load and
// save. The kept header itself is not changed.
FileProjectHeader BuildFileProjectHeader(const ProjektInfo* pi) {
    FileProjectHeader h = GetProjectFileSettings(pi).header;
    h.fph_Size = pi->pi_Size;
    h.fph_Tracks = pi->pi_SampleInfoCount;
    h.fph_Periods = pi->pi_Periods;
    h.fph_ProgramKind = kOwnProgramKind;
    h.fph_FrameRate = pi->pi_FrameRate;
    h.fph_BPM = static_cast<float>(pi->pi_BPM);
    h.fph_ProgramVersion = OwnProgramVersionBlock();
    h.fph_SaveDate = LocalDateNumber(ProjectSaveTime());
    h.fph_Width = pi->pi_Res[0];
    h.fph_Height = pi->pi_Res[1];
    h.fph_AspectRatio = pi->pi_AspectRatio;
    // A reader merges the header's flag word into the project's second flag
    // word, which the project record carries: the header adds nothing again.
    h.fph_ProjectFlags2 = 0;
    int32_t used = 0;
    // The cast is there for the list functions; the walk changes nothing.
    for (auto* si = ListFirstAs<SampleInfo>(&const_cast<ProjektInfo*>(pi)->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si))
        if ((si->si_TrackFlags & kUnusedTrackFlags) == 0) ++used;
    // A track counts when none of the bits in 0x806 is set: flags 0x1 count, flags 0x801 do not.
    h.fph_UsedTracks = used;
    h.fph_FileName = Text(pi->pi_FileName, sizeof pi->pi_FileName);
    // Only a bin project stores its folder; others write an empty name.
    h.fph_DirName = IsBinProjekt(pi) ? Text(pi->pi_DirName, sizeof pi->pi_DirName) : std::string();
    return h;
}

// Like the header, starts from the kept record and puts the live values over it.
FileProjectInfo BuildFileProjectInfo(const ProjektInfo* pi) {
    FileProjectInfo info = GetProjectFileSettings(pi).info;
    // Draw modes above 1 are written for virtual projects only; for the others they become 0.
    info.fpi_DrawMode = pi->pi_Type != PI_TYPE_VIRTUAL && pi->pi_DrawMode > 1 ? 0 : pi->pi_DrawMode;
    info.fpi_Periods = pi->pi_Periods;
    info.fpi_BPM = static_cast<float>(pi->pi_BPM);
    info.fpi_RasterOn = static_cast<int16_t>(pi->pi_RasterOn);
    info.fpi_Flags = pi->pi_Flags;
    info.fpi_BPMRaster = static_cast<int32_t>(pi->pi_BPMRaster);
    info.fpi_SaveTime = FileTimeWord(ProjectSaveTime());
    info.fpi_ShiftBits = pi->pi_ShiftBits;
    info.fpi_FirstTrack = pi->pi_ViewFirstTrack[0];
    info.fpi_EndTrack = pi->pi_ViewEndTrack[0];
    // The first track speaks for all, as RestoreTrackViews expects. A project without tracks
    // leaves the views of the kept record.
    if (const auto* first = ListFirstAs<SampleInfo>(&const_cast<ProjektInfo*>(pi)->pi_SampleInfoList)) {
        for (int32_t v = 0; v < kSampleViewCount; ++v) {
            const ViewRect& rect = first->si_ViewRecords[v].svr_Rect;
            info.fpi_TrackView[static_cast<size_t>(v)] = {rect.TopValue, rect.BottomValue, rect.StartSample,
                                                          rect.EndSample};
        }
    }
    info.fpi_Flags2 = pi->pi_Flags2;
    info.fpi_FrameRate = pi->pi_FrameRate;
    info.fpi_BPMInitial = pi->pi_BPMInitial;
    // A project without an initial tempo starts at its tempo, as a reader
    // would make it: a second save then writes the same record.
    if (info.fpi_BPMInitial < 2.0 && info.fpi_BPM >= 2.0f) info.fpi_BPMInitial = info.fpi_BPM;
    info.fpi_BarNumerator = pi->pi_BarMeasures[0];
    info.fpi_BarDenominator = pi->pi_BarMeasures[1];
    return info;
}

// Writes the children into a form the caller has opened and must close. It stops at the first
// failure, with part of the chunks already written, so discarding the file is up to the caller.
int SaveVIPInFile(ProjektInfo* pi, const std::string& fileName, plat::MmioFile& file, uint32_t saveFlags,
                  std::string* error) {
    const ProjectFileSettings& s = GetProjectFileSettings(pi);
    auto failed = [&] {
        FailVirtual(error, WriteError(fileName));
        return 0;
    };
    // Goes first because ReadChild rejects a file with settings ahead of its header.
    if (!WriteFileProjectHeaderChunk(file, kSvip, BuildFileProjectHeader(pi))) return failed();
    if (pi->pi_Type == PI_TYPE_VIRTUAL) {
        std::vector<TrackObjectList> objects;
        // Also gathers the objects per track. The table is needed even when the physical list is
        // not written, as the index is built from it.
        const PhysicalProjectTable sources = CollectUsedSources(pi, &objects);
        // Returns without failed(), so the text set by WritePhysicalList is not overwritten.
        if ((saveFlags & kSaveWithoutPhysicalFiles) == 0 && WritePhysicalList(sources, fileName, file, error) == 0)
            return 0;
        if (const std::optional<OpaqueChunk> midi = MidiListChunk(s.midiProjects); midi && !WriteOpaqueChunk(file, *midi))
            return failed();
        ObjectWriteIndex index(sources, pi);  // one per save: no search per object
        // Hands the gathered objects over, so a track writer that asks the index gets an array and
        // need not walk the track's list.
        index.SetTrackObjects(std::move(objects));
        if (WriteTrackList(pi, fileName, file, index, error) == 0 || WriteRangeList(pi, fileName, file, error) == 0 ||
            WriteCursorList(pi, fileName, file, error) == 0 || !WritePlaceHolderList(pi, file, fileName, index))
            return failed();
    }
    if (!WriteFileProjectInfoChunk(file, BuildFileProjectInfo(pi))) return failed();
    if (pi->pi_Type == PI_TYPE_WAVE &&
        !WriteOriginalFileNameChunk(file, Text(pi->pi_OrigFileName, sizeof pi->pi_OrigFileName)))
        return failed();
    // Empty slots are left out; the slot number goes with each record so that it can be put back
    // in its place.
    for (size_t slot = 0; slot < kCarriedRecordSlots; ++slot)
        if (s.carried[slot] && !WriteCarriedRecordChunk(file, *s.carried[slot], static_cast<int32_t>(slot)))
            return failed();
    const TitleArea area{pi->pi_AntiCrop[0], pi->pi_AntiCrop[1], pi->pi_AntiCrop[2], pi->pi_AntiCrop[3],
                         pi->pi_AntiCropOn};
    if (!WriteTitleAreaChunk(file, area) || !WriteBackupStateChunk(file, s.backupState)) return failed();
    // A bin project stores none of the master equalisers, compressor, plug-in chain, surround
    // record or effect chains.
    if (!IsBinProjekt(pi)) {
        for (size_t i = 0; i < kMasterEqualiserCount; ++i)
            if (!WriteRecordChunk(file, kSimpleEqIds[i], s.simpleEq[i].data(), kSimpleEqualiserSize)) return failed();
        for (size_t i = 0; i < kMasterEqualiserCount; ++i)
            if (!WriteRecordChunk(file, kParametricEqIds[i], s.parametricEq[i].data(), kParametricEqualiserSize))
                return failed();
        if (!WriteRecordChunk(file, VirtualChunkId("comp"), s.compressor.data(), kCompressorSize)) return failed();
        if (s.pluginChain && !WriteOpaqueChunk(file, *s.pluginChain)) return failed();
        if (s.surround && !WriteSurroundChunk(file, *s.surround)) return failed();
        bool keptChains = false;
        for (const OpaqueChunk& chunk : s.masterEffects) {
            // Remembers whether a chain list was kept as bytes.
            keptChains = keptChains || chunk.listType == kAufx;
            if (!WriteOpaqueChunk(file, chunk)) return failed();
        }
        // Kept lists go before the engine's: asking it as well would store master chains twice.
        // Without kept lists and without an engine there is nothing to write.
        if (!keptChains && EffectChainBytes().Available() && !EffectChainBytes().WriteMasterChains(file, pi))
            return failed();
    }
    for (const OpaqueChunk& chunk : s.thumbnail)
        if (!WriteOpaqueChunk(file, chunk)) return failed();
    if (!s.description.empty() && !WriteDescriptionChunk(file, s.description)) return failed();
    for (size_t slot = 0; slot < kDvdAudioSlotCount; ++slot) {
        DvdAudioTrackSlot record = s.audioSlots[slot];
        // The number comes from the position, whatever the kept record says.
        record.slot = static_cast<int32_t>(slot);
        if (!WriteDvdAudioSlotChunk(file, record)) return failed();
    }
    // The texts, tempo record and DSP markers; the markers are in "crss".
    if (WriteWaveExtraChunks(pi, &file, false) != 1) return failed();
    return 1;
}

// The target is replaced only by Commit, after the form is closed and the file shut without error.
// On any earlier failure the temporary file is abandoned and the old project stays as it was.
bool SaveVirtualProjectRiff(ProjektInfo* pi, const std::string& path, uint32_t saveFlags, std::string* error) {
    plat::AtomicFileWriter writer;
    int err = 0;
    if (!writer.Open(path, {}, &err)) {
        FailVirtual(error, "Cannot open file\n" + path + "\n");
        return false;
    }
    bool ok = false;
    {
        // The block ends the file's life before Commit, so no open handle or lock is left on it by
        // then.
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(writer.TempPath(), MMIO_READWRITE);
        MMCKINFO form{};
        form.fccType = kKtrv;
        // One lock for the whole file: the writers below make tens of calls per object.
        std::optional<plat::MmioFile::Hold> hold;
        // Declared after `file`, so the lock is released before the file object goes.
        if (file != nullptr) hold.emplace(*file);
        // The order matters: closing the form with Ascend puts its final size in the header, so it
        // comes after all children are written.
        ok = file != nullptr && file->CreateChunk(&form, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
             SaveVIPInFile(pi, path, *file, saveFlags, error) == 1 && file->Ascend(&form, 0) == MMSYSERR_NOERROR;
        // Closing can still fail after every write succeeded, and such a file must not replace the
        // target.
        if (file != nullptr && file->Close() != MMSYSERR_NOERROR) ok = false;
    }
    if (!ok || !writer.Commit(&err)) {
        writer.Abandon();
        // Keeps a text set by SaveVIPInFile and supplies one for failures that have none, such as
        // a failed Commit.
        if (error != nullptr && error->empty()) *error = WriteError(path);
        return false;
    }
    return true;
}

bool ReadVirtualProjectFile(ProjektInfo* pi, const std::string& path, uint32_t loadFlags, std::string* error) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    if (pi == nullptr || file == nullptr) {
        FailVirtual(error, "Cannot open file\n" + path + "\n");
        return false;
    }
    MMCKINFO form{};
    // With no parent given, this enters the outermost chunk, which must be a RIFF form of the
    // project's type.
    if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR || form.ckid != FOURCC_RIFF || form.fccType != kKtrv) {
        FailVirtual(error, "Not a project file:\n" + path + "\n");
        return false;
    }
    return ReadVirtualProjectChunks(pi, path, *file, form, loadFlags, error);
}

// Also serves a form the caller has already opened, with the file placed at its first child.
bool ReadVirtualProjectChunks(ProjektInfo* pi, const std::string& path, plat::MmioFile& file, const MMCKINFO& parent,
                              uint32_t loadFlags, std::string* error) {
    LoadedFile loaded;
    // The header starts from defaults, so the read goes over a complete one.
    loaded.header = DefaultFileProjectHeader(IsNtscCountry());
    MMCKINFO child{};
    // Reaching the limit ends the walk just as the form's end does, and what was read by then is
    // used.
    for (int walked = 0; walked < kMaxChunksWalked && file.Descend(&child, &parent, 0) == MMSYSERR_NOERROR;
         ++walked) {
        if (!ReadChild(file, child, loaded, pi)) {
            FailVirtual(error, ReadError(path));
            return false;
        }
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) {
            FailVirtual(error, ReadError(path));
            return false;
        }
    }
    if (!loaded.haveHeader) {
        FailVirtual(error, "Not a project file:\n" + path + "\n");
        return false;
    }
    // Tested before the gathered values are applied, so a project with too many tracks does not
    // receive them.
    if (!CheckUsedTrackLimit(loaded.header, loadFlags)) {
        FailVirtual(error, TooManyTracksMessage());
        return false;
    }
    ApplyLoadedFile(pi, loaded);
    return true;
}

// To be called after the read, as it goes by the flag words the read kept. Other kinds of project
// and projects saved outside multicam mode are left alone.
void LeaveMulticamModeOfLoad(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return;
    const ProjectFileSettings& kept = GetProjectFileSettings(pi);
    // pi_Flags2 cannot be asked, because RestoreFlags2 has cleared the bit there; the kept records
    // still have it.
    const uint32_t saved = kept.info.fpi_Flags2 | static_cast<uint32_t>(kept.header.fph_ProjectFlags2);
    if ((saved & PI_FLAG2_MULTICAM) == 0) return;
    // The read cleared the bit; the host's leaving starts from the mode on.
    pi->pi_Flags2 |= PI_FLAG2_MULTICAM;
    ProjectServices().LeaveMulticamMode(pi);
    // Cleared here as well, so the mode is off whether or not the host's call took the bit away.
    pi->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
}

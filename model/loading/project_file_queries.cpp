// Reading a little out of project files without loading them, and small
// helpers on projects and texts.

#include "model/loading/project_file_queries.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/beat_markers.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/media/file_kinds.h"
#include "model/records/file_fields.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/utf8.h"

using namespace file_fields;

namespace {

// Reads file lists, descriptions, marker names and tempo straight out of RIFF files, chunk by
// chunk, without building a project from them. The readers open a form, then go through its
// children in pairs of Descend and Ascend, up to a fixed number. Most queries only return what
// they found, but the reload at the end writes marker names and tempo into a project already in
// memory, so its steps depend on their order. The summary formatter and the tempo sync are
// installed from outside through two atomics, and both have a fallback while nothing is installed.
constexpr FOURCC Id(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }
// Children of the form walked at most (a damaged file cannot keep the reader busy).
constexpr int kMaxChunks = 100000;
// Two 32-bit values at 0 and 4 and a 128-byte text at 8 are used; the bytes from 136 on are read
// but ignored here.
constexpr size_t kInfoRecordSize = 144;
// The same pair of values sits at 120 and 124 here, with the text at 128 to 255.
constexpr size_t kHeaderRecordSize = 1804;
constexpr size_t kDescriptionSize = 2000;
constexpr size_t kWrapColumn = 100;
// A mask of bits 0, 1, 5 and 15; one of them set is enough.
constexpr uint32_t kSoundMaterial = 0x8023;

// Null until a formatter is installed. The release store and the acquire load let one thread
// install it while another reads a description.
std::atomic<ProjectInfoTextFormatter> g_formatter{nullptr};

// The file's "KTRV" form, or null.
std::unique_ptr<plat::MmioFile> OpenProjectForm(const std::string& path, MMCKINFO& form) {
    auto file = plat::MmioFile::Open(path, MMIO_READ);
    if (!file) return nullptr;
    // Wiped first because MMIO_FINDRIFF takes fccType as the search key. After success the struct
    // describes the form found, and callers pass it on as the parent of their own Descend calls.
    form = MMCKINFO{};
    form.fccType = Id("KTRV");
    if (file->Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return nullptr;
    return file;
}

// The pair -1, -1 with an empty text means that nothing was recorded. A value of 0 does count: 0,
// -1 and an empty text still reach the formatter.
std::string Summary(int32_t value1, int32_t value2, const std::string& text) {
    if (value1 == -1 && value2 == -1 && text.empty()) return std::string();
    const ProjectInfoTextFormatter formatter = g_formatter.load(std::memory_order_acquire);
    return formatter != nullptr ? formatter(value1, value2, text) : std::string();
}

bool EndsWithNoCase(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    // The length test comes first, since the subtraction would wrap for a text shorter than the
    // ending. "a.wav" with ".WAV" compares from offset 1.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

}  // namespace

// The vector is empty after each return of false, so a caller never sees half a list.
bool ReadPhysicalFileList(const std::string& path, std::vector<FilePhysical>& records) {
    records.clear();
    if (GetFileKind(path.c_str(), __FILE__, __LINE__) != kFileKindObjectFile) return false;
    MMCKINFO form{};
    auto file = OpenProjectForm(path, form);
    if (!file) return false;
    MMCKINFO child{};
    for (int walked = 0; walked < kMaxChunks && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++walked) {
        // The walk goes on after a "phys" list, so several lists go into the same vector. One
        // unreadable list discards what the earlier ones gave.
        if (child.ckid == FOURCC_LIST && child.fccType == Id("phys") && !ReadPhysicalList(*file, child, records)) {
            records.clear();
            return false;
        }
        // Moves to the end of the chunk; without it the next Descend would take bytes inside this
        // chunk for a chunk header. If it fails, the records gathered so far still count.
        if (file->Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    return !records.empty();
}

int32_t CountPhysicalFiles(const std::string& path) {
    std::vector<FilePhysical> records;
    return ReadPhysicalFileList(path, records) ? int32_t(records.size()) : 0;
}

bool IsSingleAudioFileObject(const std::string& path) {
    std::vector<FilePhysical> records;
    if (!ReadPhysicalFileList(path, records) || records.size() != 1) return false;
    const std::string& name = records[0].fileName;
    return EndsWithNoCase(name, ".HDP") || EndsWithNoCase(name, ".WAV") || EndsWithNoCase(name, ".SYN");
}

// Counts over all tracks together and stops at the second object: one object on each of two tracks
// already gives false.
bool IsSingleSoundObjectProject(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const PlayListEntry* only = nullptr;
    int count = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            only = o;
            if (++count > 1) return false;
        }
    if (only == nullptr) return false;
    // The bits of the source project and of the object's track are joined, so either may supply
    // the sound bit. Each pointer may be null; with both null the answer is false.
    uint32_t material = only->ple_Projekt != nullptr ? only->ple_Projekt->pi_CreateFlags : 0;
    if (only->ple_SampleInfo != nullptr) material |= only->ple_SampleInfo->si_Flags;
    return (material & kSoundMaterial) != 0;
}

void SetProjectInfoTextFormatter(ProjectInfoTextFormatter formatter) {
    g_formatter.store(formatter, std::memory_order_release);
}

std::string WrapDescription(const std::string& text) {
    // Lengths are bytes, so a UTF-8 letter of two bytes counts twice. A text that already has a
    // line break is returned as it is.
    if (text.size() <= kWrapColumn || text.find('\n') != std::string::npos) return text;
    std::string out;
    size_t at = 0;
    // Only a rest longer than a line is broken, so the last short line stays whole.
    while (text.size() - at > kWrapColumn) {
        // With 250 bytes and blanks at 97, 100, 190 and 200, the first search starts at 100 and
        // gives a line of 100 bytes. The second starts at 201, finds 200 and gives 99 bytes; the
        // last 49 bytes stay whole.
        const size_t blank = text.rfind(' ', at + kWrapColumn);
        // A blank before the current start belongs to a line already written, so it cannot be used
        // again.
        if (blank == std::string::npos || blank < at) break;  // one long word: taken whole
        out.append(text, at, blank - at);
        out += '\n';
        // The line break takes the place of the blank, so the text keeps its length, and the start
        // moves on by at least one byte per round.
        at = blank + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::string ReadProjectDescription(const std::string& path) {
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    if (kind != kFileKindVirtualProject && kind != kFileKindMovieProject) return std::string();
    MMCKINFO form{};
    auto file = OpenProjectForm(path, form);
    if (!file) return std::string();
    std::string summary, description;
    MMCKINFO child{};
    for (int walked = 0; walked < kMaxChunks && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++walked) {
        int64_t got = 0;
        bool done = false;
        if (child.ckid == Id("DTIO")) {
            std::array<uint8_t, kInfoRecordSize> r{};
            // Presets the "nothing recorded" values that Summary looks for, so fields the file
            // does not fill are not taken for real zeros.
            PutI32(r.data(), -1);
            PutI32(r.data() + 4, -1);
            if (ReadChunkRecord(*file, child, r.data(), int64_t(r.size()), got))
                summary = Summary(GetI32(r.data()), GetI32(r.data() + 4), GetText(r.data() + 8, 128));
        } else if (child.ckid == Id("SVIP")) {
            // Both record kinds set the same summary, so when a file has both, the later one wins.
            std::vector<uint8_t> r(kHeaderRecordSize, 0);
            PutI32(r.data() + 120, -1);
            PutI32(r.data() + 124, -1);
            if (ReadChunkRecord(*file, child, r.data(), int64_t(r.size()), got))
                summary = Summary(GetI32(r.data() + 120), GetI32(r.data() + 124), GetText(r.data() + 128, 128));
        } else if (child.ckid == Id("dcrt")) {
            // The extra byte is never read into and stays zero, which ends a description that
            // fills all 2000 bytes.
            std::vector<uint8_t> r(kDescriptionSize + 1, 0);
            if (ReadChunkRecord(*file, child, r.data(), int64_t(kDescriptionSize), got))
                description = GetText(r.data(), kDescriptionSize);
            done = true;  // the description is the last thing wanted
        }
        if (done || file->Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    // Must come before the joining: the break between summary and description would make
    // WrapDescription leave the whole text alone.
    description = WrapDescription(description);
    if (summary.empty()) return description;
    if (description.empty()) return summary;
    return summary + "\n" + description;
}

void PadWithNoBreakSpaces(std::string& text, int count) {
    std::string pad;
    // U+00A0 takes two bytes in UTF-8, so a count of 2 adds four bytes on each side. Zero or a
    // negative count changes nothing.
    for (int i = 0; i < count; ++i) pad += "\xC2\xA0";
    text = pad + text + pad;
}

namespace {

constexpr size_t kLabelTextLimit = 400;
constexpr int32_t kFileKindWaveLike = 53;  // read as a wave file (its own load mode)
constexpr int32_t kBeatsForSync = 3;
constexpr uint32_t kOverviewBuilt = 0x800000;
constexpr long kStringTempoChanged = 6181;
constexpr const char* kTempoChangedText =
    "BPM entry in file was changed, please reimport object into arrangement for using this new BPM!";

// Not owned: the installed object must live as long as it can be asked.
std::atomic<IObjectTempoSyncServices*> g_tempoSync{nullptr};

// What the reading found so far: names taken and whether a valid tempo came.
struct ReloadState {
    int32_t namesTaken = 0;
    bool tempoRead = false;
    // Names and tempo may come from different files, so both are needed before the second file can
    // be left out.
    bool Done() const { return namesTaken > 0 && tempoRead; }
};

void ReadLabels(ProjektInfo* pi, plat::MmioFile& file, const MMCKINFO& list, ReloadState& state) {
    MMCKINFO chunk{};
    for (int walked = 0; walked < kMaxChunks && file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR; ++walked) {
        if (chunk.ckid == Id("labl")) {
            // Room for the 4-byte cue id, 400 bytes of text and a zero that the read never
            // reaches.
            std::vector<uint8_t> r(4 + kLabelTextLimit + 1, 0);
            int64_t got = 0;
            // Fewer than four bytes hold no whole cue id, so such a label is skipped, as is one
            // whose id has no marker.
            if (ReadChunkRecord(file, chunk, r.data(), int64_t(4 + kLabelTextLimit), got) && got >= 4) {
                if (MarkerListEntry* mle = FindMarkerByCueId(pi, GetU32(r.data()))) {
                    const std::string name = GetText(r.data() + 4, kLabelTextLimit);
                    // The cut falls between characters, so a long name does not end in half a
                    // UTF-8 sequence. The copy brings no terminator; it is set by hand.
                    const size_t n = plat::Utf8CutPoint(name, kMarkerNameMaxLength);
                    std::memcpy(mle->mle_Name, name.data(), n);
                    mle->mle_Name[n] = '\0';
                    ++state.namesTaken;
                }
            }
        }
        if (file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) break;
    }
}

void ReadTempo(ProjektInfo* pi, plat::MmioFile& file, const MMCKINFO& chunk, const char* name, ReloadState& state) {
    uint8_t record[kTempoInfoBytes] = {};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, record, int64_t(sizeof record), got) || got <= 0) return;
    ApplyTempoInfo(pi, record, size_t(got), name);
    // Asks the project after the record was applied, not whether the read worked. An unusable
    // tempo leaves this false, so a later record or the second file gets its turn.
    state.tempoRead = IsTempoInfoBPMValid(pi, 0);
}

// Walks the file's form `formType` for labels and the tempo record.
void ReadSourceFile(ProjektInfo* pi, const std::string& path, const char* formType, ReloadState& state) {
    auto file = plat::MmioFile::Open(path, MMIO_READ);
    if (!file) {
        TraceLevel(3, "ReloadSourceMarkersAndTempo: cannot open \"%s\"\n", path.c_str());
        return;
    }
    MMCKINFO form{};
    // Id only takes a literal of four characters; this is a pointer, which must have at least four
    // readable characters.
    form.fccType = mmioFOURCC(formType[0], formType[1], formType[2], formType[3]);
    if (file->Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return;
    MMCKINFO child{};
    for (int walked = 0; walked < kMaxChunks && !state.Done() && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR;
         ++walked) {
        // Names from an earlier list or file are kept: once one was taken, further label lists are
        // passed over.
        if (child.ckid == FOURCC_LIST && child.fccType == Id("adtl") && state.namesTaken == 0)
            ReadLabels(pi, *file, child, state);
        else if (child.ckid == Id("tuvo") && !state.tempoRead)
            ReadTempo(pi, *file, child, GetFileNameOfPath(path.c_str()).c_str(), state);
        if (file->Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
}

bool IsOneOf(int32_t kind, std::initializer_list<int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

bool IObjectTempoSyncServices::IsBeatMarkerSyncOn(PlayListEntry*) { return false; }
void IObjectTempoSyncServices::SetBeatMarkerSync(PlayListEntry*, bool) {}

IObjectTempoSyncServices& ObjectTempoSyncServices() {
    // Stands in while nothing is installed, so callers get a usable reference and need no null
    // test.
    static IObjectTempoSyncServices none;
    IObjectTempoSyncServices* installed = g_tempoSync.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : none;
}

void SetObjectTempoSyncServices(IObjectTempoSyncServices* services) {
    g_tempoSync.store(services, std::memory_order_release);
}

// Keeps a strict order: remember the old state, switch the sync off, remove the beats, read the
// files, then compare and restore. Both paths must be known before anything is changed.
int ReloadSourceMarkersAndTempo(PlayListEntry* ple) {
    ProjektInfo* pi = ple != nullptr ? ple->ple_Projekt : nullptr;
    if (pi == nullptr) return 0;
    const std::string projectFile =
        pi->pi_FileName[0] != '\0' ? JoinPathStr(pi->pi_DirName, pi->pi_FileName) : std::string();
    char data[kProjektPathSize] = {};
    if (projectFile.empty() || !GetProjektFullPath(pi, data, sizeof data) || data[0] == '\0') return 0;
    const std::string dataFile = data;

    // Taken before the reading, which overwrites the project's tempo and could leave nothing to
    // compare with.
    const double oldTempo = GetTempoInfoBPM(pi, 0);
    const bool oldTempoValid = IsTempoInfoBPMValid(pi, 0);
    const bool hadBeats = HasBeatMarkers(pi, kBeatsForSync);
    IObjectTempoSyncServices& sync = ObjectTempoSyncServices();
    const bool syncWasOn = sync.IsBeatMarkerSyncOn(ple);
    // Switched off while the beats still exist, so the sync does not run on markers that are being
    // removed.
    if (syncWasOn) sync.SetBeatMarkerSync(ple, false);
    RemoveBeatMarkers(pi, 0, pi->pi_Size);

    ReloadState state;
    // The project file goes first, so its names and tempo win; the media file only supplies what
    // is still lacking.
    if (IsOneOf(GetFileKind(projectFile.c_str(), __FILE__, __LINE__), {kFileKindAudioProject, kFileKindRapProject}))
        ReadSourceFile(pi, projectFile, "KTRV", state);
    if (!state.Done() && IsOneOf(GetFileKind(dataFile.c_str(), __FILE__, __LINE__),
                                 {kFileKindWave, kFileKindWaveLike, kFileKindMpegAudio, kFileKindCodecAudio}))
        ReadSourceFile(pi, dataFile, "WAVE", state);
    pi->pi_Flags &= ~kOverviewBuilt;

    const double newTempo = GetTempoInfoBPM(pi, 0);
    // Reported only when there was a valid tempo before and after: 120 to 120.5 is, a first tempo
    // is not. The tolerance hides mere rounding.
    if (oldTempoValid && IsTempoInfoBPMValid(pi, 0) && std::fabs(oldTempo - newTempo) > 1e-6)
        ShowPlainMessageBox(LoadStringTempOr(kStringTempoChanged, kTempoChangedText).c_str(), nullptr, MB_OK);
    // Comes back only if it was on and there were enough beats both before and after the reading;
    // otherwise it stays off.
    if (syncWasOn && hadBeats && HasBeatMarkers(pi, kBeatsForSync)) sync.SetBeatMarkerSync(ple, true);
    return 1;
}

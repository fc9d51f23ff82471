// Reading audio project files (".HDP", ".RAP") into wave projects.

#include "model/media/audio_project_load.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/media/wave_file_open.h"
#include "model/projects/project_lists.h"
#include "model/projects/track_chunks.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/audio_project_file.h"
#include "model/projects/wave/file_checksum.h"
#include "model/projects/wave/overview_building.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/nocase.h"

namespace {

constexpr uint32_t kMaxChannels = 16;
constexpr int kAudioTempFolder = 6;

SampleInfo* FirstSample(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }

int64_t Get64(const std::string& record, size_t at) {
    return static_cast<int64_t>(RecordU32At(record, at) | (static_cast<uint64_t>(RecordU32At(record, at + 4)) << 32));
}

std::string Fail(std::string* error, const std::string& path, const char* why) {
    TraceLevel(4, "LoadAudioProjectFile: %s: %s\n", path.c_str(), why);
    if (error != nullptr) *error = std::string(why) + ": " + path;
    return {};
}

struct HeaderValues {
    int64_t length = 0;
    uint32_t channels = 0;
    int32_t bits = 0;
    int32_t element = 0;
    int32_t rate = 0;
    uint32_t flags = 0;
};

std::optional<HeaderValues> CheckHeader(const std::string& h) {
    if (h.size() < kHeaderBitsAt + 4) return std::nullopt;
    HeaderValues v;
    v.length = Get64(h, kHeaderLengthAt);
    v.channels = RecordU32At(h, kHeaderChannelsAt);
    v.bits = static_cast<int32_t>(RecordU32At(h, kHeaderBitsAt));
    // Older files kept the bits at offset 12 only.
    if (v.bits != 16 && static_cast<int32_t>(RecordU32At(h, kHeaderOldBitsAt)) == 16) v.bits = 16;
    v.element = static_cast<int32_t>(RecordU32At(h, kHeaderElementAt));
    v.rate = static_cast<int32_t>(RecordU32At(h, kHeaderRateAt));
    v.flags = RecordU32At(h, kHeaderFlagsAt);
    const bool bitsOk = v.bits == 8 || v.bits == 16 || v.bits == 24 || v.bits == 32;
    if (v.length < 0 || v.length > INT32_MAX || v.channels < 1 || v.channels > kMaxChannels || !bitsOk ||
        v.rate <= 0)
        return std::nullopt;
    return v;
}

// Only a regular file: opening a pipe or a device named by a damaged header could wait forever.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void StoreName(char (&field)[kProjektPathSize], const std::string& text) {
    const size_t n = std::min(text.size(), sizeof field - 1);
    text.copy(field, n);
    field[n] = '\0';
}

ProjektInfo* Discard(ProjektInfo* pi, bool keepFiles) {
    if (keepFiles) pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(pi);
    return nullptr;
}

// The ranges ("brcs") and markers ("crss") of the form; false for a damaged list.
bool ReadMarkerLists(const std::string& path, ProjektInfo* pi) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    MMCKINFO form{};
    if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return false;
    MMCKINFO child{};
    while (file->Descend(&child, &form, 0) == MMSYSERR_NOERROR) {
        const bool ranges = child.ckid == FOURCC_LIST && child.fccType == mmioFOURCC('b', 'r', 'c', 's');
        const bool markers = child.ckid == FOURCC_LIST && child.fccType == mmioFOURCC('c', 'r', 's', 's');
        bool ok = true;
        if (ranges || markers) {
            // Every record must lie inside its list, or the list is damaged.
            MMCKINFO record{};
            while (ok && file->Descend(&record, &child, 0) == MMSYSERR_NOERROR)
                ok = ChunkFitsParent(*file, record, child) && file->Ascend(&record, 0) == MMSYSERR_NOERROR;
            ok = ok && file->Seek(static_cast<int64_t>(child.dwDataOffset) + 4, SEEK_SET) >= 0 &&
                 (ranges ? ReadRangeList(pi, *file, child) : ReadCursorList(pi, *file, child));
        }
        if (!ok || file->Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

// An ".RAP": a project held in memory, filled channel by channel from "data".
ProjektInfo* LoadRap(const std::string& path, const AudioProjectChunks& c, std::string* error) {
    const std::optional<HeaderValues> v = CheckHeader(*c.rapHeader);
    if (!v) return (Fail(error, path, "impossible audio project header"), nullptr);
    if (!c.dataAt) return (Fail(error, path, "no sample data"), nullptr);
    // The sample memory is made whole before it is filled: a header that
    // promises more than the data holds, by the least bytes a sample can
    // take in memory, is refused before anything is made.
    const uint64_t least = static_cast<uint64_t>(v->length) * v->channels *
                           static_cast<uint64_t>(BytesPerSampleFromBits(v->bits));
    if (least > c.dataSize) return (Fail(error, path, "fewer sample bytes than the header promises"), nullptr);
    const PathParts parts = SplitPathParts(path);
    const std::string name = parts.title + parts.extension;
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = static_cast<int32_t>(v->channels);
    p.pp_FileName = name.c_str();
    p.pp_DirName = parts.folder.c_str();
    p.sp_Size = static_cast<int32_t>(v->length);
    p.sp_Bits = v->bits;
    p.pp_Rate = v->rate;
    p.sp_Flags = SI_FLAG_RAM | (v->flags & SI_FLAG_STEREO);
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return (Fail(error, path, "project cannot be made"), nullptr);
    uint64_t need = 0;
    for (auto* si = FirstSample(pi); si != nullptr; si = ListNextAs(si)) {
        if (v->element != 0 && si->si_MemBytesPerSample != v->element)
            return (Fail(error, path, "element size differs from the header"), Discard(pi, false));
        need += static_cast<uint64_t>(si->si_Size) * static_cast<uint64_t>(si->si_MemBytesPerSample);
    }
    if (need > c.dataSize) return (Fail(error, path, "fewer sample bytes than the header promises"), Discard(pi, false));
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(*c.dataAt));
    for (auto* si = FirstSample(pi); si != nullptr; si = ListNextAs(si))
        for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
            if (be->be_Memory == nullptr || !in.read(reinterpret_cast<char*>(be->be_Memory), be->be_ByteCount))
                return (Fail(error, path, "sample data cannot be read"), Discard(pi, false));
    BuildSubSampleDataForProjekt(pi, 0, pi->pi_Size);
    SetProjectSavedFlag(pi, 1);
    return pi;
}

// Where the samples of an ".HDP" are: the header's wave file, the source of
// a loaded project of that name, the source itself, or the same name in the
// audio temporary folder.
std::string FindHdpData(const std::string& header) {
    std::string data = RecordNameAt(header, kHeaderFirstDataFileAt);
    const std::string original = RecordNameAt(header, kHeaderOriginalNameAt);
    const std::string source = RecordNameAt(header, kHeaderSourceNameAt);
    if (!data.empty() && IsFile(data)) return data;
    if (!data.empty()) {
        const std::string name = GetFileNameOfPath(data.c_str());
        if (ProjektInfo* loaded = FindLoadedProjektByName(name.c_str(), kLookupWaveProjekte);
            loaded != nullptr && IsFile(loaded->pi_SourceFileName))
            return loaded->pi_SourceFileName;
    } else if (original.empty() && !source.empty() && IsFile(source)) {
        return source;
    }
    if (data.empty()) return {};
    const std::string folder = ProjectLookupServices().GetFolderByType(kAudioTempFolder, nullptr);
    const std::string there = folder.empty() ? std::string() : MakePathStr(folder.c_str(), GetFileNameOfPath(data.c_str()).c_str());
    return !there.empty() && IsFile(there) ? there : std::string();
}

// The fingerprint the ".HDP" keeps of its wave file: "mcso" when the file it
// fingerprints is the wave file, else "mcao" when the original is.
std::optional<std::string> KeptWaveFingerprint(const AudioProjectChunks& c, const std::string& wave) {
    const std::string source = RecordNameAt(*c.header, kHeaderSourceNameAt);
    const std::string original = RecordNameAt(*c.header, kHeaderOriginalNameAt);
    if (c.mcso && plat::EqualsNoCase(source.empty() ? original : source, wave)) return c.mcso;
    if (c.mcao && !source.empty() && plat::EqualsNoCase(original, wave)) return c.mcao;
    return std::nullopt;
}

bool FingerprintIs(const std::string& kept, const std::string& path) {
    CFileChecksum sum;
    return kept.size() == kKeptFingerprintBytes && IsFile(path) && SUCCEEDED(sum.Compute(path)) &&
           std::memcmp(sum.Bytes().data(), kept.data(), kKeptFingerprintBytes) == 0;
}

// A save of the pair stopped after the new wave file was in place and before
// its ".HDP" was: this (older) ".HDP" at path names a wave file that is not
// its own, while its own lies beside it under the backup name. The older
// pair is put back together and loaded; a wave file that matches is kept as
// it is.
std::string TakeOlderPair(const std::string& path, const AudioProjectChunks& c, const std::string& data) {
    const std::string wave = RecordNameAt(*c.header, kHeaderFirstDataFileAt);
    // Only the pair's own wave file beside the ".HDP" is ever put back.
    if (wave.empty() || SplitPathParts(wave).folder != SplitPathParts(path).folder) return data;
    const std::string backup = HdpWaveBackupPath(wave);
    const std::optional<std::string> kept = KeptWaveFingerprint(c, wave);
    if (!kept || !IsFile(backup)) return data;
    if (data == wave && FingerprintIs(*kept, wave)) {
        // The pair is whole: the backup is a leftover of a save killed before it removed it.
        ::unlink(backup.c_str());
        return data;
    }
    if (!FingerprintIs(*kept, backup)) return data;
    if (::rename(backup.c_str(), wave.c_str()) == 0) {
        TraceLevel(4, "LoadAudioProjectFile: %s taken back from an unfinished save\n", wave.c_str());
        return wave;
    }
    return backup;
}

ProjektInfo* LoadHdp(const std::string& path, const AudioProjectChunks& c, std::string* error) {
    const std::optional<HeaderValues> v = CheckHeader(*c.header);
    if (!v) return (Fail(error, path, "impossible audio project header"), nullptr);
    const std::string data = TakeOlderPair(path, c, FindHdpData(*c.header));
    if (data.empty()) return (Fail(error, path, "the audio project's wave file is missing"), nullptr);
    ProjektInfo* pi = OpenWaveFileAsProjekt(data);
    if (pi == nullptr) return (Fail(error, path, "the audio project's wave file cannot be read"), nullptr);
    // A wave file replaced by another of other length or width is not this project's.
    const SampleInfo* first = FirstSample(pi);
    if (first == nullptr || first->si_Bits != v->bits || pi->pi_Size != v->length || pi->pi_Periods != v->rate)
        return (Fail(error, path, "the wave file no longer matches the audio project"), Discard(pi, true));
    const PathParts parts = SplitPathParts(path);
    StoreName(pi->pi_FileName, parts.title + parts.extension);
    StoreName(pi->pi_DirName, parts.folder);
    StoreName(pi->pi_OriginalFileNameForHDP, data);
    const std::string source = RecordNameAt(*c.header, kHeaderSourceNameAt);
    StoreName(pi->pi_SourceFileName, IsFile(source) ? source : data);
    if (c.parentVideo && c.parentVideoAfterHeader) {
        const std::string parent = c.parentVideo->substr(0, c.parentVideo->find('\0'));
        if (!parent.empty()) {
            StoreName(pi->pi_ParentVideoFilePath, parent);
            pi->pi_Flags |= kProjektHasParentVideo;
        }
    }
    SetProjectSavedFlag(pi, 1);
    return pi;
}

}  // namespace

ProjektInfo* LoadAudioProjectFile(const std::string& path, std::string* error) {
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(path);
    if (!c) return (Fail(error, path, "not an audio project"), nullptr);
    if (c->cut) return (Fail(error, path, "the audio project is cut short"), nullptr);
    ProjektInfo* pi = nullptr;
    if (c->rapHeader) pi = LoadRap(path, *c, error);
    else if (c->header) pi = LoadHdp(path, *c, error);
    else return (Fail(error, path, "not an audio project"), nullptr);
    if (pi != nullptr && !ReadMarkerLists(path, pi)) {
        Fail(error, path, "the audio project's ranges or markers are damaged");
        return Discard(pi, true);
    }
    return pi;
}


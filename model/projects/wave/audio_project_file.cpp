// Writing and reading audio project files (".HDP", ".RAP").

#include "model/projects/wave/audio_project_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/media/wave_file_open.h"
#include "model/projects/virtual_project_file.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/file_checksum.h"
#include "model/projects/wave/overview_building.h"
#include "model/projects/wave/wave_project_writer.h"
#include "model/records/file_project_info.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/file_info.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/nocase.h"

namespace {

constexpr uint32_t kProjektReadFromForeignFile = 0x10;  // pi_Flags
constexpr uint32_t kMaxChannels = 16;
constexpr int kAudioTempFolder = 6;

SampleInfo* FirstSample(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }

void Put32(std::string& record, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>(v >> (8 * i));
}

void PutName(std::string& record, size_t at, const std::string& name) {
    record.replace(at, std::min<size_t>(name.size(), 259), name.substr(0, 259));
}

int64_t Get64(const std::string& record, size_t at) {
    return static_cast<int64_t>(RecordU32At(record, at) | (static_cast<uint64_t>(RecordU32At(record, at + 4)) << 32));
}

// The "SHDP"/"SRAP" record of the project; the names only for an ".HDP".
std::string BuildHeader(ProjektInfo* pi, const std::string& dataPath) {
    std::string h(kAudioProjectHeaderBytes, '\0');
    const SampleInfo* first = FirstSample(pi);
    const auto length = static_cast<uint64_t>(static_cast<int64_t>(pi->pi_Size));
    Put32(h, kHeaderLengthAt, static_cast<uint32_t>(length));
    Put32(h, kHeaderLengthAt + 4, static_cast<uint32_t>(length >> 32));
    Put32(h, kHeaderChannelsAt, static_cast<uint32_t>(pi->pi_SampleInfoCount));
    Put32(h, kHeaderOldBitsAt, static_cast<uint32_t>(first->si_Bits));
    Put32(h, kHeaderElementAt, static_cast<uint32_t>(first->si_MemBytesPerSample));
    Put32(h, kHeaderRateAt, static_cast<uint32_t>(pi->pi_Periods));
    Put32(h, kHeaderFlagsAt, pi->pi_CreateFlags | (first->si_Flags & (SI_FLAG_STEREO | SI_FLAG_MONO_WAV)));
    Put32(h, kHeaderBitsAt, static_cast<uint32_t>(first->si_Bits));
    if (!dataPath.empty()) {
        PutName(h, kHeaderFirstDataFileAt, dataPath);
        PutName(h, kHeaderOriginalNameAt, pi->pi_OriginalFileNameForHDP[0] != '\0' ? pi->pi_OriginalFileNameForHDP : dataPath);
        PutName(h, kHeaderSourceNameAt, pi->pi_SourceFileName);
    }
    return h;
}

bool WriteRecord(plat::MmioFile& file, const char* id, const std::string& bytes) {
    return file.WriteChunk(mmioFOURCC(id[0], id[1], id[2], id[3]), bytes.data(), static_cast<int64_t>(bytes.size())) ==
           MMSYSERR_NOERROR;
}

bool WriteProjectInfo(plat::MmioFile& file, ProjektInfo* pi) {
    return WriteFileProjectInfoChunk(file, BuildFileProjectInfo(pi));
}

// Writes a "KTRV" form through the crash-safe writer; body fills it.
template <typename Body>
bool WriteForm(const std::string& path, Body body) {
    plat::AtomicFileWriter writer;
    if (!writer.Open(path)) {
        TraceLevel(4, "Cannot create audio project %s\n", path.c_str());
        return false;
    }
    bool ok = false;
    {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(writer.TempPath(), MMIO_READWRITE);
        if (file != nullptr) {
            MMCKINFO form{};
            form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
            ok = file->CreateChunk(&form, MMIO_CREATERIFF) == MMSYSERR_NOERROR && body(*file) &&
                 file->Ascend(&form, 0) == MMSYSERR_NOERROR;
            if (file->Close() != MMSYSERR_NOERROR) ok = false;
        }
    }
    if (!ok || !writer.Commit()) {
        writer.Abandon();
        TraceLevel(4, "Audio project %s not written\n", path.c_str());
        return false;
    }
    return true;
}

bool IsWaveProject(ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE && FirstSample(pi) != nullptr; }

// The wave file the ".HDP" names for the project, written or brought up to
// date; empty when it cannot be.
std::string ProvideWaveData(ProjektInfo* pi, const std::string& hdpPath) {
    SampleInfo* first = FirstSample(pi);
    const std::string own = SampleDataFileName(first);
    const bool inPlace = pi->pi_SampleInfoCount == 1 && (first->si_Flags & SI_FLAG_DISK) != 0 &&
                         (first->si_Flags & SI_FLAG_WAVFILE) != 0 && !own.empty();
    if (inPlace) return WriteProjectPagesBack(pi) ? own : std::string();
    const PathParts parts = SplitPathParts(hdpPath);
    const std::string companion = parts.folder + parts.title + ".WAV";
    if (plat::PathExists(companion)) {
        // Only a wave file this audio project already names is written over.
        const std::optional<AudioProjectChunks> old = ReadAudioProjectChunks(hdpPath);
        if (!old || !old->header || !plat::EqualsNoCase(RecordNameAt(*old->header, kHeaderFirstDataFileAt), companion)) {
            TraceLevel(4, "SaveHdpProject: %s exists and is not this project's\n", companion.c_str());
            return {};
        }
    }
    return WriteWaveProjectFile(companion, pi) ? companion : std::string();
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

// An ".RAP": a project held in memory, filled channel by channel from "data".
ProjektInfo* LoadRap(const std::string& path, const AudioProjectChunks& c, std::string* error) {
    const std::optional<HeaderValues> v = CheckHeader(*c.rapHeader);
    if (!v) return (Fail(error, path, "impossible audio project header"), nullptr);
    if (!c.dataAt) return (Fail(error, path, "no sample data"), nullptr);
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

ProjektInfo* LoadHdp(const std::string& path, const AudioProjectChunks& c, std::string* error) {
    const std::optional<HeaderValues> v = CheckHeader(*c.header);
    if (!v) return (Fail(error, path, "impossible audio project header"), nullptr);
    const std::string data = FindHdpData(*c.header);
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
    StoreName(pi->pi_SourceFileName, !source.empty() && plat::PathExists(source) ? source : data);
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

HRESULT WriteMediaChecksumChunks(plat::MmioFile& file, const std::string& sourceIn, const std::string& original) {
    const std::string source = sourceIn.empty() ? original : sourceIn;
    auto write = [&](const char* id, const std::string& of) {
        CFileChecksum sum;
        if (of.empty() || FAILED(sum.Compute(of))) return true;  // nothing to keep
        return file.WriteChunk(mmioFOURCC(id[0], id[1], id[2], id[3]), sum.Bytes().data(), 16) == MMSYSERR_NOERROR;
    };
    if (!write("mcso", source)) return E_FAIL;
    if (!sourceIn.empty() && !original.empty() && !plat::EqualsNoCase(sourceIn, original) && !write("mcao", original))
        return E_FAIL;
    return S_OK;
}

bool SaveHdpProject(ProjektInfo* pi, const std::string& path, bool force) {
    if (!IsWaveProject(pi) || path.empty()) return false;
    if (!force && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0 && (pi->pi_Flags & kProjektReadFromForeignFile) != 0 &&
        (pi->pi_CreateFlags & SI_FLAG_EXTERNAL_READER) == 0)
        return true;
    const std::string data = ProvideWaveData(pi, path);
    if (data.empty()) return false;
    const std::string header = BuildHeader(pi, data);
    const std::string original = RecordNameAt(header, kHeaderOriginalNameAt);
    return WriteForm(path, [&](plat::MmioFile& file) {
        if (!WriteRecord(file, "SHDP", header) || !WriteProjectInfo(file, pi)) return false;
        if ((pi->pi_Flags & kProjektHasParentVideo) != 0 && pi->pi_ParentVideoFilePath[0] != '\0') {
            const std::string parent(pi->pi_ParentVideoFilePath, std::strlen(pi->pi_ParentVideoFilePath) + 1);
            if (!WriteRecord(file, "HOVN", parent)) return false;
        }
        return SUCCEEDED(WriteMediaChecksumChunks(file, pi->pi_SourceFileName, original));
    });
}

bool SaveRapProject(ProjektInfo* pi, const std::string& path) {
    if (!IsWaveProject(pi) || path.empty()) return false;
    // Pages of a file-backed project are read from its data file: changed ones go back first.
    if (!WriteAllPagesForPI(pi)) return false;
    return WriteForm(path, [&](plat::MmioFile& file) {
        if (!WriteRecord(file, "SRAP", BuildHeader(pi, std::string()))) return false;
        MMCKINFO data{};
        data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (file.CreateChunk(&data, 0) != MMSYSERR_NOERROR) return false;
        for (auto* si = FirstSample(pi); si != nullptr; si = ListNextAs(si))
            if (!WriteSampleBlocks(si, file, path, kSampleConvertNone)) return false;
        return file.Ascend(&data, 0) == MMSYSERR_NOERROR && WriteProjectInfo(file, pi);
    });
}

ProjektInfo* LoadAudioProjectFile(const std::string& path, std::string* error) {
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(path);
    if (!c) return (Fail(error, path, "not an audio project"), nullptr);
    if (c->cut) return (Fail(error, path, "the audio project is cut short"), nullptr);
    if (c->rapHeader) return LoadRap(path, *c, error);
    if (c->header) return LoadHdp(path, *c, error);
    return (Fail(error, path, "not an audio project"), nullptr);
}

bool HdpHasParentVideo(const std::string& path) {
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(path);
    if (!c || !c->parentVideo || !c->parentVideoAfterHeader) return false;
    const std::string parent = c->parentVideo->substr(0, c->parentVideo->find('\0'));
    return !parent.empty() && plat::PathExists(parent);
}

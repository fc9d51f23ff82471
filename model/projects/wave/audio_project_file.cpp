// Writing and reading audio project files (".HDP", ".RAP").

#include "model/projects/wave/audio_project_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/projects/project_lists.h"
#include "model/projects/virtual_project_file.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/file_checksum.h"
#include "model/projects/wave/wave_project_writer.h"
#include "model/records/file_project_info.h"
#include "platform/base/byte_order.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/file_copy.h"
#include "platform/fs/file_info.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/nocase.h"

namespace {

constexpr uint32_t kProjektReadFromForeignFile = 0x10;  // pi_Flags

SampleInfo* FirstSample(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }

void PutName(std::string& record, size_t at, const std::string& name) {
    record.replace(at, std::min<size_t>(name.size(), 259), name.substr(0, 259));
}

// The "SHDP"/"SRAP" record of the project; the names only for an ".HDP".
std::string BuildHeader(ProjektInfo* pi, const std::string& dataPath) {
    std::string h(kAudioProjectHeaderBytes, '\0');
    const SampleInfo* first = FirstSample(pi);
    const auto length = static_cast<uint64_t>(static_cast<int64_t>(pi->pi_Size));
    plat::StoreLe32(h, kHeaderLengthAt, static_cast<uint32_t>(length));
    plat::StoreLe32(h, kHeaderLengthAt + 4, static_cast<uint32_t>(length >> 32));
    plat::StoreLe32(h, kHeaderChannelsAt, static_cast<uint32_t>(pi->pi_SampleInfoCount));
    plat::StoreLe32(h, kHeaderOldBitsAt, static_cast<uint32_t>(first->si_Bits));
    plat::StoreLe32(h, kHeaderElementAt, static_cast<uint32_t>(first->si_MemBytesPerSample));
    plat::StoreLe32(h, kHeaderRateAt, static_cast<uint32_t>(pi->pi_Periods));
    plat::StoreLe32(h, kHeaderFlagsAt, pi->pi_CreateFlags | (first->si_Flags & (SI_FLAG_STEREO | SI_FLAG_MONO_WAV)));
    plat::StoreLe32(h, kHeaderBitsAt, static_cast<uint32_t>(first->si_Bits));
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

// The project's ranges ("brcs") and markers ("crss").
bool WriteMarkerLists(plat::MmioFile& file, ProjektInfo* pi, const std::string& path) {
    return WriteRangeList(pi, path, file) != 0 && WriteCursorList(pi, path, file) != 0;
}

bool WriteProjectInfo(plat::MmioFile& file, ProjektInfo* pi) {
    return WriteFileProjectInfoChunk(file, BuildFileProjectInfo(pi));
}

// Writes a "KTRV" form into the writer's temporary file; body fills it. The
// caller commits it; on failure the writer is abandoned.
template <typename Body>
bool PrepareForm(plat::AtomicFileWriter& writer, const std::string& path, Body body) {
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
    if (!ok) {
        writer.Abandon();
        TraceLevel(4, "Audio project %s not written\n", path.c_str());
    }
    return ok;
}

// The same, committed.
template <typename Body>
bool WriteForm(const std::string& path, Body body) {
    plat::AtomicFileWriter writer;
    if (!PrepareForm(writer, path, body)) return false;
    if (!writer.Commit()) {
        TraceLevel(4, "Audio project %s not written\n", path.c_str());
        return false;
    }
    return true;
}

bool IsWaveProject(ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE && FirstSample(pi) != nullptr; }

// The chunks of an ".HDP" after its form header; the fingerprint of the file
// `named` is taken from `readFrom` when both are given.
bool WriteHdpChunks(plat::MmioFile& file, ProjektInfo* pi, const std::string& path, const std::string& header,
                    const std::string& original, const std::string& named, const std::string& readFrom) {
    if (!WriteRecord(file, "SHDP", header) || !WriteMarkerLists(file, pi, path) || !WriteProjectInfo(file, pi))
        return false;
    if ((pi->pi_Flags & kProjektHasParentVideo) != 0 && pi->pi_ParentVideoFilePath[0] != '\0') {
        const std::string parent(pi->pi_ParentVideoFilePath, std::strlen(pi->pi_ParentVideoFilePath) + 1);
        if (!WriteRecord(file, "HOVN", parent)) return false;
    }
    return SUCCEEDED(WriteMediaChecksumChunks(file, pi->pi_SourceFileName, original, named, readFrom));
}

// A wave file of the project's own, beside the ".HDP" ("<title>.WAV"); empty
// when a file of that name exists that this audio project does not name.
std::string CompanionWave(const std::string& hdpPath) {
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
    return companion;
}

void RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        TraceLevel(4, "SaveHdpProject: cannot remove %s (%s)\n", path.c_str(), std::strerror(errno));
}

// The wave file and the ".HDP" that names it (with the wave's fingerprint)
// change as a pair. Both are written under temporary names first, the wave's
// fingerprint taken from its temporary file. Then the old wave file gets a
// second name (its backup), the new wave file is renamed into place, and
// the ".HDP" last. Until that last rename the old ".HDP" with the backup is
// a consistent pair, which the loader takes (see RestoreOlderWaveOfPair);
// when the ".HDP" cannot be renamed the backup is renamed back. The backup
// goes once the new pair is in place.
bool SaveHdpWithCompanion(ProjektInfo* pi, const std::string& path, const std::string& wave) {
    plat::AtomicFileWriter waveWriter;
    if (!PrepareWaveProjectFile(waveWriter, wave, pi)) return false;
    const std::string header = BuildHeader(pi, wave);
    const std::string original = RecordNameAt(header, kHeaderOriginalNameAt);
    plat::AtomicFileWriter hdpWriter;
    if (!PrepareForm(hdpWriter, path, [&](plat::MmioFile& file) {
            return WriteHdpChunks(file, pi, path, header, original, wave, waveWriter.TempPath());
        })) {
        waveWriter.Abandon();
        return false;
    }
    const std::string backup = HdpWaveBackupPath(wave);
    RemoveFile(backup);  // a leftover of an earlier save that did not finish
    const bool hadWave = plat::PathExists(wave);
    if (hadWave && ::link(wave.c_str(), backup.c_str()) != 0 && !plat::CopyFile(wave, backup)) {
        TraceLevel(4, "SaveHdpProject: cannot keep %s as %s\n", wave.c_str(), backup.c_str());
        waveWriter.Abandon();
        hdpWriter.Abandon();
        return false;
    }
    if (!waveWriter.Commit()) {
        RemoveFile(backup);
        hdpWriter.Abandon();
        TraceLevel(4, "SaveHdpProject: %s not written\n", wave.c_str());
        return false;
    }
    if (!hdpWriter.Commit()) {
        // The older pair comes back whole.
        if (hadWave ? ::rename(backup.c_str(), wave.c_str()) != 0 : ::unlink(wave.c_str()) != 0)
            TraceLevel(4, "SaveHdpProject: %s not put back (%s)\n", wave.c_str(), std::strerror(errno));
        TraceLevel(4, "Audio project %s not written\n", path.c_str());
        return false;
    }
    RemoveFile(backup);
    return true;
}

}  // namespace

HRESULT WriteMediaChecksumChunks(plat::MmioFile& file, const std::string& sourceIn, const std::string& original,
                                 const std::string& named, const std::string& readFrom) {
    const std::string source = sourceIn.empty() ? original : sourceIn;
    auto write = [&](const char* id, const std::string& of) {
        CFileChecksum sum;
        const std::string bytes = !named.empty() && !readFrom.empty() && plat::EqualsNoCase(of, named) ? readFrom : of;
        if (of.empty() || FAILED(sum.Compute(bytes))) return true;  // nothing to keep
        return file.WriteChunk(mmioFOURCC(id[0], id[1], id[2], id[3]), sum.Bytes().data(), 16) == MMSYSERR_NOERROR;
    };
    if (!write("mcso", source)) return E_FAIL;
    if (!sourceIn.empty() && !original.empty() && !plat::EqualsNoCase(sourceIn, original) && !write("mcao", original))
        return E_FAIL;
    return S_OK;
}

std::string HdpWaveBackupPath(const std::string& wave) {
    const PathParts parts = SplitPathParts(wave);
    return parts.folder + "." + parts.title + parts.extension + ".vcprev";
}

bool SaveHdpProject(ProjektInfo* pi, const std::string& path, bool force) {
    if (!IsWaveProject(pi) || path.empty()) return false;
    if (!force && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0 && (pi->pi_Flags & kProjektReadFromForeignFile) != 0 &&
        (pi->pi_CreateFlags & SI_FLAG_EXTERNAL_READER) == 0)
        return true;
    SampleInfo* first = FirstSample(pi);
    const std::string own = SampleDataFileName(first);
    const bool inPlace = pi->pi_SampleInfoCount == 1 && (first->si_Flags & SI_FLAG_DISK) != 0 &&
                         (first->si_Flags & SI_FLAG_WAVFILE) != 0 && !own.empty();
    if (!inPlace) {
        const std::string wave = CompanionWave(path);
        return !wave.empty() && SaveHdpWithCompanion(pi, path, wave);
    }
    // The samples stay in the wave file the project is paged from: its
    // changed pages go back into it (as closing does), then the ".HDP".
    if (!WriteProjectPagesBack(pi)) return false;
    const std::string header = BuildHeader(pi, own);
    const std::string original = RecordNameAt(header, kHeaderOriginalNameAt);
    return WriteForm(path, [&](plat::MmioFile& file) {
        return WriteHdpChunks(file, pi, path, header, original, std::string(), std::string());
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
        return file.Ascend(&data, 0) == MMSYSERR_NOERROR && WriteMarkerLists(file, pi, path) &&
               WriteProjectInfo(file, pi);
    });
}

bool HdpHasParentVideo(const std::string& path) {
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(path);
    if (!c || !c->parentVideo || !c->parentVideoAfterHeader) return false;
    const std::string parent = c->parentVideo->substr(0, c->parentVideo->find('\0'));
    return !parent.empty() && plat::PathExists(parent);
}

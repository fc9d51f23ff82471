#include "engine/video/import/compressed_audio_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "engine/video/extraction/audio_extracter.h"
#include "engine/video/extraction/extracted_wave_file.h"
#include "engine/video/extraction/extraction_services.h"
#include "engine/video/readers/audio/audio_file_checks.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/audio/id3_tags.h"
#include "engine/video/readers/audio/acm_reader.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/audio/mp3_info_frame.h"
#include "engine/video/readers/audio/mp3_reader.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/media/file_kinds.h"
#include "model/media/wave_file_open.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/file_info.h"
#include "platform/base/byte_order.h"
#include "platform/media/acm_stream.h"
#include "platform/media/media_probe.h"
#include "platform/text/nocase.h"

namespace {

constexpr long kStringProtectedContent = 4323;
constexpr int kAudioWorkingFolder = 6;
constexpr uint32_t kExtractedWaveFlags = 0x22;
constexpr uint32_t kClearedWaveFlags = 0x1030;
constexpr uint32_t kMediaFromVideoFlag = 0x40000000;
constexpr uint32_t kInfoLengthValid = 0x08;

// The import table's row whose files are refused here.
constexpr GUID kRefusedImportClass = {0x4D50CF6F, 0x1664, 0x46D9, {0xB3, 0xAB, 0xDC, 0x32, 0x67, 0xF3, 0xA0, 0x24}};
// The AVI reader's class: video files open through it.
constexpr GUID kAviReaderClass = {0xC1C4EDEA, 0xEFD7, 0x4828, {0xB2, 0xC7, 0xA6, 0xC7, 0x22, 0x33, 0x85, 0xEC}};

std::string ExtensionOf(const std::string& path) {
    std::string ext = SplitPathParts(path).extension;
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return ext;
}

bool HasExtension(const std::string& path, std::initializer_list<std::string_view> list) {
    const std::string ext = ExtensionOf(path);
    for (std::string_view item : list)
        if (plat::EqualsNoCase(ext, item)) return true;
    return false;
}

}  // namespace

bool IsDirectShowVideoFile(const std::string& path) { return HasExtension(path, {"mpg", "asf", "avi", "wmv"}); }
bool IsMp3File(const std::string& path) { return HasExtension(path, {"mp3"}); }
bool IsAc3OrMpaFile(const std::string& path) { return HasExtension(path, {"ac3", "mpa"}); }

bool CanPreviewMediaFile(const std::string& path) {
    if (!plat::IsRegularFile(path) || ::access(path.c_str(), R_OK) != 0) return false;
    return IsDirectShowVideoFile(path) || CanDecodeAudioFile(path);
}

namespace {

// The wave file for the media's sound: the target's folder and name, else
// the audio working folder and the media file's cleaned name; empty when
// there is no folder.
std::string ImportedWavePath(const std::string& path, const std::string& target) {
    std::string folder;
    std::string name;
    if (!target.empty()) {
        const PathParts parts = SplitPathParts(target);
        folder = parts.folder;
        name = parts.title + parts.extension;
    } else {
        folder = ProjectLookupServices().GetFolderByType(kAudioWorkingFolder, nullptr);
        name = GetFileNameOfPath(path.c_str());
        RemoveInvalidFileNameChars(name);
    }
    if (folder.empty() || name.empty()) return std::string();
    return MakePathStr(folder.c_str(), name.c_str());
}

// The finished wave file as the media's wave project.
ProjektInfo* OpenImportedWave(const std::string& wave, const std::string& path) {
    ProjektInfo* pi = OpenWaveFileAsProjekt(wave);
    if (pi == nullptr) return nullptr;
    pi->pi_Flags |= kExtractedWaveFlags;
    pi->pi_Flags &= ~kClearedWaveFlags;
    const PathParts waveParts = SplitPathParts(wave);
    StorePathInBuffer(waveParts.folder, pi->pi_DirName, sizeof pi->pi_DirName);
    StorePathInBuffer(waveParts.title + ".HDP", pi->pi_FileName, sizeof pi->pi_FileName);
    StorePathInBuffer(path, pi->pi_SourceFileName, sizeof pi->pi_SourceFileName);
    pi->tuvo_FG = -1;
    SetProjectSavedFlag(pi, 1);
    return pi;
}

struct ReaderRelease {
    void operator()(IQZBasicAudioReader* reader) const {
        if (reader != nullptr) {
            reader->Close();
            reader->Release();
        }
    }
};

// The sound the encoder was given, within the reader's decode of the whole
// file: behind the information frame and the delays, without the padding.
// The whole decode when the file says nothing of them.
Mp3SoundSpan EncodedSoundOf(IQZBasicAudioReader& reader, const std::string& path) {
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    Mp3SoundSpan whole;
    if (reader.GetInfo(&info, 0) != S_OK || info.lengthFrames <= 0) return whole;
    whole.frames = info.lengthFrames;
    const auto* table = static_cast<const uint32_t*>(info.extraData);
    const size_t entries = info.extraDataBytes / sizeof(uint32_t);
    if (table == nullptr || entries == 0) return whole;
    const int64_t perFrame = info.lengthFrames / static_cast<int64_t>(entries);
    std::vector<uint8_t> head(2048);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return whole;
    const ssize_t got = ::pread(fd, head.data(), head.size(), table[0]);
    ::close(fd);
    if (got < 4 || perFrame <= 0) return whole;
    return Mp3SoundSpanOf(ParseMp3InfoFrame(head.data(), static_cast<size_t>(got)), static_cast<uint32_t>(perFrame),
                          info.lengthFrames);
}

// The media's sound through the program's MPEG audio reader, or null when
// the reader does not take the file. The wave file goes where `target` says
// (the audio working folder when empty).
ProjektInfo* ImportThroughMpegAudioReader(const std::string& path, uint32_t flags, const std::string& target) {
    const std::string named = ImportedWavePath(path, target);
    if (named.empty()) return nullptr;
    const std::string wave = ChangeExtensionStr(named, ".WAV");
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<IQZBasicAudioReader, ReaderRelease> reader(CreateMP3Reader());
        if (reader && reader->Open(path.c_str(), nullptr, 0, nullptr) == S_OK) {
            const Mp3SoundSpan sound = EncodedSoundOf(*reader, path);
            if (ProjektInfo* pi =
                    ImportAudioThroughReader(reader.get(), path, wave, flags != 0, sound.first, sound.frames))
                return pi;
        }
        // A head the reader stumbles over (an ID3 tag that does not end at
        // the audio) is repaired once with the user's consent, then read again.
        if (attempt > 0 || !IsMp3File(path) || CheckAndRepair(path.c_str(), false) != 1) return nullptr;
    }
}

}  // namespace

ProjektInfo* ImportAudioThroughReader(IQZBasicAudioReader* reader, const std::string& mediaPath,
                                      const std::string& wavePath, bool restore, int64_t first, int64_t frames) {
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    if (reader == nullptr || reader->GetInfo(&info, 0) != S_OK || (info.validMask & kInfoLengthValid) == 0 ||
        info.lengthFrames <= 0 || info.format.bitsPerSample != 16 || info.format.channels == 0 ||
        info.format.blockAlign != info.format.channels * 2)
        return nullptr;
    if (first < 0 || first >= info.lengthFrames) return nullptr;
    const int64_t length = frames < 0 ? info.lengthFrames - first : std::min(frames, info.lengthFrames - first);
    if (length <= 0) return nullptr;
    extraction::MediaIdentity media;
    if (!extraction::IdentifyMediaFile(mediaPath, media)) return nullptr;
    // Only a finished import of this media is taken again or replaced; any
    // other file of the name is left alone and the next free name used.
    const std::string output = extraction::ChooseExtractionPath(wavePath, media);
    if (output.empty()) return nullptr;
    const bool earlier = plat::PathExists(output);
    if (!earlier || restore) {
        const uint32_t blockAlign = info.format.blockAlign;
        const std::vector<uint8_t> head = extraction::MakeExtractedWaveHeader(
            info.format.channels, static_cast<int>(info.format.samplesPerSecond), media,
            static_cast<uint64_t>(length) * blockAlign);
        if (head.empty()) return nullptr;  // too long for a wave file
        plat::AtomicWriteOptions options;
        options.replace = earlier;  // a file that appeared meanwhile is never overwritten
        plat::AtomicFileWriter writer;
        if (!writer.Open(output, options) || !writer.Write(head.data(), head.size())) return nullptr;
        constexpr int64_t kBlockFrames = 16384;
        std::vector<uint8_t> block(static_cast<size_t>(kBlockFrames) * blockAlign);
        for (int64_t done = 0; done < length; done += kBlockFrames) {
            const int64_t at = first + done;
            const auto bytes = static_cast<uint32_t>(std::min(kBlockFrames, length - done) * blockAlign);
            if (reader->Read(static_cast<uint32_t>(at), static_cast<uint32_t>(static_cast<uint64_t>(at) >> 32),
                             block.data(), bytes, 0) != S_OK ||
                !writer.Write(block.data(), bytes))
                return nullptr;  // the writer removes its temporary file
        }
        if (!writer.Commit()) return nullptr;
    }
    return OpenImportedWave(output, mediaPath);
}

ProjektInfo* ImportMp3AsWave(const std::string& path, uint32_t flags) {
    return IsMp3File(path) ? ImportThroughMpegAudioReader(path, flags, std::string()) : nullptr;
}

// The MPEG module of AC3 and MPEG audio files is not part of this build: the
// program's own reader takes MPEG audio (".mpa"); AC3 files are extracted.
ProjektInfo* ImportMpegAudioAsWave(const std::string& path, uint32_t flags) {
    return HasExtension(path, {"mpa"}) ? ImportThroughMpegAudioReader(path, flags, std::string()) : nullptr;
}

bool IsCompressedWaveFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    uint8_t head[12];
    bool compressed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, head, 12, 0) == 12 &&
        std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        // The chunks up to "fmt ": its format tag, and an extensible
        // format's sub-format (whose first two bytes are a plain tag).
        int64_t at = 12;
        uint8_t chunk[8 + 26];
        for (int walked = 0; walked < 1024 && at + 8 <= st.st_size; ++walked) {
            const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
            if (got < 8) break;
            const uint32_t size = plat::LoadLe32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (got < 8 + 2) break;
                uint16_t tag = plat::LoadLe16(chunk + 8);
                if (tag == 0xFFFE && got >= 8 + 26 && size >= 26) tag = plat::LoadLe16(chunk + 8 + 24);
                compressed = tag != plat::media::kWaveFormatPcm && tag != plat::media::kWaveFormatIeeeFloat;
                break;
            }
            at += 8 + int64_t{size} + (size & 1);
        }
    }
    ::close(fd);
    return compressed;
}

ProjektInfo* ImportCompressedWaveFile(const std::string& path, uint32_t flags) {
    const std::string named = ImportedWavePath(path, std::string());
    if (named.empty() || !IsCompressedWaveFile(path)) return nullptr;
    // The decoded file keeps the name; a free one is taken beside the
    // user's own file of that name in the folder.
    const std::string wave = ChangeExtensionStr(named, ".WAV");
    std::unique_ptr<IQZBasicAudioReader, ReaderRelease> reader(CreateACMReader());
    if (!reader || reader->Open(path.c_str(), nullptr, 0, nullptr) != S_OK) return nullptr;
    return ImportAudioThroughReader(reader.get(), path, wave, flags != 0);
}

ProjektInfo* ImportCompressedAudioFile(const std::string& path, int64_t* length, int32_t* tracks,
                                       int32_t /*reserved*/, std::string& target, uint32_t flags) {
    if (const FileImportController* controller = GetFileImportController()) {
        GUID module = GUID_NULL;
        if (controller->FindImportModule(path, &module, 0) == kFileKindImportModule && module == kRefusedImportClass)
            return nullptr;
    }
    auto report = [&](ProjektInfo* pi) {
        if (length != nullptr) *length = pi->pi_Size;
        if (tracks != nullptr) *tracks = pi->pi_SampleInfoCount;
        return pi;
    };
    // MP3 and MPEG audio go through the program's own reader, into the
    // caller's target folder and name when one is given.
    if (IsMp3File(path) || (IsAc3OrMpaFile(path) && HasExtension(path, {"mpa"})))
        if (ProjektInfo* pi = ImportThroughMpegAudioReader(path, flags, target)) return report(pi);

    std::string wave = ImportedWavePath(path, target);
    if (wave.empty()) {
        TraceLevel(4, "ImportCompressedAudioFile: no audio working folder for %s\n", path.c_str());
        return nullptr;
    }
    ProjektInfo* pi = ExtractAudioToWaveProject(path, wave, flags != 0);
    if (pi == nullptr) return nullptr;
    target = wave;
    return report(pi);
}

ProjektInfo* ExtractAudioToWaveProject(const std::string& path, std::string& wave, bool restore) {
    extraction::CAudioExtracter extracter;
    const HRESULT hr = extracter.Build(path.c_str(), &wave, restore);
    if (FAILED(hr)) {
        if (ClassifyErrorCodeAsProtected(hr)) ShowMessageID(kStringProtectedContent, MB_OK);
        TraceLevel(4, "ExtractAudioToWaveProject: extraction of %s failed (0x%08X)\n", path.c_str(),
                   static_cast<unsigned>(hr));
        return nullptr;
    }
    return OpenImportedWave(wave, path);
}

ProjektInfo* ImportMediaFileAudio(const std::string& path, int64_t* length, int32_t* tracks,
                                  ProjektInfo* project, uint32_t flags, std::string& target) {
    if (IsDirectShowVideoFile(path)) {
        // The file is opened under its own name (a renamed path names no
        // file here) by the reader row that takes it, else the AVI reader.
        GUID reader = kAviReaderClass;
        if (const FileImportController* controller = GetFileImportController()) {
            GUID module = GUID_NULL;
            if (controller->FindImportModule(path, &module, 0) == kFileKindImportModule) reader = module;
        }
        std::string error;
        ProjektInfo* media = CreateMediaFileProject(path, project, reader, -1, true, project, &error);
        if (media == nullptr) return nullptr;
        media->pi_Flags |= kMediaFromVideoFlag;
        StorePathInBuffer(path, media->pi_ExtraText, sizeof media->pi_ExtraText);
        return media;
    }
    ProjektInfo* pi = ImportCompressedAudioFile(path, length, tracks, 0, target, flags);
    // The reader's imports name their own file (no target is handed back):
    // an empty target leaves the project's original name as it was opened.
    if (pi != nullptr && !target.empty())
        StorePathInBuffer(ChangeExtensionStr(target, ".WAV"), pi->pi_OriginalFileNameForHDP,
                          sizeof pi->pi_OriginalFileNameForHDP);
    return pi;
}

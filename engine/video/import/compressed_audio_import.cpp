#include "engine/video/import/compressed_audio_import.h"

#include <unistd.h>

#include <array>
#include <string_view>

#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "engine/video/extraction/audio_extracter.h"
#include "engine/video/extraction/extraction_services.h"
#include "engine/video/media/audio_file_checks.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/file_import_controller.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/media/file_kinds.h"
#include "model/media/wave_file_open.h"
#include "platform/fs/file_info.h"
#include "platform/media/media_probe.h"
#include "platform/text/nocase.h"

namespace {

constexpr long kStringProtectedContent = 4323;
constexpr int kAudioWorkingFolder = 6;
constexpr uint32_t kExtractedWaveFlags = 0x22;
constexpr uint32_t kClearedWaveFlags = 0x1030;
constexpr uint32_t kMediaFromVideoFlag = 0x40000000;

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

ProjektInfo* ImportMp3AsWave(const std::string& /*path*/, uint32_t /*flags*/) { return nullptr; }
ProjektInfo* ImportMpegAudioAsWave(const std::string& /*path*/, uint32_t /*flags*/) { return nullptr; }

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
    if (IsMp3File(path))
        if (ProjektInfo* pi = ImportMp3AsWave(path, flags)) return report(pi);
    if (IsAc3OrMpaFile(path))
        if (ProjektInfo* pi = ImportMpegAudioAsWave(path, flags)) return report(pi);

    // The wave file's folder and name: the target's, else the audio working
    // folder and the media file's cleaned name.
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
    if (folder.empty() || name.empty()) {
        TraceLevel(4, "ImportCompressedAudioFile: no audio working folder for %s\n", path.c_str());
        return nullptr;
    }
    std::string wave = MakePathStr(folder.c_str(), name.c_str());
    extraction::CAudioExtracter extracter;
    const HRESULT hr = extracter.Build(path.c_str(), &wave, flags != 0);
    if (FAILED(hr)) {
        if (ClassifyErrorCodeAsProtected(hr)) ShowMessageID(kStringProtectedContent, MB_OK);
        TraceLevel(4, "ImportCompressedAudioFile: extraction of %s failed (0x%08X)\n", path.c_str(),
                   static_cast<unsigned>(hr));
        return nullptr;
    }
    target = wave;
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
    return report(pi);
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
    if (pi != nullptr) StorePathInBuffer(ChangeExtensionStr(target, ".WAV"), pi->pi_OriginalFileNameForHDP,
                                         sizeof pi->pi_OriginalFileNameForHDP);
    return pi;
}

#include "engine/video/import/media_file_openers.h"

#include <string>

#include "core/messages/message_box.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/import/compressed_audio_import.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds.h"
#include "model/media/picture_length.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_import_services.h"
#include "core/files/path_helpers.h"
#include "platform/text/nocase.h"

namespace {

void ShowOpenFailure(const std::string& path, const std::string& error) {
    // The codec hints begin with their own line breaks.
    const std::string reason = error.empty() || error[0] == '\n' ? error : " " + error;
    ShowMessage(("The file " + path + " cannot be opened." + reason).c_str());
}

// A still picture's media project: one picture track of the default picture
// length, sized by the decoded picture.
ProjektInfo* OpenPictureProject(const std::string& path, ProjektInfo* target) {
    IQZVideoFrame* picture = vidcraft::video::LoadPictureAsVideoFrame(path, nullptr);
    if (picture == nullptr) return nullptr;
    int32_t size[2] = {0, 0};
    picture->GetDimensions(size);
    picture->Release();
    if (size[0] <= 0 || size[1] <= 0) return nullptr;
    ProjektInfo* pi = NewMediaProject(path, target, SI_FLAG_PICTURE, GetDefaultPictureLength(target));
    if (pi == nullptr) return nullptr;
    pi->pi_Res[0] = size[0];
    pi->pi_Res[1] = size[1];
    pi->pi_AspectRatio = static_cast<double>(size[0]) / size[1];
    return pi;
}

// Compressed audio that becomes a wave project by decoding: MP3 and MPEG
// audio through their reader, AAC/MP4, Windows Media and AC3 by extraction.
// Wave files open directly (compressed ones through the wave reader), video
// files as media projects.
bool IsExtractedAudioFile(const std::string& path) {
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    if (kind == kFileKindWave || kind == kFileKindAudioProject || kind == kFileKindRapProject ||
        kind == kFileKindPicture || kind == kFileKindMissing ||
        kind == kFileKindEmpty)
        return false;
    const std::string ext = SplitPathParts(path).extension;
    if (IsDirectShowVideoFile(path) || plat::EqualsNoCase(ext, ".wav")) return false;
    return CanDecodeAudioFile(path);
}

constexpr const char* kSoundUndecodable = "Its sound is damaged, cut short or in a format no decoder here knows.";

class MediaFileOpenerServices final : public IWaveImportServices {
public:
    // An Ogg Vorbis file opens as the wave project of its conversion, with
    // the markers and music information of its comments; compressed audio
    // and a video's sound open as the wave project of their extraction.
    ProjektInfo* OpenProjectFile(const std::string& path, int32_t mode, int32_t type, uint32_t openFlags,
                                 uint32_t projectFlags) override {
        if (type == kOpenProjectTypeWave && IsOggImportFile(-1, path.c_str()) != 0) {
            ProjektInfo* pi = ImportOggFile(path.c_str(), nullptr, 0, 0);
            if (pi == nullptr) {
                ShowOpenFailure(path, "The file is damaged or cut short, or the folder cannot be written.");
                return nullptr;
            }
            RestoreOggCommentInfo(pi, path.c_str());
            return pi;
        }
        if (type == kOpenProjectTypeWave && IsCompressedWaveFile(path)) {
            // ADPCM, A-law, u-law, GSM, MP3 in WAV: decoded into a PCM wave file.
            ProjektInfo* pi = ImportCompressedWaveFile(path, 0);
            if (pi == nullptr) ShowOpenFailure(path, kSoundUndecodable);
            return pi;
        }
        if (type == kOpenProjectTypeWave && IsExtractedAudioFile(path)) {
            std::string target;
            ProjektInfo* pi = ImportCompressedAudioFile(path, nullptr, nullptr, 0, target, 0);
            if (pi == nullptr) ShowOpenFailure(path, kSoundUndecodable);
            return pi;
        }
        return IWaveImportServices::OpenProjectFile(path, mode, type, openFlags, projectFlags);
    }

    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo* target, double tempo) override {
        FileImportController* controller = GetFileImportController();
        GUID readerClass = GUID_NULL;
        const int32_t kind = controller != nullptr ? controller->FindImportModule(path, &readerClass, 0) : 0;
        if (kind == kFileKindCodecAudio && IsOggImportFile(-1, path.c_str()) != 0)
            return OpenProjectFile(path, 0, kOpenProjectTypeWave, 0, 0);
        if (IsCompressedWaveFile(path)) return OpenProjectFile(path, 0, kOpenProjectTypeWave, 0, 0);
        if (IsExtractedAudioFile(path)) {
            std::string wave;
            ProjektInfo* pi = ImportMediaFileAudio(path, nullptr, nullptr, target, 0, wave);
            if (pi == nullptr) ShowOpenFailure(path, kSoundUndecodable);
            return pi;
        }
        if (kind == kFileKindPicture) {
            ProjektInfo* picture = OpenPictureProject(path, target);
            if (picture == nullptr) ShowOpenFailure(path, "The picture is damaged or cut short.");
            return picture;
        }
        if (kind <= 0 && controller != nullptr && IsReaderModuleExtension(*controller, path)) {
            // Named like a movie, but no reader takes it.
            ShowOpenFailure(path, "The file is damaged or cut short, or of a format no reader here knows.");
            return nullptr;
        }
        if (kind != kFileKindImportModule || !HasReaderRow(*controller, readerClass))
            return IWaveImportServices::ImportFileNameOldStyle(path, target, tempo);
        std::string error;
        ProjektInfo* media = CreateMediaFileProject(path, target, readerClass, -1, true, target, &error);
        if (media == nullptr) ShowOpenFailure(path, error);
        return media;
    }

private:
    // Only rows with a reader make media projects; the probe rows answer for kinds alone.
    static bool HasReaderRow(const FileImportController& controller, const GUID& moduleId) {
        IUnknown* reader = nullptr;
        if (FAILED(controller.CreateReader(moduleId, &reader, 2)) || reader == nullptr) return false;
        reader->Release();
        return true;
    }
};

}  // namespace

IWaveImportServices& MediaFileOpeners() {
    static MediaFileOpenerServices services;
    return services;
}

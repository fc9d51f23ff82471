#pragma once
// What saving a project with its media and the autosave ask of the parts
// around the model: the media converter, re-opening a video's reader, copying
// a file, the disc project's own save, the folder question of "save with
// media" and whether playback, recording or burning runs.
//
// The owners install their implementation at start-up. The defaults answer as
// this build does without them: no converter and no reader to re-open (each
// "not available"), copies through the file layer, the disc project written
// as a movie file of the arrangements it shows, the folder question
// cancelled, playback as the playback engine says, no recording or burning.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

class ISaverServices {
public:
    virtual ~ISaverServices() = default;

    // Converts the media file into `target` by the converter type (3: WAV);
    // on success `converted` names the file written. The default has no
    // converter: E_FAIL, nothing written.
    virtual HRESULT ConvertMedia(int32_t /*type*/, const std::string& /*target*/, const std::string& /*source*/,
                                 bool /*capitalize*/, std::string& /*converted*/) {
        return E_FAIL;
    }
    // Re-opens the video's media reader (RGB24, real-time precision) so its
    // file can be read again; false when there is no reader to re-open.
    virtual bool ReopenMediaReader(ProjektInfo* /*pi*/) { return false; }
    // Copies one file; `progress` gets the copied share in thousandths. The
    // copy never replaces an existing file and never leaves a partial one.
    virtual bool CopyMediaFile(const std::string& from, const std::string& to,
                               const std::function<void(int32_t)>& progress);

    // Saves the disc project to `path` without asking; the project then
    // carries that name, which the caller restores. The default writes the
    // arrangements it shows (and the bin) as one movie file.
    virtual bool SaveDiscProject(ProjektInfo* disc, const std::string& path);

    // Asks for the folder a project is saved into with its media; false when
    // the user cancels (the default).
    virtual bool AskMediaTargetFolder(ProjektInfo* /*pi*/, std::string& /*folder*/) { return false; }
    // The program-wide progress while the media are gathered: opened with its
    // text and range, moved to each position, closed once. The default shows none.
    virtual void BeginSaveProgress(const std::string& /*text*/, int32_t /*range*/) {}
    virtual void StepSaveProgress(int32_t /*position*/) {}
    virtual void EndSaveProgress() {}

    // What keeps the autosave waiting.
    // Playback of an arrangement or a preview (the playback engine's answer).
    virtual bool IsPlaybackRunning();
    virtual bool IsRecordingRunning() { return false; }
    virtual bool IsBurnerRunning() { return false; }
};

// The installed services, or the process-wide defaults.
ISaverServices& SaverServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetSaverServices(ISaverServices* services);

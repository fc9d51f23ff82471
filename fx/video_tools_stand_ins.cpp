// The video tools: the answers while they are not built.

#include "fx/video_tools_services.h"

#include <atomic>

#include "core/log/absent_note.h"

namespace {

// Shared by the defaults that log, so whichever of them runs first takes the one log line and
// later calls under other names add nothing.
std::atomic<bool> g_videoToolsNoted{false};

void VideoToolsAbsent(const char* call) { NoteAbsentOnce(g_videoToolsNoted, "Video tools", call); }

// An instance of the interface class itself: none of its methods is pure, so a class that
// overrides only some of them keeps the answers below for the rest.
IVideoToolServices g_videoToolDefaults;
// Null stands for the defaults.
std::atomic<IVideoToolServices*> g_videoToolsInstalled{nullptr};

}  // namespace

bool IVideoToolServices::OpenVideoCleaningDialog(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("OpenVideoCleaningDialog");
    return false;
}
bool IVideoToolServices::OpenMasterCleaningDialog(ProjektInfo*, PlayListEntry*, int) {
    VideoToolsAbsent("OpenMasterCleaningDialog");
    return false;
}
bool IVideoToolServices::OpenSceneDetection(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("OpenSceneDetection");
    return false;
}
bool IVideoToolServices::OpenImageStabilizer(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("OpenImageStabilizer");
    return false;
}
bool IVideoToolServices::OpenKeyFrameAnimation(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("OpenKeyFrameAnimation");
    return false;
}
bool IVideoToolServices::RunPanoramaTool(ProjektInfo*) {
    VideoToolsAbsent("RunPanoramaTool");
    return false;
}
bool IVideoToolServices::CreateStillFrame(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("CreateStillFrame");
    return false;
}
bool IVideoToolServices::BuildFrameTable(PlayListEntry*) {
    VideoToolsAbsent("BuildFrameTable");
    return false;
}
bool IVideoToolServices::AttachToPicturePosition(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("AttachToPicturePosition");
    return false;
}
bool IVideoToolServices::ApplyZoomPreset(ProjektInfo*, PlayListEntry*, int) {
    VideoToolsAbsent("ApplyZoomPreset");
    return false;
}
// Writes no note, unlike the commands, so a query leaves the one log line to the first command
// that is tried.
bool IVideoToolServices::IsZoomPreset(const PlayListEntry*, int) { return false; }
bool IVideoToolServices::ApplyMotionEffect(ProjektInfo*, PlayListEntry*, int) {
    VideoToolsAbsent("ApplyMotionEffect");
    return false;
}
bool IVideoToolServices::Toggle16to9(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("Toggle16to9");
    return false;
}
bool IVideoToolServices::Is16to9(const PlayListEntry*) { return false; }
bool IVideoToolServices::ToggleLetterbox(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("ToggleLetterbox");
    return false;
}
// Any value but 0 tells the caller there is no stream information; this query is not logged
// either.
int IVideoToolServices::GetVideoStreamState(PlayListEntry*) { return -1; }
bool IVideoToolServices::SaveObjectVideoEffects(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("SaveObjectVideoEffects");
    return false;
}
bool IVideoToolServices::LoadObjectVideoEffects(ProjektInfo*, PlayListEntry*) {
    VideoToolsAbsent("LoadObjectVideoEffects");
    return false;
}

IVideoToolServices& VideoToolServices() {
    // Loaded once into a local, so the null test and the dereference see the same pointer even if
    // SetVideoToolServices stores another in between.
    IVideoToolServices* installed = g_videoToolsInstalled.load();
    return installed != nullptr ? *installed : g_videoToolDefaults;
}
// Stores only the address, so the owner must pass null before destroying its object; otherwise
// VideoToolServices would return a reference to a dead one.
void SetVideoToolServices(IVideoToolServices* services) { g_videoToolsInstalled.store(services); }

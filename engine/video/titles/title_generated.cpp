/*
 * Creates a title showing when a video was recorded. CreateTimecodeTitle picks a position inside
 * the video, gets the text for it, and only then adds the title, fills it and opens the title
 * editor. With no text to show, nothing is added to the arrangement. The text comes from the
 * registered services or, failing that, from the media file's modification time.
 */
#include "engine/video/titles/title_generated.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/files/path_helpers.h"
#include "core/text/system_time_text.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_editing.h"
#include "engine/video/titles/title_text.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"

namespace {

GeneratedTitleServices g_none;
GeneratedTitleServices* g_services = &g_none;

// Tries the object's own source name, then the media project's, then its directory joined with its
// file name. Empty when there is no media project or the join fails.
std::string MediaFilePath(const PlayListEntry* video) {
    if (video->ple_SourceFileName[0] != '\0') return video->ple_SourceFileName;
    const ProjektInfo* media = video->ple_Projekt;
    if (media == nullptr) return {};
    if (media->pi_SourceFileName[0] != '\0') return media->pi_SourceFileName;
    char path[kProjektPathSize * 2] = "";
    if (!JoinPathInto(media->pi_DirName, media->pi_FileName, path, sizeof path)) return {};
    return path;
}

}  // namespace

void SetGeneratedTitleServices(GeneratedTitleServices* services) { g_services = services ? services : &g_none; }

std::string GetTimecodeTitleText(PlayListEntry* video, int32_t position) {
    if (video == nullptr) return {};
    const ProjektInfo* movie = FindVirtualProjektOfObject(video);
    // The fallback also keeps the division below from meeting a zero rate.
    const int64_t rate = movie != nullptr && movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
    // Turns an arrangement position into one in the media: position 144000, start 96000 and start
    // sample 24000 give 72000, which is 1500 ms at 48000. In 32 bits the product with 1000 would
    // overflow after about 45 seconds.
    const int64_t media = static_cast<int64_t>(position) - video->ple_StartZeit + video->ple_StartSample;
    std::string text = g_services->ReadRecordingTimeText(video, media * 1000 / rate);
    if (!text.empty()) return text;
    const std::string path = MediaFilePath(video);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    // The file time is the same for every `position`.
    return FormatSystemDateAndTime(st.st_mtim);
}

PlayListEntry* CreateTimecodeTitle(ProjektInfo* pi, PlayListEntry* video) {
    if (pi == nullptr || video == nullptr) return nullptr;
    g_services->RecordFeatureUse("SESSION", "ReadTimecode");
    int32_t position = ArrangerServices().GetPlayStartPosition(pi);
    // The end is exclusive: a play position exactly at ple_EndZeit also falls back to the start.
    if (position < video->ple_StartZeit || position >= video->ple_EndZeit) position = video->ple_StartZeit;
    const std::string text = GetTimecodeTitleText(video, position);
    if (text.empty()) return nullptr;
    PlayListEntry* title = AddTitleObject(pi, position, "2fonts bottom.tfx", false, -1);
    TitleData* data = GetTitleData(title);
    if (data == nullptr) return title;
    SetTitleText(*data, text, false);
    // The result is ignored, so the title stays when the editor is cancelled or absent. The call
    // may change `title`, hence the null check after it.
    RunTitleEditor(title, pi);
    if (title != nullptr) EditTitleObject(title, pi, false);
    return title;
}

/*
 * Creates titles without the user typing them: the recording time of a video, a subtitle for a
 * slideshow picture, or a given text in a template. Each creator inserts its title through
 * AddTitleObject and then changes the text, length or position of the result. AlignTitleWithVideo
 * instead fits an existing title to the video it belongs to. The rich edit helpers depend on
 * order: the layout rectangle is computed and applied first, the text is set next, and only then
 * do its bounds mean anything.
 */
#include "engine/video/title_editing/title_generated.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/system_time_text.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/titles/title_render.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/transitions/transition_commands.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/ripple.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "platform/richtext/richedit.h"

namespace {

GeneratedTitleServices g_none;
// Never null: passing null to the setter restores the default. The installed object is not owned.
GeneratedTitleServices* g_services = &g_none;

// The object's own source name wins over its media project's, and the path joined from folder and
// file name is the last resort. Empty when there is no media or the joined path does not fit.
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
    const int64_t rate = movie != nullptr && movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
    // Converts the project position to one inside the media. At position 96000, with a start of
    // 48000, a start sample of 24000 and a rate of 48000, this is 72000, or 1500 ms. 64 bits are
    // needed because the multiplication by 1000 can exceed 32.
    const int64_t media = static_cast<int64_t>(position) - video->ple_StartZeit + video->ple_StartSample;
    std::string text = g_services->ReadRecordingTimeText(video, media * 1000 / rate);
    if (!text.empty()) return text;
    const std::string path = MediaFilePath(video);
    // Without a recorded time the file's modification time is used; a file that cannot be queried
    // gives an empty text.
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return FormatSystemDateAndTime(st.st_mtim);
}

PlayListEntry* CreateTimecodeTitle(ProjektInfo* pi, PlayListEntry* video) {
    if (pi == nullptr || video == nullptr) return nullptr;
    g_services->RecordFeatureUse("SESSION", "ReadTimecode");
    int32_t position = ArrangerServices().GetPlayStartPosition(pi);
    // The end is exclusive: a play position exactly at the video's end falls back to its start.
    if (position < video->ple_StartZeit || position >= video->ple_EndZeit) position = video->ple_StartZeit;
    const std::string text = GetTimecodeTitleText(video, position);
    // Checked before the insert, so a video without any time leaves the project without an empty
    // title.
    if (text.empty()) return nullptr;
    PlayListEntry* title = AddTitleObject(pi, position, "2fonts bottom.tfx", false, -1);
    TitleData* data = GetTitleData(title);
    if (data == nullptr) return title;
    SetTitleText(*data, text, false);
    // The editor may replace the title or set it to null, so `data` must not be used after this
    // call.
    RunTitleEditor(title, pi);
    if (title != nullptr) EditTitleObject(title, pi, false);
    return title;
}

bool CreateSlideshowSubtitle(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_View == nullptr) return false;
    PlayListEntry* picture = GetCurrentObject(pi);
    // The current object must also be selected and be a picture; otherwise the user gets a message
    // and nothing is inserted.
    if (picture == nullptr || (picture->ple_Flags & PLE_SELECTED) == 0 || ObjectMaterial(picture) != SI_FLAG_PICTURE) {
        ShowMessageID(138, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int32_t trackIndex = FindTrackIndexOfObject(pi, picture);
    const int32_t start = picture->ple_StartZeit;
    PlayListEntry* title = AddTitleObject(pi, start, "font example.tfx", false, trackIndex);
    if (title == nullptr) return false;
    int32_t end = picture->ple_EndZeit;
    const TitleData* data = GetTitleData(title);
    if (title->ple_TitleTextFlags != 0 && data != nullptr) {
        const bool ticker = (title->ple_TitleTextFlags & 0x10) != 0;
        // At least 1, since the step is the divisor below.
        const int64_t step = std::max<int64_t>(1, ticker ? data->td_TickerStep : data->td_RollStep);
        const DibRect r = GetResizePosRectForProject(picture, GetTrack(pi, trackIndex), pi, start);
        const int64_t extent = ticker ? r.right - r.left : r.bottom - r.top;
        // The running time follows from the distance and the step: 1920 pixels at a step of 16
        // give 480 frames, which at 25 frames per second and 48000 periods last 921600 periods.
        // Short distances still get 4 frames.
        const int64_t frames = std::max<int64_t>(4, extent * 4 / step);
        const double rate = std::isfinite(pi->pi_FrameRate) && pi->pi_FrameRate > 0 ? pi->pi_FrameRate : 25.0;
        const int64_t periods = pi->pi_Periods > 0 ? pi->pi_Periods : 48000;
        // Limited to the largest 32-bit position before the cast.
        end = static_cast<int32_t>(std::min<int64_t>(
            INT32_MAX, title->ple_StartZeit + std::llround(static_cast<double>(frames) * periods / rate)));
        // Only the picture's end moves: the title (maybe on its track) stays where it starts.
        if (picture->ple_EndZeit < end) SetObjectEndZeit(picture, end);
    }
    // A title without ticker or roll flags simply ends with the picture. The test keeps the length
    // positive.
    if (end > title->ple_StartZeit) SetObjectLength(pi, title, end - title->ple_StartZeit, 0, 1);
    // The old selection is cleared on all tracks first, so that exactly the picture and its title
    // are selected afterwards.
    for (int32_t n = 0; SampleInfo* track = GetTrack(pi, n); ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
    const int32_t group = GetFreeGroupNumber();
    for (PlayListEntry* o : {picture, title}) {
        o->ple_Flags |= PLE_SELECTED;
        if (group != 0) o->ple_GroupNumber = group;
    }
    return true;
}

bool AlignTitleWithVideo(ProjektInfo* pi, PlayListEntry* video) {
    if (pi == nullptr || video == nullptr || !ObjectMatches(video, kMaterialVisual)) return false;
    SampleInfo* track = FindTrackOfObjectIn(pi, video);
    PlayListEntry* title = FindCoveredObjectBelow(video, track, kMaterialTitle, 0);
    if (title == nullptr) return false;
    SampleInfo* titleTrack = FindTrackOfObjectIn(pi, title);
    if (titleTrack == nullptr) return false;
    // When the next object starts before the video ends, the title is limited to that start so
    // that it does not run into the overlap.
    int32_t end = video->ple_EndZeit;
    if (const PlayListEntry* next = ListNextAs(video); next != nullptr && next->ple_StartZeit < end)
        end = next->ple_StartZeit;
    if (title->ple_StartZeit != video->ple_StartZeit)
        MoveObjectToTrack(titleTrack, titleTrack, title, title->ple_StartZeit - video->ple_StartZeit);
    // Read after the move, so the end is compared at the title's new place. A title that ends
    // early is left short, as only a positive excess is cut.
    const int32_t excess = title->ple_EndZeit - end;
    if (excess > 0) ShiftObjectEnd(title, -excess, pi);
    return true;
}

RECT GetTitleLayoutRect(const plat::richtext::RichEdit& control, const ProjektInfo* pi, int32_t dpi) {
    RECT r = control.GetRect();
    const double aspect = pi != nullptr ? pi->pi_AspectRatio : 0.0;
    // Without a project, or with an aspect outside 0.1 to 10, the control's own rectangle is kept.
    // Otherwise the height is fixed and the width follows: at a height of 576 and an aspect of 1.5
    // it is 864.
    if (aspect >= 0.1 && aspect <= 10.0) {
        const int32_t height = TitleReferenceHeight(dpi);
        r.right = r.left + static_cast<LONG>(std::lround(height * aspect));
        r.bottom = r.top + height;
    }
    return r;
}

RECT GetTextBounds(const plat::richtext::RichEdit& control) {
    const LONG length = control.GetTextLength();
    if (length <= 0) return RECT{0, 0, 0, 0};
    // Starts inverted so that the first position sets all four sides.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // Includes the position after the last character; without it the last character's width would
    // be missing from the right side.
    for (LONG i = 0; i <= length; ++i) {
        const POINT p = control.PosFromChar(i);
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// The wrap width is given in twips: 960 pixels at 96 dpi are 960 * 1440 / 96 = 14400. A ticker
// gets no wrapping, so its text stays on one line and its full width can be measured.
void LayOutTitle(plat::richtext::RichEdit& control, const RECT& layout, bool ticker, int32_t dpi) {
    constexpr LONG kTwipsPerInch = 1440;
    control.SetRect(layout);
    control.SetTargetDevice(nullptr, ticker ? plat::richtext::kNoWrapWidth
                                            : (layout.right - layout.left) * kTwipsPerInch / std::max(dpi, 1));
}

PlayListEntry* CreateTitleFromText(ProjektInfo* pi, const std::string& text, const std::string& titleFile,
                                   int32_t position) {
    if (pi == nullptr) return nullptr;
    PlayListEntry* title = AddTitleObject(pi, position, titleFile, false, -1);
    TitleData* data = GetTitleData(title);
    // When the title has no data the result of the insert is returned as it is, with the
    // template's text.
    if (data == nullptr) return title;
    constexpr int32_t dpi = 96;
    plat::richtext::RichEdit control;
    LoadTitleIntoRichEdit(title, control);
    const RECT layout = GetTitleLayoutRect(control, pi, dpi);
    const bool ticker = (title->ple_TitleTextFlags & 0x10) != 0;
    const bool roll = (title->ple_TitleTextFlags & 0x20) != 0;
    LayOutTitle(control, layout, ticker, dpi);
    ReplaceRichText(control, text, false);
    const RECT box = GetTextBounds(control);
    // The title-safe size: the project's margins in per cent of the layout.
    const double w = layout.right - layout.left, h = layout.bottom - layout.top;
    const bool margins = pi->pi_AntiCropOn != 0;
    // Entries 0 and 2 reduce the width, 1 and 3 the height. Margins of 10 each leave 800 of a 1000
    // pixel layout.
    const double safeW = margins ? w * (100 - pi->pi_AntiCrop[0] - pi->pi_AntiCrop[2]) / 100.0 : w;
    const double safeH = margins ? h * (100 - pi->pi_AntiCrop[1] - pi->pi_AntiCrop[3]) / 100.0 : h;
    // A roll or ticker whose text already fits the safe size has no need to move and becomes a
    // static, centred title. Only the direction of movement is tested: height for a roll, width
    // for a ticker.
    if ((roll && box.bottom - box.top <= safeH) || (ticker && box.right - box.left <= safeW)) {
        title->ple_TitleTextFlags = 0;
        // The layout is applied again because a ticker was measured without wrapping.
        LayOutTitle(control, layout, false, dpi);
        control.SetSel(0, -1);
        plat::richtext::PARAFORMAT2 pf{};
        pf.dwMask = plat::richtext::PFM_ALIGNMENT;
        pf.wAlignment = plat::richtext::PFA_CENTER;
        control.SetParaFormat(pf);
        SetTitleRelX(title, 0.5f);
        SetTitleRelY(title, 0.5f);
    }
    // The control is local, so text and paragraph format are lost unless they are written back
    // here, after the last format change.
    SaveTitleFromRichEdit(*data, control);
    data->td_Flags |= kTitleUserText;
    FlushObjectPictureCache(title, 1);
    return title;
}

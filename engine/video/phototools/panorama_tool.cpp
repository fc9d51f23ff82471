/*
 * Turns the selected picture objects of one track into a single panorama picture. RunPanoramaTool
 * checks how many pictures are selected, then lets the user interface run a CPanoramaTool.
 * OnInitDialog must come first: it collects the pictures, proposes a free file name and fills
 * order_, which the strip, the creation and the final edits share. OnCreate has the manager write
 * the file and on success goes on to OnOK, which puts the new object in place of the pictures
 * carrying kPlePanoramaMark. The two interfaces are held by reference, so they must outlive the
 * tool.
 */
#include "engine/video/phototools/panorama_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/fs/process.h"

namespace {

// The dark line lies outside the light one, each one pixel wide, so a cell is 4 pixels wider and
// higher than its picture.
constexpr int32_t kLightBorder = 1, kDarkBorder = 1;
constexpr uint32_t kLightColour = 0xE0E0E0, kDarkColour = 0x303030;  // 0x00RRGGBB

bool IsSelectedPicture(const PlayListEntry* ple) {
    return (ple->ple_Flags & PLE_SELECTED) != 0 && (ObjectMaterial(ple) & kMaterialPicture) != 0;
}

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as a taken
// name.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// "<folder>/<base><ext>", made unique with a number.
std::string UniquePath(const std::string& folder, const std::string& base, const std::string& ext) {
    std::string path = folder + "/" + base + ext;
    // Tries panorama.jpg, then panorama_1.jpg, panorama_2.jpg and so on until a name is free.
    for (int n = 1; FileExists(path); ++n) path = folder + "/" + base + "_" + std::to_string(n) + ext;
    return path;
}

// Without a media project or folder name the current directory is used. Trailing slashes go
// because UniquePath adds its own; a lone "/" stays.
std::string FolderOf(const ProjektInfo* media) {
    if (media == nullptr || media->pi_DirName[0] == '\0') return ".";
    std::string folder = media->pi_DirName;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

// The program is not waited for, so true means that it was started, not that it succeeded.
bool LaunchPhotoToolProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    if (!plat::SpawnProcess(argv, plat::kSpawnShown, plat::SpawnWait::None).started) {
        TraceLevel(3, "LaunchPhotoToolProgram: %s cannot be started\n", argv[0].c_str());
        return false;
    }
    return true;
}

// The rate of the project's first track, or 0 without a project or track; OnOK multiplies it by
// seconds to get a length in samples.
int32_t IPanoramaEditing::SampleRate(ProjektInfo* project) {
    if (project == nullptr) return 0;
    const SampleInfo* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList);
    return track != nullptr ? track->si_Rate : 0;
}

CPanoramaTool::CPanoramaTool(ProjektInfo* project, IPanoramaToolUi& ui, IPanoramaEditing& editing)
    : project_(project), ui_(ui), editing_(editing) {}

void CPanoramaTool::OnInitDialog() {
    ui_.LoadLayout();
    found_.clear();
    track_ = nullptr;
    if (project_ != nullptr) {
        // Marks of an earlier panorama go; the first selected picture's track gives the pictures.
        for (auto* t = ListFirstAs<SampleInfo>(&project_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                // The loop runs on after the track is found, because marks on later objects must
                // go too: OnOK deletes whatever in order_ is still marked.
                o->ple_Flags &= ~kPlePanoramaMark;
                if (track_ == nullptr && IsSelectedPicture(o)) track_ = t;
            }
        if (track_ != nullptr)
            for (auto* o = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (IsSelectedPicture(o)) found_.push_back(o);
    }
    // found_ keeps the order of the track, while OnChangeSequence reverses order_ alone.
    order_ = found_;
    if (!found_.empty()) {
        destination_ = UniquePath(FolderOf(found_.front()->ple_Projekt), "panorama", ".jpg");
        ui_.SetControlText(kPanoDestination, destination_);
    }
    // No outside panorama program exists on this system.
    ui_.ShowControl(kPanoStartProgram, false);
    ui_.ShowControl(kPanoMorePossibilities, true);
    DrawStrip();
}

// Rebuilds the whole strip from order_, so it must run again after each change of order. At 4:3 a
// picture is 112 pixels wide and its cell 116; three pictures give a strip of 348 by 88.
void CPanoramaTool::DrawStrip() {
    const FrameSize frame = project_ != nullptr ? GetResolution(project_) : FrameSize{};
    const double aspect = frame.height > 0 && frame.width > 0 ? double(frame.width) / frame.height : 4.0 / 3.0;
    const int32_t pictureWidth = std::max(1L, std::lround(kPanoStripPictureHeight * aspect));
    const int32_t frameBorder = kLightBorder + kDarkBorder;
    const int32_t cell = pictureWidth + 2 * frameBorder;
    stripWidth_ = cell * int32_t(order_.size());
    stripHeight_ = kPanoStripPictureHeight + 2 * frameBorder;
    strip_.clear();
    if (stripWidth_ > 0) {
        const BitmapInfoHeader header{40, stripWidth_, stripHeight_, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
        // DIB rows are padded to multiples of 4 bytes: a strip 153 pixels wide needs 459 bytes,
        // rounded up to 460.
        strip_.assign(size_t((stripWidth_ * 3 + 3) & ~3) * size_t(stripHeight_), 0);
        for (size_t i = 0; i < order_.size(); ++i) {
            const int32_t x = int32_t(i) * cell;
            DibRect outer{x, 0, x + cell, stripHeight_};
            FillDIBRectWithRGB(&header, strip_.data(), kDarkColour, &outer);
            DibRect light{x + kDarkBorder, kDarkBorder, x + cell - kDarkBorder, stripHeight_ - kDarkBorder};
            FillDIBRectWithRGB(&header, strip_.data(), kLightColour, &light);
            DibRect inner{x + frameBorder, frameBorder, x + frameBorder + pictureWidth, frameBorder + kPanoStripPictureHeight};
            // Blanked before the picture is fetched, so a picture that is missing or not 24-bit
            // leaves an empty frame and the other cells keep their places.
            ClearDIBRect(&header, strip_.data(), &inner);
            IQZVideoFrame* picture = GetPanoramaPicture(order_[i]);
            if (picture == nullptr) continue;
            const BitmapInfoHeader* ph = picture->GetBitmapInfoHeader();
            if (ph != nullptr && ph->biBitCount == 24 && picture->GetBits() != nullptr)
                ResizeRGB24Bilinear(ph, static_cast<const uint8_t*>(picture->GetBits()), &header, strip_.data(),
                                    inner.left, inner.top, pictureWidth, kPanoStripPictureHeight);
            // The frame is released here on each pass, also when its format kept it from being
            // drawn.
            picture->Release();
        }
    }
    // The bar shows only when the strip is wider than its placeholder, and each redraw scrolls
    // back to the start.
    const int32_t page = ui_.PlaceholderWidth();
    ui_.SetScrollBar(stripWidth_ > page, stripWidth_, page, 0);
}

// With fewer than two pictures, or a "no" to the question about more than six, the dialog stays
// open and nothing is written. A failed creation shows the message and closes the dialog with
// false.
void CPanoramaTool::OnCreate() {
    if (order_.size() < 2) return;
    if (order_.size() > 6 && !ui_.Ask(kPanoStrTooMany, {"6", "6"}, kPanoStrYes, kPanoStrNo)) return;
    if (manager_.CreatePanorama(order_, destination_)) {
        OnOK();
        return;
    }
    ui_.ShowMessage(kPanoStrFailed, {});
    ui_.EndDialog(false);
}

void CPanoramaTool::OnChangeSequence() {
    std::reverse(order_.begin(), order_.end());
    DrawStrip();
}

void CPanoramaTool::OnMorePossibilities() {
    if (!ui_.Ask(kPanoStrMoreTexts[0], {}, kPanoStrMoreButton, kPanoStrCancel)) return;
    const std::string address = ReadInstallSetting(3, "Links", "PanoramaUpdLink", "");
    if (address.empty()) {
        TraceLevel(3, "CPanoramaTool: no address for PanoramaUpdLink\n");
        return;
    }
    ui_.OpenAddress(address);
}

void CPanoramaTool::OnBrowse() {
    std::string path = destination_;
    if (!ui_.AskSavePath(kPanoStrSaveAs, &path) || path.empty()) return;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot counts as an extension only after the last slash: "/a.b/pic.png" becomes
    // "/a.b/pic.jpg", and "/a.b/pic" keeps its folder and becomes "/a.b/pic.jpg" too.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    destination_ = path + ".jpg";
    ui_.SetControlText(kPanoDestination, destination_);
}

// The three radio ids are consecutive and give 0 for none, 1 for left to right and 2 for right to
// left; other ids leave the choice alone.
void CPanoramaTool::OnCameraMovement(int id) {
    if (id >= kPanoCameraNone && id <= kPanoCameraRightToLeft) camera_ = id - kPanoCameraNone;
}

// Works on the marked pictures, not on all of order_, so a picture left out of the panorama stays
// in the arrangement. The dialog ends with true even when the file could not be loaded as an
// object.
void CPanoramaTool::OnOK() {
    std::vector<PlayListEntry*> marked;
    for (PlayListEntry* o : order_)
        if ((o->ple_Flags & kPlePanoramaMark) != 0) marked.push_back(o);
    if (!marked.empty()) {
        // First and last are meant in panorama order, so after OnChangeSequence the first one is
        // the later object on the track. The call comes before the deletions because it needs both
        // objects.
        PlayListEntry* made = editing_.LoadFileAsObject(project_, track_, destination_, marked.front(), marked.back());
        if (made != nullptr) {
            // Seven seconds for each transition between the pictures.
            const int32_t transitions = std::min<int32_t>(int32_t(marked.size()) - 1, 5);
            // Four pictures have 3 transitions, so at 48000 samples per second the length is 48000
            // * 7 * 3 = 1008000. The cap of 5 limits it to 35 seconds.
            editing_.SetObjectLength(made, editing_.SampleRate(project_) * 7 * transitions);
            for (auto it = marked.rbegin(); it != marked.rend(); ++it) editing_.DeletePicture(*it);
            if (camera_ == 1) editing_.ApplyCameraMovement(made, kPanLeftToRight);
            if (camera_ == 2) editing_.ApplyCameraMovement(made, kPanRightToLeft);
            editing_.SelectOnlyAndShow(made);
        }
        editing_.RecordFeatureUse("MODULES", "PanoramaTool_DllUsed");
    }
    ui_.EndDialog(true);
}

void RunPanoramaTool(ProjektInfo* project, IPanoramaToolUi& ui, IPanoramaEditing& editing) {
    if (project == nullptr) return;
    // Counting stops at 2, since only none, one and several are told apart.
    int selected = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); t != nullptr && selected < 2; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr && selected < 2;
             o = ListNextAs(o))
            if (IsSelectedPicture(o)) ++selected;
    if (selected == 0) {
        ui.ShowMessage(kPanoStrNoObject, {"Picture"});
        return;
    }
    // One picture is allowed after a question, though OnCreate then does nothing until there are
    // two.
    if (selected == 1 && !ui.Ask(kPanoStrOnlyOne, {"2", "Cancel", "Ctrl"}, kPanoStrContinue, kPanoStrCancel)) return;
    CPanoramaTool tool(project, ui, editing);
    ui.RunModal(tool);
}

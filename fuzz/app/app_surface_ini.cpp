// The main screen's skin file: the bytes as "Bitmaps/Default/surface.ini" of
// a program folder that holds the generated main-screen pictures, read by
// the frame's and the arranger's skin builders, the storyboard's slides, the
// transition icons, the arranger's frame edges, the colour and font tables,
// the timeline markers and the main window's round corners. Each answers
// false or keeps its defaults; no reader goes past the data or out of the
// program folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/skin/frame_skin_elements.h"
#include "app/skin/marker_skin.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "fuzz/fuzz_target.h"
#include "gui/skin/main_screen_skin.h"
#include "gui/skin/skin_artwork.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/image/picture_file.h"

namespace fuzz_app_surface_ini {

namespace {

// The program's data folder with the generated pictures, made once.
class DataFolder {
public:
    DataFolder() {
        root_ = std::filesystem::path(fuzz::TempFolder()) / "surface_data";
        ::setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
        std::vector<vidcraft::skin::ArtworkBitmap> pictures;
        if (!vidcraft::skin::DrawSkinArtwork(vidcraft::skin::ShippedMainScreenArtwork(), pictures, nullptr)) return;
        for (const auto& picture : pictures) {
            const std::filesystem::path path = root_ / picture.fileName;
            std::filesystem::create_directories(path.parent_path());
            (void)vidcraft::image::SaveBmpFile(path.string(), picture.picture);
        }
        for (int i = 0; i < 4; ++i) {
            static const char* const kNames[] = {"MainFrameBkg.bmp", "MainFrameBkgU.bmp", "MainFrameBkgS.bmp",
                                                 "MainFrameBkgH.bmp"};
            backgrounds_[i] = Load(root_ / "Bitmaps" / kNames[i]);
            states_.states[i] = backgrounds_[i].get();
        }
        storyboard_ = Load(root_ / "Bitmaps/StoryboardBkg.bmp");
    }
    void WriteSkin(const std::string& bytes) const {
        std::ofstream(root_ / "Bitmaps/Default/surface.ini", std::ios::binary | std::ios::trunc) << bytes;
    }
    const MainFrameBackgrounds& Backgrounds() const { return states_; }
    const CDIB* Storyboard() const { return storyboard_.get(); }

private:
    static std::unique_ptr<CDIB> Load(const std::filesystem::path& path) { return LoadBmpFile(path.string()); }
    std::filesystem::path root_;
    std::unique_ptr<CDIB> backgrounds_[4];
    std::unique_ptr<CDIB> storyboard_;
    MainFrameBackgrounds states_;
};

const DataFolder& Folder() {
    static const DataFolder folder;
    return folder;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const DataFolder& folder = Folder();
    folder.WriteSkin(std::string(reinterpret_cast<const char*>(data), size));
    // The default look for even lengths, the dark variant for odd ones.
    {
        const int skin = static_cast<int>(size % 2);
        SetSkinNumber(skin);
        ForgetSkinTables();
        ForgetSkinBackgroundCount();
        ForgetMarkerSkin();
        FrameSkin frame;
        (void)BuildFrameSkin(folder.Backgrounds(), frame);
        ArrangerSkin arranger;
        (void)BuildArrangerSkin(folder.Backgrounds(), arranger);
        StoryboardSlideSkin slides;
        (void)LoadStoryboardSlideSkin(slides);
        RECT r{};
        (void)GetDragDropSlideFrameRect(&slides, &r);
        (void)GetSlideWidth(&slides, true);
        TransitionIcons icons;
        (void)LoadTransitionIcons(icons);
        ArrangerFrameEdges edges;
        (void)LoadArrangerFrameEdges(folder.Storyboard(), skin == 0 ? 0 : 2, edges);
        for (int i = 0; i < kSkinColorCount; ++i) (void)GetSkinColor(i);
        for (int i = 0; i < kSkinFontCount; ++i) (void)GetSkinFont(i);
        (void)LoadMarkerSkin();
        (void)ReloadMarkerSkinHeight();
        char corner[kSkinText] = {};
        ReadSkinString("MAINFRAME", "ROUND_CORNER", corner);
        (void)ParseRoundCorner(corner);
        FreeMarkerBitmaps();
    }
    SetSkinNumber(0);
    ForgetMarkerSkin();
    ForgetSkinTables();
    return 0;
}

// The shipped skin file with single keys left out, as the generator writes
// its fixtures, the dark variant's keys, and bad values.
static std::vector<std::string> FuzzSeeds() {
    using vidcraft::skin::SkinFileWithout;
    const std::string shipped = vidcraft::skin::ShippedSkinFile();
    return {shipped,
            shipped + "\n",
            SkinFileWithout(shipped, {"ARRANGER/TRACK_MENU"}),
            SkinFileWithout(shipped, {"ARRANGEMENT_OBJECT/TRANSITION_TEXT", "VIDEO_MONITOR/VIDEO_MONITOR_BKG"}),
            SkinFileWithout(shipped, {"ARRANGER/trackctrl.source_05.placement.full"}),
            "[MAINFRAME]\nCOMMON_COLOR_TEXT_NORMAL_SKIN01=300,-1,2\nCOMMON_FONT_NORMAL=99999999999,x,,\n"
            "border.file=../../outside.bmp\n[TIMELINE]\nMarkerBitmap_01=DragObject.bmp\nMarkerPeak_01=-3\n"
            "MarkerBitmap_02=/etc/passwd\nMarkerColor_06_SKIN01=0,255,0\n",
            "[ARRANGER]\nTRACK_LOCK=600,470,2147483647,-2147483648\ntrackctrl.source.path=TrackControls.bmp\n"
            "trackctrl.source.placement.empty=0,0,16,16\ntrackctrl.source.placement.full=0,16,1600,32\n"
            "trackctrl.source.trackoffset=" +
                std::string(2000, '7') + "\n",
            "[MAINFRAME]\nROUND_CORNER=12,12\n",
            "[MAINFRAME]\nROUND_CORNER=-5,99999999999999,x\n",
            std::string(3000, '[')};
}

}  // namespace fuzz_app_surface_ini

VIDCRAFT_FUZZ_TARGET(app_surface_ini)

/*
 * Turns skin picture names into paths, loads the files and fills the main frame's skin record in
 * one fixed sequence. The loading methods share the path rule in Resolve and note their outcome in
 * lastResult_, which the caller can read after the sequence has ended. LoadMainFrameSkin hands
 * large background pictures to the builders, which cut their own pieces from them, and stops at
 * the first failing step with the earlier pictures still in the record.
 */
#include "app/skin/main_frame_skin.h"

#include <cstdio>

#include "app/skin/marker_skin.h"
#include "app/skin/program_data_lookup.h"
#include "app/skin/skin_variants.h"
#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "engine/video/bitmaps/qz_dib.h"

namespace {

// The format comes from the string table and has to keep its one %s for the path. A text longer
// than 1023 bytes is cut by snprintf.
void ShowLoadFailure(const std::string& path) {
    const std::string format = LoadStringTempOr(1753, "File \"%s\" could not be loaded.");
    char text[1024];
    std::snprintf(text, sizeof text, format.c_str(), path.c_str());
    ShowMessage(text);
}

}  // namespace

// A variant is returned as MakeSkinFileName wrote it, while the plain name still goes through the
// search that ignores case.
std::string SkinBitmapLoader::Resolve(const char* name, bool programFolder) const {
    if (name == nullptr || name[0] == '\0') return {};
    std::string found;
    if (programFolder && GetSkinNumber() != 0) {
        char variant[kSkinPathSize];
        if (MakeSkinFileName(variant, sizeof variant, name, true, true) != 0) return variant;
    }
    const std::string plain = programFolder ? config_paths::Join(GetProgramFolder(), name) : std::string(name);
    // A file that is not found still yields its plain path, so the load fails later and the
    // message can name the file.
    return ProgramDataFileExists(plain, &found) ? found : plain;
}

std::unique_ptr<CDIB> SkinBitmapLoader::LoadNew(const char* name, bool programFolder) {
    const std::string path = Resolve(name, programFolder);
    std::unique_ptr<CDIB> picture = LoadBmpFile(path);
    lastResult_ = picture != nullptr ? 1 : 0;
    if (picture == nullptr) ShowLoadFailure(path.empty() && name != nullptr ? name : path);
    return picture;
}

bool SkinBitmapLoader::LoadInto(const char* name, CQZ_DIB* bitmap) {
    // Cleared first so that the early return below also counts as a failed load.
    lastResult_ = 0;
    if (bitmap == nullptr || name == nullptr || name[0] == '\0') return false;
    lastResult_ = bitmap->LoadFile(Resolve(name, true)) != 0 ? 1 : 0;
    return lastResult_ != 0;
}

bool SkinBitmapLoader::LoadQuietly(const char* name, CDIB& out) {
    lastResult_ = LoadBmpFileInto(Resolve(name, true), out) ? 1 : 0;
    return lastResult_ != 0;
}

bool LoadMainFrameSkin(MainFrameSkin& out, SkinBitmapLoader& loader, int screenClass,
                       const std::function<void(const char*)>& hint) {
    // The hint defaults to an empty std::function, and calling that would throw.
    auto say = [&](const char* text) {
        if (hint) hint(text);
    };
    say("Loading bitmaps...");
    if ((out.background = loader.LoadNew("Bitmaps/background.bmp", true)) == nullptr) return false;
    {
        static const char* const kBackgrounds[] = {"Bitmaps/MainFrameBkg.bmp", "Bitmaps/MainFrameBkgU.bmp",
                                                   "Bitmaps/MainFrameBkgS.bmp", "Bitmaps/MainFrameBkgH.bmp"};
        // MainFrameBackgrounds only points at these pictures, so they have to outlive both
        // builders. The block frees them as soon as the cutting is done.
        CDIB states[4];
        MainFrameBackgrounds backgrounds;
        // The index is the SkinState value, so the file order above must stay normal, up,
        // selected, highlighted.
        for (int i = 0; i < 4; ++i) {
            if (!loader.LoadQuietly(kBackgrounds[i], states[i])) return false;
            backgrounds.states[i] = &states[i];
        }
        if (!BuildFrameSkin(backgrounds, out.frame) || !BuildArrangerSkin(backgrounds, out.arranger)) return false;
    }
    {
        // Needed only while the edges are cut, so it is freed with this block.
        const std::unique_ptr<CDIB> storyboard = loader.LoadNew("Bitmaps/StoryboardBkg.bmp", true);
        if (storyboard == nullptr || !LoadArrangerFrameEdges(storyboard.get(), screenClass, out.storyboardEdges))
            return false;
    }
    static const char* const kTabs[] = {"Bitmaps/FL_SELECTED_VFX_UP.bmp", "Bitmaps/FL_UNSELECTED_VFX_UP.bmp",
                                        "Bitmaps/FL_SELECTED_VFX_DOWN.bmp", "Bitmaps/FL_UNSELECTED_VFX_DOWN.bmp"};
    for (int i = 0; i < 4; ++i)
        if ((out.effectTabs[i] = loader.LoadNew(kTabs[i], true)) == nullptr) return false;
    if ((out.dragObject = loader.LoadNew("Bitmaps/DragObject.bmp", true)) == nullptr) return false;
    say("Loading bitmap markers...");
    if (LoadMarkerSkin() != 0) return false;
    if ((out.rulerRange = loader.LoadNew("Bitmaps/RulerRange.bmp", true)) == nullptr) return false;
    static const char* const kPages[] = {"Bitmaps/VideoFXPageU.bmp", "Bitmaps/VideoFXPageD.bmp",
                                         "Bitmaps/VideoFXPageH.bmp"};
    for (int i = 0; i < 3; ++i)
        if ((out.effectPages[i] = loader.LoadNew(kPages[i], true)) == nullptr) return false;
    if (!LoadTransitionIcons(out.transitionIcons)) return false;
    // The velocity map is the last picture through the frame's loaders: when
    // it is missing the loader's result stays 0, which ends start-up.
    const std::unique_ptr<CDIB> velocity = loader.LoadNew("Bitmaps/velo_vip_map.bmp", true);
    // Without a usable map the colours come from the ramp: velocity 100 gets red 200 and blue 155.
    // The answer is ignored because the table is filled in both cases.
    BuildVelocityColours(velocity.get(), out.velocityColours);
    say("Loading StoryBoardGUI");
    return LoadStoryboardSlideSkin(out.slides);
}

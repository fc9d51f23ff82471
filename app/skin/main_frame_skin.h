#pragma once
// The main frame's skin pictures and the steps of its window creation that
// read them: the frame's two picture loaders (the skin variant first, the
// latest result kept), and one record of everything the frame loads, cut and
// builds from the skin, filled in the frame's order. The main frame owns the
// record; its window creation calls the loading between its own steps.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/skin/frame_skin_elements.h"

class CQZ_DIB;

// The frame's picture loaders. With the program-folder flag and a skin
// number set, the variant of the name is tried first (when it exists); else
// the plain name, relative to the program folder with the flag.
class SkinBitmapLoader {
public:
    // A .bmp into a new picture; a file that cannot be loaded shows string
    // 1753 with its path. Null on failure.
    std::unique_ptr<CDIB> LoadNew(const char* name, bool programFolder);
    // Into an existing bitmap object of the library, by the file's extension;
    // no message. False for an empty name or no object.
    bool LoadInto(const char* name, CQZ_DIB* bitmap);
    // The same rule into a picture, without a message.
    bool LoadQuietly(const char* name, CDIB& out);
    // Non-zero when the latest load succeeded; 1 before any load.
    int LastResult() const { return lastResult_; }

private:
    std::string Resolve(const char* name, bool programFolder) const;
    int lastResult_ = 1;
};

struct MainFrameSkin {
    std::unique_ptr<CDIB> background;  // "Bitmaps/background.bmp"
    FrameSkin frame;
    ArrangerSkin arranger;
    ArrangerFrameEdges storyboardEdges;  // cut from "Bitmaps/StoryboardBkg.bmp"
    std::array<std::unique_ptr<CDIB>, 4> effectTabs;  // selected up, unselected up, selected down, unselected down
    std::unique_ptr<CDIB> dragObject;
    std::unique_ptr<CDIB> rulerRange;
    std::array<std::unique_ptr<CDIB>, 3> effectPages;  // up, down, highlighted
    TransitionIcons transitionIcons;
    std::array<COLORREF, kVelocityColours> velocityColours{};
    StoryboardSlideSkin slides;
};

// Loads and builds the frame's skin in the order of its window creation:
// the background, the four state backgrounds with the frame's and the
// arranger's elements built from them (then freed), the storyboard
// background's frame edges, the effect tabs and the drag picture, the
// timeline markers, the ruler range and the effect pages, the transition
// icons, the velocity colours (a missing map leaves the loader's result 0
// but does not fail here) and the storyboard slides. False at the first
// step that fails. `hint` gets the loading texts the frame shows.
bool LoadMainFrameSkin(MainFrameSkin& out, SkinBitmapLoader& loader, int screenClass,
                       const std::function<void(const char*)>& hint = {});

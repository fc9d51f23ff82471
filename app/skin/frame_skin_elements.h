#pragma once
// The main frame's skin elements: pieces cut out of the four full-screen
// background pictures (normal, up, selected, highlighted) at rectangles of
// the skin file "Bitmaps/Default/surface.ini", the storyboard's slide
// pictures, the transition icons and their caches, the arranger's frame
// edges and the track control sources. The readers fill records that the
// main frame owns; every record frees its pictures with itself. A builder
// answers false where a required piece is missing and keeps what it cut so
// far; optional pieces that are missing stay null.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "platform/afx/gdi_objects.h"
#include "platform/gdi/gdi.h"

enum SkinState : int { kSkinNormal = 0, kSkinUp = 1, kSkinSelected = 2, kSkinHighlighted = 3 };

// The four backgrounds of one layout; the builders never take ownership.
struct MainFrameBackgrounds {
    std::array<const CDIB*, 4> states{};
};

// One element: a cut picture per state, null when not cut.
struct SkinElement {
    std::array<std::unique_ptr<CLayerDIB>, 4> states;
    // The second picture of an element cut twice from one state.
    std::unique_ptr<CLayerDIB> second;
    const CLayerDIB* State(SkinState s) const { return states[s].get(); }
};

// A .bmp file by its path into the picture; false (the picture emptied)
// when the file cannot be opened or read.
bool LoadBmpFileInto(const std::string& path, CDIB& out);
// The same into a new picture; null on failure.
std::unique_ptr<CDIB> LoadBmpFile(const std::string& path);

// ---- the frame and the video monitor ----

inline constexpr int kFrameBorderPieces = 8;
struct FrameSkin {
    SkinElement videoMonitor;  // "VIDEO_MONITOR_BKG" in all four states
    std::array<std::unique_ptr<CDIB>, kFrameBorderPieces> border;  // "border.placement.<i>", null when missing
};
// "VIDEO_MONITOR_BKG" of "VIDEO_MONITOR" cut from all four backgrounds
// (false when missing or a cut fails), then the border pieces of "MAINFRAME":
// from "border.file" in "Bitmaps" (its variant name when a skin number is
// set) or else from the normal background.
bool BuildFrameSkin(const MainFrameBackgrounds& backgrounds, FrameSkin& out);

// ---- the arranger ----

// One more than the largest new-project track count (99).
inline constexpr int kTrackControlSourceCount = 100;
struct TrackControlSource {
    std::unique_ptr<CLayerDIB> empty;
    std::unique_ptr<CLayerDIB> full;
    CRgn emptyRegion;  // the empty picture without its magenta key
    RECT emptyPlacement{};  // the control's rectangle: the empty placement moved to 0, 0
    RECT trackOffset{};     // "<base>.trackoffset"
    std::string templateName;  // the control template of the source button, read by the frame
};
struct ArrangerSkin {
    // Found by a key of any string kind without making a string of it: the
    // drawing looks its pictures up on every play cursor step.
    std::map<std::string, SkinElement, std::less<>> elements;
    std::array<std::unique_ptr<TrackControlSource>, kTrackControlSourceCount> trackSources;
    const SkinElement* Find(std::string_view key) const;
};
// The elements of section "ARRANGER" in their order (false at the first
// required one that is missing or does not cut), then the track control
// sources from "trackctrl.source.path" (an empty array without that file).
bool BuildArrangerSkin(const MainFrameBackgrounds& backgrounds, ArrangerSkin& out);
// The element keys of section "ARRANGER" in the builder's order.
std::vector<std::string> ArrangerElementKeys();
// The base key of track control source n: "trackctrl.source", "trackctrl.source_<nn>".
std::string TrackControlSourceKey(int n);

// ---- the storyboard's slides ----

struct StoryboardSlideSkin {
    std::unique_ptr<CDIB> slide, slideSelected, slideMouse;
    std::unique_ptr<CDIB> still, stillSelected, stillMouse;
    std::unique_ptr<CDIB> slideSelectedMouse, stillSelectedMouse;
    RECT slideFrame{}, audioButton{}, rotateButton{}, titleButton{}, fxButton{}, text{}, text2{}, time{};
    bool hasGeometry = false;
    int spacing = 0;
    std::unique_ptr<CDIB> dragDrop;
    POINT dragDropOffset{};
    RECT dragDropSlideFrame{};
    bool hasDragDropSlideFrame = false;
    std::unique_ptr<CDIB> transitionDefault;
    POINT transitionOffset{};
    RECT transitionText{};
    bool hasTransitionText = false;
};
// Section "ARRANGEMENT_OBJECT"; true only when the slide skin is complete.
bool LoadStoryboardSlideSkin(StoryboardSlideSkin& out);

// Null skin: 0, false or null, as without a main frame.
int GetSlideWidth(const StoryboardSlideSkin* skin, bool withSpacing);
int GetSlideHeight(const StoryboardSlideSkin* skin);
int GetSlideSpacing(const StoryboardSlideSkin* skin);
bool GetSlideFrameRect(const StoryboardSlideSkin* skin, RECT* out);
bool GetSlideTextRect(const StoryboardSlideSkin* skin, RECT* out);
bool GetSlideTextRect2(const StoryboardSlideSkin* skin, RECT* out);
bool GetSlideTimeRect(const StoryboardSlideSkin* skin, RECT* out);
bool GetDragDropSlideFrameRect(const StoryboardSlideSkin* skin, RECT* out);
const CDIB* GetSlideDragDropBitmap(const StoryboardSlideSkin* skin);
int GetTransitionIconWidth(const StoryboardSlideSkin* skin);
int GetTransitionIconHalfWidth(const StoryboardSlideSkin* skin);

// ---- transition icons ----

struct TransitionIconCache {
    struct Entry {
        std::string name;
        const CDIB* bitmap = nullptr;  // the entry's own picture or the fallback
        std::unique_ptr<CDIB> own;
    };
    std::vector<Entry> entries;
};
// The cached icon whose name starts with the name (without case), else a
// new entry: "<prefix><name>" from the skin's picture folder or the content
// folder's "Bitmaps/Default", else the fallback. Null for null arguments.
const CDIB* GetTransitionIcon(TransitionIconCache* cache, const char* name, const char* prefix,
                              const CDIB* fallback);

struct TransitionIcons {
    std::unique_ptr<CDIB> arrangerDefault;  // "ar_transition_default"
    std::unique_ptr<CDIB> arrangerSmall;    // "ar_transition_small"
};
// Both icons from the skin's picture folder; true only when both load.
bool LoadTransitionIcons(TransitionIcons& out);
// The small icon when it has the wanted size, else the cached icon of the
// name when the default icon has it, else null.
const CDIB* GetArrangerTransitionIcon(const TransitionIcons& icons, TransitionIconCache* cache, const char* name,
                                      const RECT* wanted);

// ---- the arranger's frame edges ----

inline constexpr int kArrangerFrameEdges = 9;
struct ArrangerFrameEdges {
    std::array<std::unique_ptr<CLayerDIB>, kArrangerFrameEdges> edges;
};
// LEFTTOPEDGE ... LEFTEDGE and TRACKS_BKG of "STORYBOARD" ("STORYBOARD_1280x1024"
// for screen class 2), section offset applied. False at the first missing
// key or failed cut; the edges cut so far stay.
bool LoadArrangerFrameEdges(const CDIB* source, int screenClass, ArrangerFrameEdges& out);

// ---- re-cutting and the velocity colours ----

// Loads a skin picture by name; null when it cannot (the loader reports).
using SkinPictureLoader = std::function<std::unique_ptr<CDIB>(const char* fileName)>;
// Cuts the element again from the named file at section/key when its size
// differs from the wanted rectangle's, then scales it to that size.
void RecutSkinElement(CDIB* element, const RECT& wanted, const char* fileName, const char* section, const char* key,
                      const SkinPictureLoader& loader);

inline constexpr int kVelocityColours = 128;
// The colours of note velocities 0..127: the first stored row of a 24-bit
// map at least 128 pixels wide, else the ramp red 2i, blue 255 - i. True
// when the map was used.
bool BuildVelocityColours(const CDIB* map, std::array<COLORREF, kVelocityColours>& out);

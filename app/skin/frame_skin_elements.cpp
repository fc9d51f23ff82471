/*
 * Cuts skin pictures into the pieces that the frame, arranger, storyboard and transitions are
 * drawn with. The usual path is to read a rectangle by section and key, then copy those pixels out
 * of a state background or a loaded bitmap into a picture the result struct owns. The frame,
 * arranger and edge builders stop with false at the first required piece that fails and leave the
 * struct partly filled; optional pieces just stay unset. The slide getters answer from the filled
 * struct, with 0, null or false where a piece is missing. Transition icons are instead loaded on
 * first request and kept in the caller's cache.
 */
#include "app/skin/frame_skin_elements.h"

#include <cstdio>
#include <cstring>

#include "app/skin/program_data_lookup.h"
#include "app/skin/skin_variants.h"
#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/library/skin_values.h"
#include "gui/windows/skin_regions.h"
#include "platform/text/nocase.h"

namespace {

// One bit per state, so a row can name several as kU | kS | kH. A state's value is also its index
// in states[], and it must stay below 8 to survive the cast.
constexpr uint8_t Bit(SkinState s) { return static_cast<uint8_t>(1u << s); }
constexpr uint8_t kN = Bit(kSkinNormal);
constexpr uint8_t kU = Bit(kSkinUp);
constexpr uint8_t kS = Bit(kSkinSelected);
constexpr uint8_t kH = Bit(kSkinHighlighted);

// How a missing piece counts: the builder fails, the element is dropped, or
// only that state is left out; an element may also be cut twice from "up".
enum class Need { Required, DropElement, DropState, HighlightOptional, TwiceUp };

// The key serves twice: it names the rectangle in the ARRANGER section and the finished element in
// ArrangerSkin::elements. The states say which backgrounds the rectangle is cut from.
struct ElementRow {
    const char* key;
    uint8_t states;
    Need need;
};

// Worked through from top to bottom; a row that fails ends the build, so the rows after it are not
// cut.
const ElementRow kArrangerRows[] = {
    {"LEFTTOPEDGE", kN, Need::Required},
    {"RIGHTTOPEDGE", kN, Need::Required},
    {"RIGHTBOTTOMEDGE", kN, Need::Required},
    {"LEFTBOTTOMEDGE", kN, Need::Required},
    {"TOPEDGE", kN, Need::Required},
    {"TOPEDGE_CONTROLS_BKG", kU | kS | kH, Need::Required},
    {"RIGHTEDGE", kN, Need::Required},
    {"BOTTOMEDGE", kN, Need::Required},
    {"LEFTEDGE", kN, Need::Required},
    {"SCROLL_LEFT", kU | kS | kH, Need::Required},
    {"SCROLL_RIGHT", kU | kS | kH, Need::Required},
    {"SCROLL_UP", kU | kS | kH, Need::Required},
    {"SCROLL_DOWN", kU | kS | kH, Need::Required},
    {"HORIZONTAL_SCROLLBAR", kU | kS, Need::Required},
    {"VERTICAL_SCROLLBAR", kU | kS, Need::Required},
    {"HORIZONTAL_ZOOMIN", kU | kS | kH, Need::Required},
    {"HORIZONTAL_ZOOMOUT", kU | kS | kH, Need::Required},
    {"VERTICAL_ZOOMIN", kU | kS | kH, Need::Required},
    {"VERTICAL_ZOOMOUT", kU | kS | kH, Need::Required},
    {"TRANSPORTBKG", kU | kS | kH, Need::Required},
    {"TRACK_PEAKMETER", kS | kU, Need::Required},
    {"TRACK_PEAKMETER_RED", kS, Need::Required},
    {"TRACK_SOLO", kU | kS | kH, Need::Required},
    {"TRACK_MUTE", kU | kS | kH, Need::Required},
    {"TRACK_FRAMEBKG", kU, Need::TwiceUp},
    {"TRACK_FRAMEBKG_ALT", kU, Need::DropElement},
    {"TRACK_OWNER", kU | kS | kH, Need::Required},
    {"TRACK_OWNER_ALT", kU | kS, Need::DropState},
    {"TRACK_LOCK", kU | kS | kH, Need::HighlightOptional},
    {"TRACK_MENU", kU | kS | kH, Need::Required},
};

bool ReadRect(const char* section, const char* key, RECT* out, bool offset) {
    return ReadSkinRectOffset(section, key, out, offset) != 0;
}

// A new layered picture of the rectangle of the source; null when it does
// not cut (no source, rectangle outside it).
std::unique_ptr<CLayerDIB> Cut(const CDIB* source, const RECT& r) {
    if (source == nullptr) return nullptr;
    auto piece = std::make_unique<CLayerDIB>();
    if (!CopyBitmapRect(piece.get(), source, r.left, r.top, r.right, r.bottom)) return nullptr;
    return piece;
}

// Cuts one rectangle out of each background the row names, so a piece lies at the same place in
// all of them. True means the build may go on, which includes a row that was left out; false ends
// the build.
bool CutRow(const MainFrameBackgrounds& b, const ElementRow& row, ArrangerSkin& out) {
    RECT r{};
    const bool found = ReadRect("ARRANGER", row.key, &r, false);
    const bool required = row.need != Need::DropElement && row.need != Need::DropState;
    if (!found) {
        if (required) TraceLine("Arranger skin: the element \"%s\" is missing\n", row.key);
        // Only DropElement and DropState rows may lack their rectangle. HighlightOptional forgives
        // a failed highlighted cut, not a missing key.
        return !required;
    }
    SkinElement element;
    for (SkinState s : {kSkinNormal, kSkinUp, kSkinSelected, kSkinHighlighted}) {
        if ((row.states & Bit(s)) == 0) continue;
        element.states[s] = Cut(b.states[s], r);
        if (element.states[s] != nullptr) continue;
        // The element is still a local here, so the states already cut are thrown away and nothing
        // reaches the map.
        if (row.need == Need::DropElement) return true;
        // Just this state stays null. The element is stored even if none of its states could be
        // cut, so whoever gets it from Find must still test the state.
        if (row.need == Need::DropState) continue;
        if (row.need == Need::HighlightOptional && s == kSkinHighlighted) continue;
        TraceLine("Arranger skin: the element \"%s\" does not cut from background %d\n", row.key, static_cast<int>(s));
        return false;
    }
    if (row.need == Need::TwiceUp) {
        // A second picture with the same pixels as the "up" state, owned separately, so drawing
        // into one leaves the other unchanged.
        element.second = Cut(b.states[kSkinUp], r);
        if (element.second == nullptr) return false;
    }
    out.elements[row.key] = std::move(element);
    return true;
}

// A file name of the skin file, read whole (never cut to a field: a name
// that does not fit one is refused by its user). False when missing or empty.
bool ReadSkinFileName(const char* section, const char* key, std::string* out) {
    *out = ReadInstallSetting(kSkinFileSettingKind, section, key, "");
    return !out->empty();
}

// The variant-only path of a file in "Bitmaps" beside the program: with a
// skin number set the variant name, without falling back to the plain one.
std::string BitmapsVariantPath(const std::string& name) {
    // The name comes from the skin file, so it is checked before it is joined to the folder. The
    // empty path returned on refusal makes LoadBmpFile give null.
    if (!IsPlainDataName(name)) {
        TraceLine("Skin: \"%.80s\" is no file name of the skin's pictures\n", name.c_str());
        return {};
    }
    char path[kSkinPathSize];
    const std::string relative = "Bitmaps/" + name;
    if (MakeSkinFileName(path, sizeof path, relative.c_str(), true, false) == 0) return {};
    std::string found;
    return ProgramDataFileExists(path, &found) ? found : std::string();
}

// Takes over the raw pointer that LoadSkinBitmap hands out. Its result is not looked at; callers
// test the returned pointer for null.
std::unique_ptr<CDIB> LoadSkinPicture(const char* name, bool required) {
    CDIB* raw = nullptr;
    LoadSkinBitmap(name, &raw, required, nullptr);
    return std::unique_ptr<CDIB>(raw);
}

// The region of a picture without its key colour.
void BuildPictureRegion(const CDIB* picture, CRgn& region) {
    // Without a picture the region is left as it was.
    if (picture == nullptr || picture->Header() == nullptr) return;
    // The cast below reads one header type as the other, so the build must stop if their sizes
    // drift apart.
    static_assert(sizeof(BitmapInfoHeader) == sizeof(BITMAPINFOHEADER));
    CQZ_DIBBase view;  // the picture's own header and pixels, not copied
    auto* header = reinterpret_cast<BITMAPINFO*>(const_cast<BitmapInfoHeader*>(picture->Header()));
    if (view.AttachUnowned(header, picture->Pixels()) == 0) return;
    const RECT whole{0, 0, picture->GetWidth(), picture->GetHeight()};
    BuildRegionFromImage(&region, &view, whole, kSkinRegionKey, kSkinRegionTolerance, true);
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Meant as the last term of a getter's && chain: the target is written only after the tests before
// it held, and a null target turns the answer to false.
bool CopyRect(const RECT& from, RECT* out) {
    if (out == nullptr) return false;
    *out = from;
    return true;
}

}  // namespace

bool LoadBmpFileInto(const std::string& path, CDIB& out) {
    // Freed before anything can fail, so an empty path or a file that does not open never leaves
    // the former picture in place.
    out.Free();
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const bool loaded = out.LoadFromBmpStream(file);
    std::fclose(file);
    return loaded;
}

std::unique_ptr<CDIB> LoadBmpFile(const std::string& path) {
    auto picture = std::make_unique<CDIB>();
    return LoadBmpFileInto(path, *picture) ? std::move(picture) : nullptr;
}

// The monitor background is required in all four states. The border is optional: with no picture
// or no placements for it the result is still true.
bool BuildFrameSkin(const MainFrameBackgrounds& backgrounds, FrameSkin& out) {
    RECT monitor{};
    if (!ReadRect("VIDEO_MONITOR", "VIDEO_MONITOR_BKG", &monitor, false)) return false;
    for (SkinState s : {kSkinNormal, kSkinUp, kSkinSelected, kSkinHighlighted}) {
        out.videoMonitor.states[s] = Cut(backgrounds.states[s], monitor);
        if (out.videoMonitor.states[s] == nullptr) return false;
    }
    std::string borderFile;
    std::unique_ptr<CDIB> loaded;
    // Without a "border.file" entry the border is cut from the normal background. An entry that is
    // there but does not load gives no such fallback: border becomes null and no piece is cut.
    const CDIB* border = backgrounds.states[kSkinNormal];
    if (ReadSkinFileName("MAINFRAME", "border.file", &borderFile)) {
        loaded = LoadBmpFile(BitmapsVariantPath(borderFile));
        border = loaded.get();
        if (border == nullptr) TraceLine("Frame skin: the border file \"%s\" does not load\n", borderFile.c_str());
    }
    if (border == nullptr) return true;
    for (int i = 0; i < kFrameBorderPieces; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "border.placement.%d", i);
        RECT r{};
        // A missing placement skips this piece only, so a border may have gaps and each piece must
        // be tested before use. Index 3 reads "border.placement.3".
        if (!ReadRect("MAINFRAME", key, &r, false)) continue;
        auto piece = std::make_unique<CDIB>();
        if (CopyBitmapRect(piece.get(), border, r.left, r.top, r.right, r.bottom)) out.border[i] = std::move(piece);
    }
    return true;
}

// Null means the row was dropped or not built. The pointer leads into this skin's map and must not
// outlive it.
const SkinElement* ArrangerSkin::Find(std::string_view key) const {
    const auto it = elements.find(key);
    return it != elements.end() ? &it->second : nullptr;
}

// Gives the keys in table order, including those a skin may drop, so Find can still return null
// for one of them.
std::vector<std::string> ArrangerElementKeys() {
    std::vector<std::string> keys;
    for (const ElementRow& row : kArrangerRows) keys.emplace_back(row.key);
    return keys;
}

// Number 0 has no suffix and the others have at least two digits: 3 gives "trackctrl.source_03",
// 12 gives "trackctrl.source_12".
std::string TrackControlSourceKey(int n) {
    if (n == 0) return "trackctrl.source";
    char key[32];
    std::snprintf(key, sizeof key, "trackctrl.source_%02d", n);
    return key;
}

// Works in two parts. The table's elements decide whether the build succeeds; the track control
// pictures after them are optional, and from there on the result is true whatever is missing.
bool BuildArrangerSkin(const MainFrameBackgrounds& backgrounds, ArrangerSkin& out) {
    for (const ElementRow& row : kArrangerRows)
        if (!CutRow(backgrounds, row, out)) return false;
    // Cleared before the source file is looked up, so a skin without one does not keep the
    // pictures of an earlier build.
    for (auto& entry : out.trackSources) entry.reset();
    std::string sourceName;
    if (!ReadSkinFileName("ARRANGER", "trackctrl.source.path", &sourceName)) return true;
    const std::unique_ptr<CDIB> source = LoadBmpFile(BitmapsVariantPath(sourceName));
    if (source == nullptr) return true;
    for (int n = 0; n < kTrackControlSourceCount; ++n) {
        const std::string base = TrackControlSourceKey(n);
        auto entry = std::make_unique<TrackControlSource>();
        RECT empty{}, full{};
        const bool hasEmpty = ReadRect("ARRANGER", (base + ".placement.empty").c_str(), &empty, false);
        const bool hasFull = ReadRect("ARRANGER", (base + ".placement.full").c_str(), &full, false);
        if (hasEmpty && !IsEmpty(empty)) {
            entry->empty = Cut(source.get(), empty);
            BuildPictureRegion(entry->empty.get(), entry->emptyRegion);
            // The cut piece is a picture of its own, so its placement starts at 0,0: a source
            // rectangle of 10,20,110,70 becomes 0,0,100,50.
            entry->emptyPlacement = RECT{0, 0, empty.right - empty.left, empty.bottom - empty.top};
            entry->templateName = base;
            char offset[kSkinText] = {};
            // The offset is optional; without the key trackOffset keeps its initial value.
            if (ReadSkinString("ARRANGER", (base + ".trackoffset").c_str(), offset) != 0)
                ParseRectText(offset, &entry->trackOffset);
        }
        if (hasFull && !IsEmpty(full)) entry->full = Cut(source.get(), full);
        // The "full" key decides whether the entry is kept. Without it the "empty" picture and
        // region made above go away with the entry; with an empty rectangle under it the entry is
        // kept and its full picture stays null.
        if (hasFull) out.trackSources[n] = std::move(entry);
    }
    return true;
}

// The steps build on each other. In a fresh struct, the drag picture is loaded only with complete
// geometry, its slide frame is read only with that picture, and the default transition picture is
// loaded only with that frame. Without the transition picture the result is false, so one missing
// geometry key fails the whole load, though what was loaded before stays in `out`.
bool LoadStoryboardSlideSkin(StoryboardSlideSkin& out) {
    const char* const section = "ARRANGEMENT_OBJECT";
    // The && chain stops at the first picture that does not load and leaves the later ones
    // untried. The failure does not end the function; it counts in the last return.
    bool slides = (out.slide = LoadSkinPicture("sb_slide", true)) != nullptr &&
                  (out.slideSelected = LoadSkinPicture("sb_slide_selected", true)) != nullptr &&
                  (out.slideMouse = LoadSkinPicture("sb_slide_mouse", true)) != nullptr;
    const bool stills = (out.still = LoadSkinPicture("sb_slide_still", false)) != nullptr &&
                        (out.stillSelected = LoadSkinPicture("sb_slide_still_selected", false)) != nullptr &&
                        (out.stillMouse = LoadSkinPicture("sb_slide_still_mouse", false)) != nullptr;
    if (!stills) {
        out.still.reset();
        out.stillMouse.reset();
    }
    out.slideSelectedMouse = LoadSkinPicture("sb_slide_selected_mouse", false);
    out.stillSelectedMouse = LoadSkinPicture("sb_slide_still_selected_mouse", false);
    if (slides) {
        // keys[i] fills *geometry[i], so the two arrays must keep the same order and length.
        RECT* const geometry[] = {&out.slideFrame, &out.audioButton, &out.rotateButton, &out.titleButton,
                                  &out.fxButton, &out.text, &out.time};
        const char* const keys[] = {"SLIDE_FRAME", "AUDIO_BTN", "ROTATE_BTN", "TITLE_BTN", "FX_BTN", "TEXT", "TIME"};
        // Set to true first because the loop runs on it; the first missing key turns it false and
        // ends the loop. If ROTATE_BTN is missing, SLIDE_FRAME has been read already, but
        // GetSlideFrameRect still answers false, so a half-read set is not handed out.
        out.hasGeometry = true;
        for (size_t i = 0; i < std::size(keys) && out.hasGeometry; ++i)
            out.hasGeometry = ReadRect(section, keys[i], geometry[i], false);
    }
    out.text2 = RECT{};
    RECT r{};
    if (ReadRect(section, "SLIDE_SPACING", &r, false)) {
        // The spacing is a single number, carried in the rectangle's first field.
        out.spacing = r.left;
        if (out.hasGeometry) out.dragDrop = LoadSkinPicture("sb_slide_dragdrop", true);
    }
    if (ReadRect(section, "DRAGDROP_OFFSET", &r, false)) {
        out.dragDropOffset = POINT{r.left, r.top};
        // The key's name ends with a blank.
        if (out.dragDrop != nullptr)
            out.hasDragDropSlideFrame = ReadRect(section, "DRAGDROP_SLIDE_FRAME ", &out.dragDropSlideFrame, false);
    }
    if (ReadRect(section, "SLIDE_SPACING", &r, false)) {
        out.spacing = r.left;
        if (out.hasDragDropSlideFrame) out.transitionDefault = LoadSkinPicture("sb_transition_default", true);
    }
    if (!ReadRect(section, "TRANSITION_OFFSET", &r, false)) return false;
    out.transitionOffset = POINT{r.left, r.top};
    if (out.transitionDefault == nullptr) return false;
    out.hasTransitionText = ReadRect(section, "TRANSITION_TEXT", &out.transitionText, false);
    return out.hasTransitionText && slides;
}

// A slide 120 wide with a spacing of 8 gives 128 with spacing and 120 without. With no slide
// picture the answer is 0, and the spacing is not added.
int GetSlideWidth(const StoryboardSlideSkin* skin, bool withSpacing) {
    if (skin == nullptr || skin->slide == nullptr) return 0;
    return skin->slide->GetWidth() + (withSpacing ? skin->spacing : 0);
}
int GetSlideHeight(const StoryboardSlideSkin* skin) {
    return skin != nullptr && skin->slide != nullptr ? skin->slide->GetHeight() : 0;
}
int GetSlideSpacing(const StoryboardSlideSkin* skin) { return skin != nullptr ? skin->spacing : 0; }
bool GetSlideFrameRect(const StoryboardSlideSkin* skin, RECT* out) {
    return skin != nullptr && skin->hasGeometry && CopyRect(skin->slideFrame, out);
}
bool GetSlideTextRect(const StoryboardSlideSkin* skin, RECT* out) {
    return skin != nullptr && skin->hasGeometry && CopyRect(skin->text, out);
}
// The loader sets text2 to zeros, which IsEmpty rejects, so a freshly loaded skin answers false
// here.
bool GetSlideTextRect2(const StoryboardSlideSkin* skin, RECT* out) {
    return skin != nullptr && !IsEmpty(skin->text2) && CopyRect(skin->text2, out);  // no key fills it
}
bool GetSlideTimeRect(const StoryboardSlideSkin* skin, RECT* out) {
    return skin != nullptr && skin->hasGeometry && CopyRect(skin->time, out);
}
// Tests its own flag and not hasGeometry, because this rectangle is read separately and can be
// missing while the others are there.
bool GetDragDropSlideFrameRect(const StoryboardSlideSkin* skin, RECT* out) {
    return skin != nullptr && skin->hasDragDropSlideFrame && CopyRect(skin->dragDropSlideFrame, out);
}
// The picture stays owned by the skin; the pointer is good only as long as the skin keeps it.
const CDIB* GetSlideDragDropBitmap(const StoryboardSlideSkin* skin) {
    return skin != nullptr ? skin->dragDrop.get() : nullptr;
}
int GetTransitionIconWidth(const StoryboardSlideSkin* skin) {
    return skin != nullptr && skin->transitionDefault != nullptr ? skin->transitionDefault->GetWidth() : 0;
}
// Whole-number division: a width of 33 gives 16, and a missing icon gives 0.
int GetTransitionIconHalfWidth(const StoryboardSlideSkin* skin) { return GetTransitionIconWidth(skin) / 2; }

// Looks in the cache first and loads on a miss. The prefix is not part of the comparison, so one
// cache should serve one prefix, or an icon loaded under another prefix is returned.
const CDIB* GetTransitionIcon(TransitionIconCache* cache, const char* name, const char* prefix,
                              const CDIB* fallback) {
    if (cache == nullptr || name == nullptr || prefix == nullptr) return nullptr;
    const std::string_view wanted(name);
    for (const TransitionIconCache::Entry& entry : cache->entries) {
        // Case is ignored and only the length of the wanted name is compared, so "wipe" also
        // matches a cached "Wipe_left"; the first match in insertion order counts.
        if (entry.name.size() < wanted.size() ||
            !plat::EqualsNoCase(std::string_view(entry.name).substr(0, wanted.size()), wanted))
            continue;
        if (entry.bitmap != nullptr) return entry.bitmap;
        break;
    }
    TransitionIconCache::Entry entry;
    // Room for the name after the prefix and the closing zero; "ar_transition_" has 14 characters,
    // which leaves kSkinPathSize - 15. The test keeps the unsigned subtraction from wrapping round
    // when the prefix is too long, and the room is then 0.
    const size_t room = std::strlen(prefix) < kSkinPathSize - 1 ? kSkinPathSize - 1 - std::strlen(prefix) : 0;
    entry.name = std::string(wanted.substr(0, room));
    const std::string picture = prefix + entry.name;
    const std::string content = GetContentPath("Bitmaps/Default/", 0);
    CDIB* raw = nullptr;
    LoadSkinBitmap(picture.c_str(), &raw, false, content.empty() ? nullptr : content.c_str());
    entry.own.reset(raw);
    // The fallback is only borrowed: own stays null, and the fallback picture must outlive the
    // cache. Storing it also means that a name without a picture of its own is not searched for
    // again on later calls.
    entry.bitmap = raw != nullptr ? raw : fallback;
    cache->entries.push_back(std::move(entry));
    // Read from the stored entry, since the local one has been moved from.
    return cache->entries.back().bitmap;
}

// Both pictures are tried before the result is formed, so the second may be there even when the
// first is missing.
bool LoadTransitionIcons(TransitionIcons& out) {
    out.arrangerDefault = LoadSkinPicture("ar_transition_default", true);
    out.arrangerSmall = LoadSkinPicture("ar_transition_small", true);
    return out.arrangerDefault != nullptr && out.arrangerSmall != nullptr;
}

// Chooses by exact size, without scaling. With a small picture of 16x16 and a default of 32x32, a
// 16x16 rectangle gets the small one whatever the name, 32x32 gets the named icon or else the
// default, and 24x24 gets null. The small size is tested first and wins if both are equal.
const CDIB* GetArrangerTransitionIcon(const TransitionIcons& icons, TransitionIconCache* cache, const char* name,
                                      const RECT* wanted) {
    if (wanted == nullptr || icons.arrangerDefault == nullptr || icons.arrangerSmall == nullptr) return nullptr;
    const int width = wanted->right - wanted->left;
    const int height = wanted->bottom - wanted->top;
    auto sized = [&](const CDIB& b) { return b.GetWidth() == width && b.GetHeight() == height; };
    if (sized(*icons.arrangerSmall)) return icons.arrangerSmall.get();
    if (sized(*icons.arrangerDefault))
        return GetTransitionIcon(cache, name, "ar_transition_", icons.arrangerDefault.get());
    return nullptr;
}

// Screen class 2 has its own section and the other classes share "STORYBOARD". The order of kKeys
// fixes the index of each piece in edges, so a new key has to keep the indexes its users rely on.
// A null source fails at the first cut.
bool LoadArrangerFrameEdges(const CDIB* source, int screenClass, ArrangerFrameEdges& out) {
    static const char* const kKeys[kArrangerFrameEdges] = {"LEFTTOPEDGE",    "RIGHTTOPEDGE", "RIGHTBOTTOMEDGE",
                                                           "LEFTBOTTOMEDGE", "TOPEDGE",      "RIGHTEDGE",
                                                           "BOTTOMEDGE",     "LEFTEDGE",     "TRACKS_BKG"};
    const char* section = screenClass == 2 ? "STORYBOARD_1280x1024" : "STORYBOARD";
    for (int i = 0; i < kArrangerFrameEdges; ++i) {
        RECT r{};
        if (!ReadRect(section, kKeys[i], &r, true)) return false;
        out.edges[i] = Cut(source, r);
        if (out.edges[i] == nullptr) return false;
    }
    return true;
}

// Changes the element only if its size differs from the wanted one, so a fitting element costs no
// file load. `wanted` gives the size alone; the place to cut comes from the key. An element of
// 20x20 with 30x20 wanted and a skin rectangle of 25x20 is cut to 25x20 and then resized to 30x20.
// When the file or the key is missing it keeps its old pixels.
void RecutSkinElement(CDIB* element, const RECT& wanted, const char* fileName, const char* section, const char* key,
                      const SkinPictureLoader& loader) {
    if (element == nullptr || !loader) return;
    const int width = wanted.right - wanted.left;
    const int height = wanted.bottom - wanted.top;
    if (element->GetWidth() == width && element->GetHeight() == height) return;
    const std::unique_ptr<CDIB> source = loader(fileName);
    if (source == nullptr) return;
    RECT r{};
    if (!ReadRect(section, key, &r, false)) return;
    if (CopyBitmapRect(element, source.get(), r.left, r.top, r.right, r.bottom)) element->Resize(width, height);
}

bool BuildVelocityColours(const CDIB* map, std::array<COLORREF, kVelocityColours>& out) {
    // The width and depth tests keep the loop inside one row: it reads three bytes for each of
    // kVelocityColours pixels.
    if (map != nullptr && map->GetWidth() >= kVelocityColours && map->GetBitCount() == 24 && map->Pixels() != nullptr) {
        const uint8_t* row = map->Pixels();  // the first stored row
        for (int i = 0; i < kVelocityColours; ++i) {
            const uint8_t* p = row + i * 3;
            // The pixel bytes are stored blue, green, red, while a COLORREF holds red in its
            // lowest byte: the bytes 0x10, 0x20, 0x30 become 0x102030.
            out[i] = static_cast<COLORREF>(p[2]) | static_cast<COLORREF>(p[1]) << 8 | static_cast<COLORREF>(p[0]) << 16;
        }
        return true;
    }
    // Without a usable map the table is still filled, with a ramp from blue towards red, so
    // callers can use it despite the false. Index 10 gives red 20 and blue 245. The blue part
    // needs kVelocityColours to be at most 256, or 255 - i turns negative.
    for (int i = 0; i < kVelocityColours; ++i)
        out[i] = static_cast<COLORREF>((2 * i) % 256) | static_cast<COLORREF>(255 - i) << 16;
    return false;
}

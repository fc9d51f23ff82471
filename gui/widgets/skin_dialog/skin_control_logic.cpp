/*
 * Works out what a skinned dialog needs to know apart from the drawing itself: which picture state
 * a control shows, where a point lies in another coordinate space, and how templates are sorted,
 * named and selected. Coordinate conversion goes through screen coordinates, so each space needs
 * just one step in and one step out. The path list stays sorted because AddPath inserts at the
 * place CompareTemplatePaths gives, and file titles supply both the order and the displayed names.
 */
#include "gui/widgets/skin_dialog/skin_control_logic.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/text/string_table.h"
#include "platform/desktop/controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace vidcraft::skin {

namespace {

constexpr const char* kNoTemplateFallback = "No active template";
constexpr long kNoTemplateString = 3905;
constexpr char kGroupMark[] = "___";

// The file name without folder and extension.
std::string FileTitle(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the last dot only, so "a.b.ext" becomes "a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

int CompareNoCase(const std::string& a, const std::string& b) {
    const int c = strcasecmp(a.c_str(), b.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

POINT Add(POINT p, POINT d) { return POINT{p.x + d.x, p.y + d.y}; }
POINT Sub(POINT p, POINT d) { return POINT{p.x - d.x, p.y - d.y}; }

}  // namespace

const char* SkinStateName(int state) {
    static const char* const kNames[] = {"back", "focus", "on", "on_focus", "disabled"};
    return state >= 0 && state <= 4 ? kNames[state] : "";
}

// Disabled overrides everything else. Only a button can be on, either checked or, with
// pressedIsOn, while it is pushed; hovering then picks the focus variant of on or back.
int GetSkinState(const SkinDrawState& s) {
    if (s.disabled) return kSkinDisabled;
    const bool on = s.isButton && (s.checked || (s.pressedIsOn && s.pushed));
    if (on) return s.hovered ? kSkinOnFocus : kSkinOn;
    return s.hovered ? kSkinFocus : kSkinBack;
}

int CopySkinName(const std::string& name, size_t size, char* buffer) {
    if (size == 0 || buffer == nullptr) return 1;
    const size_t n = std::min(size, name.size());
    std::memcpy(buffer, name.data(), n);
    std::memset(buffer + n, 0, size - n);
    return 1;
}

POINT ConvertPoint(const SkinGeometry& g, POINT p, int from, int to) {
    if (from == to) return p;
    POINT screen = p;
    switch (from) {
    case kSpaceDialogWindow: screen = Add(p, g.dialogWindow); break;
    case kSpaceDialogClient: screen = Add(p, g.dialogClient); break;
    // Without a control its two spaces count as screen coordinates, so the point passes unchanged.
    case kSpaceControlWindow: screen = g.hasControl ? Add(p, g.controlWindow) : p; break;
    case kSpaceControlClient: screen = g.hasControl ? Add(p, g.controlClient) : p; break;
    case kSpaceSkin: screen = Add(Sub(Sub(p, g.skinOrigin), g.shapeOffset), g.dialogClient); break;
    default: break;
    }
    switch (to) {
    case kSpaceDialogWindow: return Sub(screen, g.dialogWindow);
    case kSpaceDialogClient: return Sub(screen, g.dialogClient);
    case kSpaceControlWindow: return g.hasControl ? Sub(screen, g.controlWindow) : screen;
    case kSpaceControlClient: return g.hasControl ? Sub(screen, g.controlClient) : screen;
    // The exact reverse of the skin case above; change both together. With the client area at
    // (200,300), shape offset (5,5) and skin origin (100,50), screen point (210,320) becomes
    // (115,75).
    case kSpaceSkin: return Add(Add(Sub(screen, g.dialogClient), g.shapeOffset), g.skinOrigin);
    default: return screen;
    }
}

RECT ConvertRect(const SkinGeometry& g, const RECT& r, int from, int to) {
    const POINT a = ConvertPoint(g, POINT{r.left, r.top}, from, to);
    const POINT b = ConvertPoint(g, POINT{r.right, r.bottom}, from, to);
    return RECT{a.x, a.y, b.x, b.y};
}

POINT ParseShapeOffset(const std::string& value) {
    int dx = 0, dy = 0;
    // Both numbers are required: "3,-4" gives (3,-4), while "12" gives (0,0).
    if (std::sscanf(value.c_str(), "%d,%d", &dx, &dy) != 2) return POINT{0, 0};
    return POINT{dx, dy};
}

int CompareTemplatePaths(const std::string& a, const std::string& b) {
    // An empty path sorts before a filled one, and two empty paths are equal.
    if (a.empty() || b.empty()) return static_cast<int>(a.size()) - static_cast<int>(b.size());
    const std::string ta = FileTitle(a), tb = FileTitle(b);
    auto groupPart = [](const std::string& title) {
        // The group part runs from the mark to the end: "Intro___2" sorts by "___2". Titles
        // without a mark get a high substitute that puts them behind the usual numbers. The
        // comparison is by characters, so "___10" comes before "___2".
        const size_t mark = title.find(kGroupMark);
        return mark == std::string::npos ? std::string("___9999999") : title.substr(mark);
    };
    const int byGroup = CompareNoCase(groupPart(ta), groupPart(tb));
    return byGroup != 0 ? byGroup : CompareNoCase(ta, tb);
}

std::string TemplateDisplayName(const std::string& path) {
    if (path.empty()) {
        const char* text = FindProgramString(kNoTemplateString);
        return text != nullptr ? text : kNoTemplateFallback;
    }
    std::string title = FileTitle(path);
    const size_t mark = title.find(kGroupMark);
    if (mark != std::string::npos) title.erase(mark);
    return title;
}

void TemplatePathList::AddPath(const std::string& path) {
    // A path already listed in other letter case leaves the list as it is.
    for (const std::string& item : items_)
        if (CompareNoCase(item, path) == 0) return;
    size_t at = 0;
    while (at < items_.size() && CompareTemplatePaths(items_[at], path) <= 0) ++at;
    items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), path);
    // Keeps the same path selected: with index 2 selected, an insertion at 1 moves the selection
    // to 3. With nothing selected, -1 stays -1.
    if (selected_ >= static_cast<int>(at)) ++selected_;
}

void TemplatePathList::SelectPath(const std::string& path) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (CompareNoCase(items_[i], path) == 0) {
            selected_ = static_cast<int>(i);
            return;
        }
    }
    // An unknown path selects the first entry; -1 marks an empty list.
    selected_ = items_.empty() ? -1 : 0;
}

std::string TemplatePathList::GetSelectedPath() const {
    return selected_ >= 0 && static_cast<size_t>(selected_) < items_.size() ? items_[static_cast<size_t>(selected_)]
                                                                             : std::string();
}

std::string TemplatePathList::GetDisplayName(size_t index) const {
    // An index past the end becomes an empty path, which yields the text for no template.
    return TemplateDisplayName(index < items_.size() ? items_[index] : std::string());
}

void EnableIfChanged(HWND window, bool enable) {
    if (window == nullptr) return;
    // Compares first, so repeated updates with the same state do not touch the window.
    if ((IsWindowEnabled(window) != FALSE) != enable) EnableWindow(window, enable ? TRUE : FALSE);
}

void SetCheckIfChanged(HWND button, int check) {
    if (button == nullptr) return;
    if (SendMessage(button, BM_GETCHECK, 0, 0) != check) SendMessage(button, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

}  // namespace vidcraft::skin

#pragma once
// What the skinned controls of a skinned dialog compute, apart from their
// windows: which skin bitmap a control draws with, the skin name message,
// the coordinate spaces of the skinned dialog, the offset of a switchable
// layout group, the ordering and names of the template files of the
// template combo box, and the two calls that change a control's state only
// when it differs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace vidcraft::skin {

// Skin bitmaps: "back", "focus", "on", "on_focus", "disabled".
inline constexpr int kSkinBack = 0;
inline constexpr int kSkinFocus = 1;
inline constexpr int kSkinOn = 2;
inline constexpr int kSkinOnFocus = 3;
inline constexpr int kSkinDisabled = 4;
const char* SkinStateName(int state);

// Private messages of the skinned controls.
inline constexpr uint32_t kSkinNameMessage = 2259;     // wParam size, lParam buffer
inline constexpr uint32_t kSkinDrawItemMessage = 48171;
inline constexpr uint32_t kSkinNotifyParentMessage = 1905;
inline constexpr uint32_t kSkinEditAppliedMessage = 2258;

struct SkinDrawState {
    bool disabled = false;   // the draw item's disabled bit
    bool isButton = false;   // only buttons can be on
    bool checked = false;
    bool pushed = false;     // BST_PUSHED
    bool pressedIsOn = false;
    bool hovered = false;
};
// The bitmap a control draws with (0..4).
int GetSkinState(const SkinDrawState& s);

// The skin name message: copies at most `size` characters of the name,
// zero-filling the rest of the buffer, no terminator when the name fills it;
// nothing for a size of 0 or a null buffer. Always 1.
int CopySkinName(const std::string& name, size_t size, char* buffer);

// The coordinate spaces of the skinned dialog.
enum SkinSpace : int {
    kSpaceDialogWindow = 1,
    kSpaceDialogClient = 2,
    kSpaceControlWindow = 3,
    kSpaceControlClient = 4,
    kSpaceSkin = 5,
};
// Where the dialog and one control lie, in screen coordinates, and the
// origin of the skin's "dlg.dib" rectangle in the skin bitmap.
struct SkinGeometry {
    POINT dialogWindow{};
    POINT dialogClient{};
    bool hasControl = false;
    POINT controlWindow{};
    POINT controlClient{};
    POINT skinOrigin{};
    POINT shapeOffset{};  // the control's layout group offset
};
// A point from one space to another, through the screen.
POINT ConvertPoint(const SkinGeometry& g, POINT p, int from, int to);
RECT ConvertRect(const SkinGeometry& g, const RECT& r, int from, int to);

// A layout group's skin value "dx,dy"; (0, 0) when missing or malformed.
POINT ParseShapeOffset(const std::string& value);

// Template files ordered by the part of their name from the first "___"
// on (a name without one counts as "___9999999"), then by the whole name,
// case ignored; with an empty side, the difference of the lengths.
int CompareTemplatePaths(const std::string& a, const std::string& b);
// The file name without folder and extension, cut before the first "___";
// an empty path shows `noTemplate` ("No active template").
std::string TemplateDisplayName(const std::string& path);

// The template combo box's items: file paths, sorted, unique without regard to case.
class TemplatePathList {
public:
    // Inserts the path at its sorted place unless an equal one (any case) is listed.
    void AddPath(const std::string& path);
    // The first item equal to the path (any case), else item 0.
    void SelectPath(const std::string& path);
    std::string GetSelectedPath() const;
    std::string GetDisplayName(size_t index) const;
    const std::vector<std::string>& Items() const { return items_; }
    int Selected() const { return selected_; }

private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

// Enables or disables the window only when its state differs; nothing for null.
void EnableIfChanged(HWND window, bool enable);
// Sets the button's check only when it differs from its current one; nothing for null.
void SetCheckIfChanged(HWND button, int check);

}  // namespace vidcraft::skin

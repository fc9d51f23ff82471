#pragma once
// The key-frame dialog's own minimal skin: folder "Bitmaps/kfa" of the
// program's data folder with "kfa.ini" (section "kfa": the dialog's size,
// each control's rectangle by skin name as "<name>.rect" in the client area
// and "<name>.dib" in the pictures, tool-tip texts under "<name>.tt", and the
// skinned dialog's pictures and areas), the whole-dialog state JPEGs
// "kfa_back.jpg", "kfa_focus.jpg", "kfa_on.jpg", "kfa_on_focus.jpg" and
// "kfa_disabled.jpg" (a caption strip with a close box above the face, and
// every control's face in the state's colour; sliders take their thumb from
// "on"), wildcard colours and insets of the controls, the background bitmaps "dlg.dib" and "dlg.nc.dib", and "tree.dib"
// with the effect tree's four 18 x 15 pictures on magenta. Everything is
// drawn here by the generator; nothing is taken from elsewhere.

#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

namespace vidcraft::video::keyframes {

inline constexpr const char* kKfaSkinFolder = "Bitmaps/kfa";  // beside the other shipped pictures
inline constexpr const char* kKfaSkinFolderSpelled = "bitmaps\\kfa";  // as the dialog names it
inline constexpr uint32_t kKfaSkinFlags = 7;  // erase, size and client area from the skin
inline constexpr const char* kKfaSkinIni = "kfa.ini";
inline constexpr const char* kKfaSkinSection = "kfa";
inline constexpr int kKfaTreeImageWidth = 18;
inline constexpr int kKfaTreeImageHeight = 15;
// The colour of the controls' faces (0xRRGGBB) in each state picture.
inline constexpr uint32_t kKfaFaceBack = 0x9090C0u;
inline constexpr uint32_t kKfaFaceFocus = 0xE0E090u;
inline constexpr uint32_t kKfaFaceOn = 0x50B050u;
inline constexpr uint32_t kKfaFaceOnFocus = 0x90E090u;
inline constexpr uint32_t kKfaFaceDisabled = 0x787878u;

// The skin's folder below the program's data folder.
std::string KfaSkinPath();
// Writes the skin into `dataFolder`/Bitmaps/kfa (folders made); false when a
// file cannot be written.
bool WriteKfaSkin(const std::string& dataFolder);
// The dialog's size in pixels: the skin's "dlg.size", else the size of the
// dialog template (470 x 163 dialog units) at the standard font.
POINT KfaDialogSize();
// A text of the skin's section; empty when missing.
std::string KfaSkinString(const std::string& key);
// A control's rectangle "<name>.rect" in dialog client coordinates; empty when missing.
RECT KfaSkinRect(const std::string& name);

}  // namespace vidcraft::video::keyframes

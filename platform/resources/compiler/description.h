// The program's resource descriptions: a line-based text form of dialogs,
// dialog-init strings, strings, menus, accelerator tables, cursors,
// bitmaps and icons, compiled at build time into the binary forms the loaders read.
//
//   # a comment runs to the end of the line
//   define IDD_OPEN 100              names usable wherever a number goes (and
//                                    by the program's code, GenerateIdHeader)
//   string 5082 "Text in UTF-8\twith \"escapes\"\n"
//   cursor 600 hand                  a shape: arrow ibeam wait cross uparrow
//                                    sizenwse sizenesw sizewe sizens sizeall no
//                                    hand appstarting help
//   cursor 601 "pictures/drag.bmp" hotspot 3 1 transparent 255 0 255
//                                    a picture of up to 64 by 64 (a 24- or
//                                    32-bit .bmp) and its hot spot; see-through
//                                    as for icons
//   bitmap 700 "pictures/check.bmp"  a .bmp file, relative to the description
//   icon 800 "pictures/play.bmp" transparent 255 0 255
//                                    a .bmp file; see-through where it has the
//                                    colour given, or (without one) where a
//                                    32-bit file's alpha is 0
//   dialog 100 x y cx cy "Title"     dialog units
//     style WS_POPUP | WS_CAPTION | DS_MODALFRAME
//     exstyle WS_EX_TOOLWINDOW
//     font 8 "Tahoma"
//     item Button IDOK "OK" x y cx cy WS_TABSTOP | BS_DEFPUSHBUTTON
//     item Edit 1000 "" x y cx cy WS_TABSTOP | WS_EX_CLIENTEDGE
//     item "OwnClass" 1001 "" x y cx cy ~WS_VISIBLE
//     init 1001 combo "first" "second"   strings for a combo or list box
//   end
//   menu 200
//     popup "&File"
//       item 101 "&Open\tCtrl+O" [grayed] [checked]
//       separator
//       popup "Recent" ... end
//     end
//   end
//   accelerators 300
//     "O" 101 ctrl                   a letter or digit key, or a VK_ name
//     VK_F5 105 shift alt
//     191 106 ctrl noinvert          a virtual-key code (1..255); noinvert sets FNOINVERT
//   end
//
// Items are WS_CHILD | WS_VISIBLE unless their style removes a flag with "~";
// WS_EX_ names in a style go to the extended style; a dialog with a font
// gets DS_SETFONT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::res {

// Resource types as the loaders name them.
inline constexpr uint16_t kTypeCursor = 1;
inline constexpr uint16_t kTypeBitmap = 2;
inline constexpr uint16_t kTypeIcon = 3;
inline constexpr uint16_t kTypeMenu = 4;
inline constexpr uint16_t kTypeDialog = 5;
inline constexpr uint16_t kTypeString = 6;
inline constexpr uint16_t kTypeAccelerator = 9;
inline constexpr uint16_t kTypeDialogInit = 240;

struct CompiledResource {
    uint16_t type = 0;
    uint16_t id = 0;
    std::vector<uint8_t> data;
    int line = 0;  // where the description defines it
};

// Reads a file named by a description (bitmaps); false when it cannot.
using DescriptionFileReader =
    std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)>;

// Compiles one description. Errors read "file:line: message"; resources are
// only meaningful when there are none. Two resources of one type and id, in
// one file or across the files handed to GenerateSource, are an error.
struct CompileResult {
    std::vector<CompiledResource> resources;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, int64_t>> defines;  // its own, in the order they are defined
};
// `earlier` are the defines of the set's descriptions compiled before this
// one: usable here, and not to be defined again.
using Defines = std::vector<std::pair<std::string, int64_t>>;
CompileResult CompileDescription(std::string_view text, const std::string& file,
                                 const DescriptionFileReader& read, const Defines& earlier = {});

// The C++ source holding the resources and the defines' names as constant
// tables that enter the program's resource set `setName` when it starts; it
// also defines `vidcraft_resources_<setName>` for the linker to keep it.
std::string GenerateSource(const std::vector<CompiledResource>& resources,
                           const std::string& setName, const Defines& defines = {});

// A header naming the defines of a set's descriptions for the code that
// uses them: constants in namespace `<setName>_ids`.
std::string GenerateIdHeader(const std::vector<std::pair<std::string, int64_t>>& defines,
                             const std::string& setName);

}  // namespace plat::res

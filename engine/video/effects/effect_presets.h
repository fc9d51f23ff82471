#pragma once
// Effect preset folders and their menus: the folder of a kind of preset under
// the content folder, display names from "translation.ini" files, and the
// popup menu of the presets of a folder (sub-folders as sub-menus, a check
// mark on the current preset, optional filtering by a name pattern). The same
// walk counts the entries or finds the file behind an entry.
//
// Folders (below the content folder):
//   "mid"   the content folder itself
//   "syn"   "Synth/" (a file titled "VSTi" is left out)
//   "mfx"   "AudioEffects/"
//   other   "fx-preset/" + the caller's sub-folder; the sub-folder "Vocoder"
//           (any case) upper-cases the first letter of every entry
// A sub-folder is a relative path ('\' is read as '/'); one with a ".."
// component names no folder.

#include <cstdint>
#include <string>

#include "model/effects/upright_format_menu.h"

namespace vidcraft::video::effects {

// Option flags of the preset menus.
inline constexpr uint32_t kPresetMarkByPrefix = 0x1;      // the current name marks titles beginning with it
inline constexpr uint32_t kPresetShowOthers = 0x2;        // one pass: the titles the pattern does not match
inline constexpr uint32_t kPresetMatchingFirst = 0x4;     // two passes: matching titles, then the others
inline constexpr uint32_t kPresetOthersFirst = 0x8;       // two passes: the others, then the matching titles
inline constexpr uint32_t kPresetSeparatePasses = 0x10;   // a separator between the two passes
inline constexpr uint32_t kPresetDynamicMenu = 0x200;     // entry texts cut to 63 bytes
inline constexpr uint32_t kPresetRecurse = 0x400;         // with the recurse argument: sub-folders too

inline constexpr int32_t kFirstPresetCommand = 50000;
inline constexpr size_t kDynamicMenuTextBytes = 63;

// The content folder + "fx-preset/" + the sub-folder, ending with '/'; empty
// without a content folder or for a sub-folder with "..".
std::string GetPresetFolder(const std::string& subFolder);
// The folder of the presets of an extension (table above), ending with '/'.
std::string GetPresetFolderForExtension(const std::string& extension, const std::string& subFolder);

// The display name of a preset file (isFile) or preset folder: key "name" of
// the section named after the file title (or, for a folder, the default
// name) in the "translation.ini" beside it, else in "fx-preset/translation.ini"
// for paths below that folder. The default name when there is none, when the
// path is empty, or when it lies outside the program, content and user data
// folders.
std::string TranslatePresetName(const std::string& path, const std::string& defaultName, bool isFile);
// The display name of a preset file. A bare file name (or any name with
// forceFolder) is looked for in the sub-folder's preset folder. With no name
// at all: "None" (string 4702) with noneText, else "User defined" (2945).
std::string GetPresetDisplayName(const std::string& path, const std::string& subFolder, bool noneText,
                                 bool forceFolder);

// What the three walks over a preset folder share.
struct PresetWalk {
    // "[prefix]*[suffix].ext", "*text*.ext", or just "ext".
    std::string pattern;
    uint32_t flags = 0;  // kPreset...
    std::string subFolder;
    bool recurse = false;
};

// Fills the menu (created folders included) with one command per preset,
// ids from 50000 (+ startIndex when it is 0 or more). With a current name the
// entry whose title equals it is checked and the answer is its index + 1 (0
// when none was); otherwise the number of entries.
int32_t BuildPresetMenu(MenuModelItem& menu, const PresetWalk& walk, const std::string& currentName = std::string(),
                        int32_t startIndex = -1);
// The number of entries the menu would have.
int32_t CountPresetEntries(const PresetWalk& walk);
// The file title behind the entry of the index, prefixed by the sub-folders
// it lies in ("sub/title"), cut to maxBytes at a character boundary. False
// when there is no such entry.
bool FindPresetEntry(const PresetWalk& walk, int32_t index, std::string& title, size_t maxBytes = 259);

}  // namespace vidcraft::video::effects

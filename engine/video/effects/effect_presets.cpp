/*
 * Lists preset files from disk as a menu, counts them or finds one by number, and turns preset
 * paths into the names shown to the user. One recursive walker serves all three jobs and numbers
 * the listed files from 0 in the same order each time. So an item's command id minus the menu's
 * first id is the index to look up, as long as the walk settings and the folder contents have not
 * changed in between. Shown names come from a translation.ini near the file, with the bare file
 * title as the fallback.
 */
#include "engine/video/effects/effect_presets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/config/program_folders.h"
#include "core/text/text_helpers.h"
#include "platform/config/profile.h"
#include "platform/fs/folders.h"
#include "platform/text/utf8.h"

namespace vidcraft::video::effects {

namespace {

// Ids of the two fallback texts in GetPresetDisplayName; each is loaded together with an English
// default.
constexpr long kStringNone = 4702;
constexpr long kStringUserDefined = 2945;
constexpr size_t kNameBytes = 259;

// Compares byte by byte. The casts matter because tolower is undefined for negative char values,
// which bytes of 0x80 and above can be.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An empty folder stays empty, so "no folder" never turns into the root "/".
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The sub-folder as "a/b" (no leading or trailing '/'); false for one that
// climbs out with "..".
bool CleanSubFolder(const std::string& subFolder, std::string& out) {
    // On failure out may already hold the leading parts ("a/../b" leaves "a"), so callers have to
    // test the result before using it.
    out.clear();
    std::string part;
    // Ends one path part: empty parts and "." are dropped, so "/a//./b\" becomes "a/b".
    auto flush = [&]() {
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        part.clear();
        return true;
    };
    for (char c : subFolder) {
        if (c == '/' || c == '\\') {
            if (!flush()) return false;
        } else {
            part += c;
        }
    }
    // The last part has no separator after it, so it is flushed here.
    return flush();
}

std::string ContentFolder() { return WithSlash(GetContentPath("", 0)); }

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last extension goes: "a.b.c" gives "a.b", and ".x" gives an empty title.
std::string TitleOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Trailing slashes are dropped first, so a folder path yields the folder that contains it:
// "/p/sub/" gives "/p/", just as "/p/x" does. The result keeps its slash and a file name can be
// appended directly.
std::string ParentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when the normalised absolute path is the folder or lies below it
// (compared at a separator, so "/data/fx" is not inside "/data/f").
bool IsInside(const std::string& normalPath, const std::string& folder) {
    if (folder.empty()) return false;
    const std::string root = WithSlash(std::filesystem::path(folder).lexically_normal().string());
    // The slash added to the path makes the folder itself count as inside.
    return WithSlash(normalPath).compare(0, root.size(), root) == 0;
}

// The error code overload keeps a missing path from throwing; opening the file then shows whether
// it can really be read.
bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// The preset's title is the section and "name" the key. An empty result means there is no
// translation, and callers then use their own default.
std::string ReadName(const std::string& iniPath, const std::string& section) {
    char value[1024] = {};
    GetPrivateProfileStringA(section.c_str(), "name", "", value, sizeof value, iniPath.c_str());
    std::string text = value;
    text.resize(plat::Utf8CutPoint(text, kNameBytes));
    return text;
}

// The translation file that names the entry at the normalised absolute
// path: "translation.ini" beside it when readable, else the preset root's
// one for entries below the preset root; "" when none applies or the path
// lies outside the program, content and user data folders.
std::string TranslationFileOf(const std::string& normal) {
    if (!IsInside(normal, GetProgramFolder()) && !IsInside(normal, GetContentPath("", 0)) &&
        !IsInside(normal, GetUserDataPath("", 0)))
        return std::string();
    const std::string beside = ParentOf(normal) + "translation.ini";
    if (IsReadableFile(beside)) return beside;
    const std::string presetRoot = GetPresetFolder("");
    if (!presetRoot.empty() && IsInside(normal, presetRoot)) {
        const std::string shared = presetRoot + "translation.ini";
        if (IsReadableFile(shared)) return shared;
    }
    return std::string();
}

// Splits a pattern such as "pre*suf.ext" into its tests. "*mid*.ext" sets text to "mid",
// "*suf.ext" sets only the suffix, and "*.ext" sets no test at all. A pattern without a dot is
// taken as the extension alone.
struct NamePattern {
    std::string prefix;
    std::string text;
    std::string suffix;
    std::string extension;

    explicit NamePattern(const std::string& pattern) {
        const size_t dot = pattern.rfind('.');
        if (dot == std::string::npos) {
            extension = pattern;
            return;
        }
        extension = pattern.substr(dot + 1);
        const std::string head = pattern.substr(0, dot);
        const size_t last = head.rfind('*');
        // A head without a star, as in "name.ext", sets no test, so every title with that
        // extension is listed. This also returns for an empty head, which front() below must not
        // see.
        if (last == std::string::npos) return;
        if (head.front() == '*') {
            if (last > 0) text = head.substr(1, last - 1);
        } else {
            prefix = head.substr(0, last);
        }
        suffix = head.substr(last + 1);
    }

    bool Filters() const { return !prefix.empty() || !text.empty() || !suffix.empty(); }

    // Case matters here, unlike in the comparison of extensions.
    bool Matches(const std::string& title) const {
        if (!prefix.empty()) {
            if (title.compare(0, prefix.size(), prefix) != 0) return false;
        } else if (!text.empty() && title.find(text) == std::string::npos) {
            return false;
        }
        if (!suffix.empty()) {
            // Prefix and suffix must not share characters: "ab*ba" does not match "aba". The check
            // also keeps the subtraction below from wrapping.
            if (title.size() < prefix.size() + suffix.size()) return false;
            if (title.compare(title.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
        }
        return true;
    }
};

// Changes only an ASCII first byte; the lead byte of a longer UTF-8 character is left alone.
void UpperFirst(std::string& text) {
    if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80)
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// Only Find is tested in the walk. Menu and Count differ in whether a menu pointer is passed.
enum class WalkMode { Menu, Count, Find };

// Holds the numbering for one walk, so each instance is meant for a single Run. It keeps a
// reference to the PresetWalk, which has to outlive it.
class PresetWalker {
public:
    PresetWalker(const PresetWalk& walk, WalkMode mode) : walk_(walk), mode_(mode), pattern_(walk.pattern) {
        std::string sub;
        valid_ = CleanSubFolder(walk.subFolder, sub);
        vocoder_ = EqualNoCase(sub, "vocoder");
        synth_ = EqualNoCase(pattern_.extension, "syn");
        // Sub-folders are entered only when both the field and the flag ask for it.
        recurse_ = walk.recurse && (walk.flags & kPresetRecurse) != 0;
    }

    // Walks the folder of the extension (made when missing); the number of
    // entries.
    int32_t Run(MenuModelItem* menu) {
        if (!valid_) return 0;
        const std::string folder = GetPresetFolderForExtension(pattern_.extension, walk_.subFolder);
        if (folder.empty()) return 0;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) plat::CreateFolders(folder);
        return Walk(folder, std::string(), menu);
    }

    // Command id of the entry with index 0; later entries count up from it.
    int32_t firstId = kFirstPresetCommand;
    std::string current;
    // Index of the first entry that matches current, or -1. It is set only while a menu is being
    // filled.
    int32_t marked = -1;
    int32_t wanted = -1;
    bool hit = false;
    // Relative folder plus title without extension, such as "Warm/Soft"; valid only when hit is
    // true.
    std::string found;

private:
    struct FileEntry {
        std::string path;
        std::string title;
    };

    // Handles sub-folders first, then the files of this folder, and returns how many files were
    // counted. The number comes from index_, which runs on through all levels, so files in
    // sub-folders get lower numbers than those beside them.
    int32_t Walk(const std::string& folder, const std::string& relative, MenuModelItem* menu) {
        std::vector<plat::FolderEntry> entries;
        if (!plat::ListFolder(folder, entries)) return 0;
        // Sorting by name gives the same order in each mode; without it an index from the menu
        // could find another file.
        std::sort(entries.begin(), entries.end(),
                  [](const plat::FolderEntry& a, const plat::FolderEntry& b) { return a.name < b.name; });
        int32_t count = 0;
        if (recurse_) {
            for (const plat::FolderEntry& entry : entries) {
                // Linked folders are not followed: a link loop would never end.
                if (!entry.isFolder || entry.isSymlink || entry.name.empty() || entry.name[0] == '.') continue;
                const std::string sub = folder + entry.name + "/";
                MenuModelItem popup;
                const int32_t inner = Walk(sub, relative + entry.name + "/", menu != nullptr ? &popup : nullptr);
                if (hit) return count + inner;
                count += inner;
                // Folders without any listed file get no popup.
                if (menu != nullptr && inner > 0) {
                    // The path ends in a slash, so the translation file is looked up beside the
                    // sub-folder, not in it, with the folder name as section.
                    std::string name = TranslatePresetName(sub, entry.name, false);
                    if (name.empty()) name = entry.name;
                    menu->mmi_Items.push_back(MenuModelItem::Popup(MenuText(name), std::move(popup.mmi_Items)));
                }
            }
        }
        // One translation file names every file of the folder.
        translation_ = menu != nullptr && !entries.empty()
                           ? TranslationFileOf(std::filesystem::path(folder + "x").lexically_normal().string())
                           : std::string();
        std::vector<FileEntry> files;
        for (const plat::FolderEntry& entry : entries) {
            if (entry.isFolder) continue;
            const size_t dot = entry.name.rfind('.');
            if (dot == std::string::npos || !EqualNoCase(entry.name.substr(dot + 1), pattern_.extension)) continue;
            std::string title = entry.name.substr(0, dot);
            // Skipped in every mode, so it uses up no number.
            if (synth_ && title == "VSTi") continue;
            files.push_back(FileEntry{folder + entry.name, std::move(title)});
        }
        // Passes: which titles each shows (true: those the pattern matches).
        std::vector<bool> passes;
        // Without a test there are no passes, and all files are added in one go below.
        if (!pattern_.Filters()) {
            passes = {};
        } else if ((walk_.flags & kPresetMatchingFirst) != 0) {
            passes = {true, false};
        } else if ((walk_.flags & kPresetOthersFirst) != 0) {
            passes = {false, true};
        } else {
            // A single pass shows either the matching titles or, with kPresetShowOthers, only the
            // others.
            passes = {(walk_.flags & kPresetShowOthers) == 0};
        }
        if (passes.empty()) return count + AddFiles(files, nullptr, relative, menu);
        int32_t firstPass = 0;
        for (size_t pass = 0; pass < passes.size() && !hit; ++pass) {
            const bool wantMatching = passes[pass];
            // Remembers where this pass starts in the menu, since whether a separator belongs
            // there is known only after the pass has added something.
            const size_t separatorAt = menu != nullptr ? menu->mmi_Items.size() : 0;
            const int32_t added = AddFiles(files, &wantMatching, relative, menu);
            if (pass == 0) {
                // The separator goes in only when both passes added files, so it never stands at
                // the edge of the group.
                firstPass = added;
            } else if (menu != nullptr && added > 0 && firstPass > 0 && (walk_.flags & kPresetSeparatePasses) != 0) {
                InsertMenuItem(*menu, separatorAt, MenuModelItem::Separator());
            }
            count += added;
        }
        return count;
    }

    // Adds the files whose match result equals *wantMatching; null takes them all. Two passes with
    // opposite values therefore list each file exactly once.
    int32_t AddFiles(const std::vector<FileEntry>& files, const bool* wantMatching, const std::string& relative,
                     MenuModelItem* menu) {
        int32_t added = 0;
        for (const FileEntry& file : files) {
            if (wantMatching != nullptr && pattern_.Matches(file.title) != *wantMatching) continue;
            // Tested before index_ moves on, so wanted counts the files that pass the filter, from
            // 0.
            if (mode_ == WalkMode::Find && index_ == wanted) {
                found = relative + file.title;
                hit = true;
                return added + 1;
            }
            if (menu != nullptr) {
                std::string title = file.title;
                std::string name = translation_.empty() ? std::string() : ReadName(translation_, title);
                if (name.empty()) name = title;
                if (vocoder_) {
                    UpperFirst(title);
                    UpperFirst(name);
                }
                // A title ending in "__" asks for a separator above its item.
                if (title.size() >= 2 && title.compare(title.size() - 2, 2, "__") == 0)
                    menu->mmi_Items.push_back(MenuModelItem::Separator());
                uint32_t flags = 0;
                // Only the first match is checked. The comparison uses the file title, not the
                // translated name or the folder, so of two equal titles the one walked first wins.
                if (marked < 0 && IsCurrent(file.title)) {
                    marked = index_;
                    flags |= MENU_ITEM_CHECKED;
                }
                menu->mmi_Items.push_back(
                    MenuModelItem::Command(firstId + index_, MenuText(name.empty() ? title : name), flags));
            }
            ++index_;
            ++added;
        }
        return added;
    }

    bool IsCurrent(const std::string& title) const {
        if (current.empty()) return false;
        // A current name of one character is still compared in full, even with the prefix flag.
        if ((walk_.flags & kPresetMarkByPrefix) != 0 && current.size() > 1)
            return title.compare(0, current.size(), current) == 0;
        return title == current;
    }

    std::string MenuText(std::string text) const {
        if ((walk_.flags & kPresetDynamicMenu) != 0) text.resize(plat::Utf8CutPoint(text, kDynamicMenuTextBytes));
        return text;
    }

    const PresetWalk& walk_;
    WalkMode mode_;
    NamePattern pattern_;
    bool valid_ = false;
    bool vocoder_ = false;
    bool synth_ = false;
    bool recurse_ = false;
    int32_t index_ = 0;
    // Translation file of the folder whose files are being added. Walk sets it after the
    // recursion, because the inner calls overwrite it.
    std::string translation_;
};

}  // namespace

// Returns "" for a sub-folder with ".." or without a content folder; otherwise the path ends in a
// slash.
std::string GetPresetFolder(const std::string& subFolder) {
    std::string sub;
    if (!CleanSubFolder(subFolder, sub)) return std::string();
    const std::string content = ContentFolder();
    if (content.empty()) return std::string();
    return WithSlash(content + "fx-preset/" + sub);
}

// The sub-folder counts only for extensions that have no fixed folder here.
std::string GetPresetFolderForExtension(const std::string& extension, const std::string& subFolder) {
    const std::string content = ContentFolder();
    if (content.empty()) return std::string();
    if (EqualNoCase(extension, "mid")) return content;
    if (EqualNoCase(extension, "syn")) return content + "Synth/";
    if (EqualNoCase(extension, "mfx")) return content + "AudioEffects/";
    return GetPresetFolder(subFolder);
}

std::string TranslatePresetName(const std::string& path, const std::string& defaultName, bool isFile) {
    if (path.empty() || path.front() != '/') return defaultName;
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    const std::string ini = TranslationFileOf(normal);
    if (ini.empty()) return defaultName;
    // A file is looked up by its title, a folder by the default name.
    const std::string name = ReadName(ini, isFile ? TitleOf(FileNameOf(normal)) : defaultName);
    return name.empty() ? defaultName : name;
}

std::string GetPresetDisplayName(const std::string& path, const std::string& subFolder, bool noneText,
                                 bool forceFolder) {
    std::string answer;
    const std::string name = FileNameOf(path);
    const std::string title = TitleOf(name);
    if (!path.empty() && !title.empty()) {
        std::string where = path;
        // Only the file name of the given path is kept here; its own folders are replaced by the
        // preset folder. If that folder is empty, where is empty too and the plain title is the
        // answer.
        if (forceFolder || path.front() != '/') {
            const std::string folder = GetPresetFolder(subFolder);
            where = folder.empty() ? std::string() : folder + name;
        }
        answer = TranslatePresetName(where, title, true);
    }
    if (answer.empty())
        answer = noneText ? LoadStringTempOr(kStringNone, "None") : LoadStringTempOr(kStringUserDefined, "User");
    return answer;
}

// With a current name the result is the marked entry's index plus 1, or 0 when none matched;
// without one it is the number of entries. The index leaves out startIndex: with startIndex 10 and
// the third entry marked, its id is kFirstPresetCommand + 12 but the result is 3.
int32_t BuildPresetMenu(MenuModelItem& menu, const PresetWalk& walk, const std::string& currentName,
                        int32_t startIndex) {
    PresetWalker walker(walk, WalkMode::Menu);
    if (startIndex >= 0) walker.firstId = kFirstPresetCommand + startIndex;
    walker.current = currentName;
    const int32_t count = walker.Run(&menu);
    if (!currentName.empty()) return walker.marked + 1;
    return count;
}

int32_t CountPresetEntries(const PresetWalk& walk) {
    PresetWalker walker(walk, WalkMode::Count);
    return walker.Run(nullptr);
}

// The index is counted from 0 within this walk, so a caller that built the menu with a startIndex
// has to subtract it. On failure title is left empty.
bool FindPresetEntry(const PresetWalk& walk, int32_t index, std::string& title, size_t maxBytes) {
    title.clear();
    if (index < 0) return false;
    PresetWalker walker(walk, WalkMode::Find);
    walker.wanted = index;
    walker.Run(nullptr);
    if (!walker.hit) return false;
    title = walker.found.substr(0, plat::Utf8CutPoint(walker.found, maxBytes));
    return true;
}

}  // namespace vidcraft::video::effects

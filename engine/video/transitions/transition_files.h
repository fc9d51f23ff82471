#pragma once
// Transition files: where they are looked for, the program-wide lists of
// alpha videos, 3D transitions, 3D series and external plug-ins (grouped by
// category, a category being a subfolder), the listings of plug-in files and
// transition templates, display names from "translation.ini" and the values
// of description files.
//
// Every listing is sorted by name without regard to case, so that the menu
// index space does not depend on the file system's order, and never follows
// symbolic links. User-interface thread only; the lists have no lock.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/config/ini_document.h"

// The folders, each with its closing '/'; empty for none.
struct TransitionFolders {
    std::string slide;            // templates, fallback plug-ins, and categories in subfolders
    std::string seriesRoot;       // further categories and the 3D series folders
    std::string standardPlugins;  // "Plugins/standard/" of the content folder
    std::string commonPlugins;    // "Tovek/Common/VfxPlugins/" under the XDG data folder
};

// The program's folders: the slide folder setting, the content folder and
// the XDG data folder. The series root is the content folder's "3DSeries/".
TransitionFolders ProgramTransitionFolders();
// Installs folders for the lists and listings (null: the program's again);
// the lists are emptied so that the next use fills them from there.
void SetTransitionFolders(const TransitionFolders* folders);
const TransitionFolders& CurrentTransitionFolders();

// A folder path that the transitions look into: 2 to 259 characters.
bool IsUsableTransitionFolder(const std::string& folder);

// One listed file.
struct TransitionFileEntry {
    std::string path;          // folder + name
    int32_t category = 0;      // number of its category
    std::string categoryName;  // empty for the files of the slide folder itself
    int32_t number = 0;        // position within its Fill call
    std::string name;          // file name with extension
};

class CTransitionFilesList {
public:
    virtual ~CTransitionFilesList() = default;
    // Fills once; true when any fill found files (also when filled before).
    bool Refresh();
    // Empties and fills again.
    bool Reload();
    // Appends the files of the folder that match the class's patterns.
    virtual bool Fill(const std::string& folder, const std::string& categoryName, int32_t category);

    const std::vector<TransitionFileEntry>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }
    const TransitionFileEntry* At(int32_t index) const;
    // Position of the entry whose path equals the path without regard to case; -1 none.
    int32_t IndexOfPath(const std::string& path) const;
    void Clear();

    // Categories in list order: (number, name) of the first entry of each run.
    std::vector<std::pair<int32_t, std::string>> Categories() const;

protected:
    // Extensions with their dot, lower case, in the order they are searched.
    virtual std::vector<std::string> Patterns() const = 0;

private:
    std::vector<TransitionFileEntry> entries_;
    bool filled_ = false;
};

class CAlphaFilesList : public CTransitionFilesList {
protected:
    std::vector<std::string> Patterns() const override { return {".avi", ".qzv"}; }
};
class C3DTransFilesList : public CTransitionFilesList {
protected:
    std::vector<std::string> Patterns() const override { return {".m3d", ".t3d"}; }
};
class C3DSeriesFilesList : public CTransitionFilesList {
protected:
    std::vector<std::string> Patterns() const override { return {".s3d"}; }
};
class CExternPluginTransFilesList : public CTransitionFilesList {
protected:
    std::vector<std::string> Patterns() const override { return {".vxx"}; }
};

// The four program-wide lists.
CAlphaFilesList& AlphaFilesList();
C3DTransFilesList& ThreeDFilesList();
C3DSeriesFilesList& SeriesFilesList();
CExternPluginTransFilesList& ExternPluginFilesList();
// Refresh of all four (each fills once).
void RefreshTransitionLists();
void ReloadAlphaList();

// Regular files of a folder whose extension is one of `extensions` (lower
// case with dot; empty: every file), sorted by name without regard to case.
// Links and folders are left out. Empty for a missing folder.
std::vector<std::string> ListTransitionFolder(const std::string& folder, const std::vector<std::string>& extensions);

// The standard plug-in folder, or the slide folder when that is no folder.
std::string GetStandardPluginFolder();
// The standard folder plus the name, or the slide folder plus the name when
// the file is not in the standard folder.
std::string MakeStandardPluginPath(const std::string& name);
// The ".vfx" files (names) of the standard folder, or of the slide folder
// when the standard folder holds none; *folder receives the folder listed.
std::vector<std::string> ListVfxFiles(std::string* folder = nullptr);
// The transition templates (".TRP" names) of the slide folder.
std::vector<std::string> ListTemplateFiles();
int32_t CountVfxFiles();
int32_t CountTemplateFiles();

// The "translation.ini" files of folders, each read once while the cache
// lives (a menu build names many files of one folder).
class TranslationFiles {
public:
    // The parsed file of the folder, null when it has none.
    const plat::IniDocument* For(const std::string& folder);

private:
    std::map<std::string, std::optional<plat::IniDocument>> files_;
};

// The display name of a file (or of a folder when isFolder) from the
// "translation.ini" beside it: key "name" of the section named after the
// file title (or the folder). Nothing when there is none. Without a cache
// the file is read for this call.
std::optional<std::string> GetTranslatedName(const std::string& path, bool isFolder,
                                             const std::string& description = std::string(),
                                             TranslationFiles* cache = nullptr);
// Removes every "- " (hyphen and blank).
std::string RemoveDashBlanks(std::string text);
// File title: the name without folder and extension, with the characters
// that are not allowed in file names removed.
std::string CleanFileTitle(const std::string& path);
bool HasExtensionNoCase(const std::string& path, const char* extension);
bool EqualNoCase(const std::string& a, const std::string& b);

// Description files: key = value lines. Defaults 3000 and 2000 ms; a value
// longer than 259 characters gives an empty preview file.
int32_t ReadDefaultLength(const std::string& path);
int32_t ReadStaticLength(const std::string& path);
int32_t DefaultLengthInSamples(const std::string& path, int32_t rate);
std::string GetPreviewFile(const std::string& descriptionPath);

// ".T3D" and ".M3D" files of a folder.
int32_t Count3DFiles(const std::string& folder);

// The message of a 3D transition error code; the string id shown.
long Show3DTransitionError(int code);

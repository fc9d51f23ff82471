#pragma once
// The program's recent-file list: movie projects only (".MVP"), kept in the
// section "Recent File List" of the program's settings file as "File1",
// "File2", ..., shown in the File menu without number prefixes.
//
// The entries come from a file the user may edit: an entry is taken only
// when it names an existing file that is not a folder, ends in ".MVP" (any
// case), fits a path (at most 259 bytes) and holds no control characters;
// an entry the list holds already is not taken twice. A refused entry is
// left out whole, never cut to something else.

#include <string>
#include <vector>

#include "app/views/view_menus.h"
#include "platform/afx/recent_files.h"

class CProgramIniAppServices;

inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr int kRecentFileMaxDisplay = 64;
inline constexpr size_t kRecentFileMaxPath = 259;

class CQZCRecentFileList : public CRecentFileList {
public:
    // `size` is cut to 0..16; `store` (null: the program's settings file) outlives the list.
    explicit CQZCRecentFileList(int size, CProgramIniAppServices* store = nullptr);

    // The entries File1 .. File<size> that pass, from the top without gaps.
    void ReadList() override;
    // The section is written anew: the entries that still pass, numbered from 1.
    void WriteList() override;
    // With the first command's item in the menu: the entries replace the
    // recent items (ampersands doubled, no numbers). With the recent items in
    // a sub-menu of it: an empty list takes that sub-menu out. Either way a
    // list that shows nothing leaves no two separators in a row.
    void UpdateMenu(CCmdUI* cmdUI) override;
    // Only movie projects enter (null, other kinds and refused paths are ignored).
    void Add(const char* path) override;

    // Whether a path may be an entry (see above).
    static bool IsAcceptableEntry(const std::string& path);
    // The menu item text the list found in place of its entries, once seen.
    const CString& OriginalItemText() const { return originalText_; }

private:
    CProgramIniAppServices& Store() const;
    CProgramIniAppServices* store_;
    CString originalText_;
};

// Runs of separators in a menu become one: RemoveDoubleSeparators (app/views/view_menus.h).

// The application's list: made and read when `size` is not 0 (and replacing
// any list the application had); without an application nothing is made.
CQZCRecentFileList* CreateRecentFileList(int size, CProgramIniAppServices* store = nullptr);
// The application's list, or null.
CQZCRecentFileList* GetRecentFileList();
// Adds to the application's list when there is one and the path is a movie project.
void AddToRecentFileList(const std::string& path);
// Appends the names of the list in list order (nothing without array or list).
void GetRecentFileNames(std::vector<std::string>* names);

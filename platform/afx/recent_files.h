// The recent-file list: the most recently used paths first, at most `size`,
// kept in the application's profile as entries "File1", "File2", ... (the
// entry format) of a section, shown in a menu from the first command id on.
#pragma once

#include <vector>

#include "platform/afx/cmd_target.h"
#include "platform/afx/text.h"

class CRecentFileList {
public:
    CRecentFileList(UINT firstId, const char* section, const char* entryFormat, int size, int maxDisplayLength = 64);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(names_.size()); }
    // Entry `index`, empty for an index outside the list or an empty entry.
    CString operator[](int index) const;
    // Puts `path` first (moving it up when it is there already); the last
    // entry drops off a full list. An empty path is ignored.
    virtual void Add(const char* path);
    virtual void Remove(int index);
    // From and to the application's profile (nothing without an application).
    virtual void ReadList();
    virtual void WriteList();
    // The entry as a menu shows it: relative to `currentFolder` when inside
    // it, with middle folders replaced by "..." to fit the display length
    // (the file name always stays). False for an empty entry.
    virtual bool GetDisplayName(CString& out, int index, const char* currentFolder = nullptr) const;
    // Replaces the menu item of the first command with one item per entry
    // ("&1 name", ...); with no entries the first command stays, greyed.
    virtual void UpdateMenu(CCmdUI* cmdUI);

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

protected:
    std::vector<CString> names_;  // `size` slots, empty ones at the end
};

/*
 * Keeps a fixed number of path slots, newest first, and carries them between the application's
 * profile and a menu. The slot count is settled in the constructor; Add rotates the slots and
 * Remove appends an empty one for the one it erases, so the count never changes. Slot i belongs to
 * profile entry i + 1 and to menu command m_nStart + i, and a command handler can therefore turn
 * its id back into an index.
 */
#include "platform/afx/recent_files.h"

#include "platform/afx/app.h"

// The slot count is held within 0 to 16; with 0 slots Add does nothing.
CRecentFileList::CRecentFileList(UINT firstId, const char* section, const char* entryFormat, int size,
                                 int maxDisplayLength)
    : m_nStart(firstId),
      m_strSectionName(section),
      m_strEntryFormat(entryFormat),
      m_nMaxDisplayLength(maxDisplayLength),
      names_(static_cast<size_t>(std::clamp(size, 0, 16))) {}

CString CRecentFileList::operator[](int index) const {
    return index >= 0 && index < GetSize() ? names_[static_cast<size_t>(index)] : CString();
}

void CRecentFileList::Add(const char* path) {
    if (!path || !*path || names_.empty()) return;
    auto it = std::find(names_.begin(), names_.end(), CString(path));
    if (it == names_.end()) it = names_.end() - 1;  // the last one drops off
    // Moves one slot to the front and shifts those before it down. With {a, b, c}, adding b gives
    // {b, a, c}; adding d rotates c to the front, where d overwrites it: {d, a, b}.
    std::rotate(names_.begin(), it, it + 1);
    names_.front() = path;
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetSize()) return;
    names_.erase(names_.begin() + index);
    names_.emplace_back();
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        names_[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString& name = names_[static_cast<size_t>(i)];
        app->WriteProfileString(m_strSectionName, entry, name.IsEmpty() ? nullptr : name.GetString());
    }
}

bool CRecentFileList::GetDisplayName(CString& out, int index, const char* currentFolder) const {
    out = (*this)[index];
    if (out.IsEmpty()) return false;
    const CString folder(currentFolder ? currentFolder : "");
    if (!folder.IsEmpty() && out.GetLength() > folder.GetLength() && out.Left(folder.GetLength()) == folder) {
        out = out.Mid(folder.GetLength());
        out.TrimLeft("/\\");
    }
    if (out.GetLength() <= m_nMaxDisplayLength) return true;
    // The first folder, "...", and as many of the last pieces as fit; at
    // worst the file name alone.
    std::vector<CString> pieces;
    int at = 0;
    // sep counts from `at`, since the search runs over the rest of the text. "ab/cd/e" moves `at`
    // through 0, 3 and 6. A leading separator gives an empty first piece, so the shortened path
    // still starts with one.
    for (int sep = out.FindOneOf("/\\"); sep >= 0; sep = out.Mid(at).FindOneOf("/\\")) {
        pieces.push_back(out.Mid(at, sep));
        at += sep + 1;
    }
    pieces.push_back(out.Mid(at));
    const char sepChar = out.Find('\\') >= 0 && out.Find('/') < 0 ? '\\' : '/';
    // Starts with all but one of the pieces after the first and drops one more each time: a/b/c/d
    // is tried as a/.../c/d, then a/.../d. With two pieces or fewer the loop does not run.
    for (size_t keep = pieces.size() > 2 ? pieces.size() - 2 : 0; keep >= 1; --keep) {
        CString candidate = pieces.front() + CString(sepChar) + "...";
        for (size_t i = pieces.size() - keep; i < pieces.size(); ++i) candidate += CString(sepChar) + pieces[i];
        if (candidate.GetLength() <= m_nMaxDisplayLength) {
            out = candidate;
            return true;
        }
    }
    out = pieces.back();
    return true;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
    if (!cmdUI || !cmdUI->m_hMenu) return;
    // Items of an earlier update go first, found by command id, so repeated updates do not pile
    // up.
    for (int i = 0; i < GetSize(); ++i) ::DeleteMenu(cmdUI->m_hMenu, m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    int shown = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        if (!GetDisplayName(name, i)) continue;
        // A menu takes a single & as the mark of an access key; doubled, it is shown as itself.
        name.Replace("&", "&&");
        CString text;
        // The number follows the items shown while the command id follows the slot, so an empty
        // slot leaves no gap in the numbering.
        text.Format("&%d %s", shown + 1, name.GetString());
        ::InsertMenu(cmdUI->m_hMenu, cmdUI->m_nIndex + static_cast<UINT>(shown), MF_BYPOSITION | MF_STRING,
                     m_nStart + static_cast<UINT>(i), text);
        ++shown;
    }
    if (!shown) {
        ::InsertMenu(cmdUI->m_hMenu, cmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart,
                     "Recent File");
    }
    cmdUI->m_bEnableChanged = true;
}

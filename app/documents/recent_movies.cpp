/*
 * Keeps the recently used movies in the profile store and shows them in a menu. IsAcceptableEntry
 * guards reading, adding and writing alike, so a movie whose file has been deleted or moved drops
 * out at the next read or write. CreateRecentFileList must have run before the free functions at
 * the end have any effect, since they work on the list held by the application object.
 */
#include "app/documents/recent_movies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include "app/shell/application_profile.h"
#include "platform/afx/app.h"

namespace {

// stat follows symbolic links, so a link to a file counts, while a folder or a dangling link does
// not.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasMovieProjectExtension(const std::string& path) {
    // The length test keeps the pointer inside the text. For "a.mvp", 5 characters long, the
    // comparison starts at index 1 and ignores case.
    return path.size() >= 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".MVP") == 0;
}

std::string EntryKey(int number) { return "File" + std::to_string(number); }

// The position of the item with command `id` in `menu`, or -1.
int FindCommand(HMENU menu, UINT id) {
    // The count is -1 for an invalid menu; the loop then does not run and the result is -1.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (::GetMenuItemID(menu, i) == id) return i;
    return -1;
}

}  // namespace

CQZCRecentFileList::CQZCRecentFileList(int size, CProgramIniAppServices* store)
    : CRecentFileList(ID_FILE_MRU_FILE1, kRecentFileSection, "File%d", size, kRecentFileMaxDisplay), store_(store) {}

CProgramIniAppServices& CQZCRecentFileList::Store() const { return store_ ? *store_ : ApplicationProfile(); }

bool CQZCRecentFileList::IsAcceptableEntry(const std::string& path) {
    if (path.empty() || path.size() > kRecentFileMaxPath) return false;
    // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 names, are not
    // mistaken for control characters.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    return HasMovieProjectExtension(path) && IsRegularFile(path);
}

// Accepted entries are packed to the front. If File1 is missing on disk, File2 is good and File3
// repeats File2, then names_[0] holds File2's path and the rest stay empty. The index taken cannot
// pass the end, as it grows at most once per key.
void CQZCRecentFileList::ReadList() {
    for (CString& name : names_) name.Empty();
    size_t taken = 0;
    for (int i = 1; i <= GetSize(); ++i) {
        const std::string path = Store().GetIniText(kRecentFileSection, EntryKey(i), "");
        if (!IsAcceptableEntry(path)) continue;
        bool twice = false;
        for (size_t k = 0; k < taken; ++k) twice = twice || names_[k] == path.c_str();
        if (!twice) names_[taken++] = path.c_str();
    }
}

void CQZCRecentFileList::WriteList() {
    CProgramIniAppServices& store = Store();
    // The section is emptied first; otherwise a list that shrank from five entries to three would
    // leave the old File4 and File5 behind.
    store.DeleteIniSection(kRecentFileSection);
    int number = 0;
    for (const CString& name : names_) {
        const std::string path = name.GetString();
        if (!IsAcceptableEntry(path)) continue;
        // The number rises only for written entries, so the keys have no gaps.
        store.WriteIniText(kRecentFileSection, EntryKey(++number), path, nullptr);
    }
}

void CQZCRecentFileList::Add(const char* path) {
    if (!path || !IsAcceptableEntry(path)) return;
    CRecentFileList::Add(path);
}

void CQZCRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
    if (!cmdUI || !cmdUI->m_hMenu) return;
    HMENU menu = cmdUI->m_hMenu;
    const int first = FindCommand(menu, m_nStart);
    if (first < 0) {
        // The recent items in a sub-menu: without a first entry it goes.
        const int count = ::GetMenuItemCount(menu);
        // Only the first sub-menu holding the recent items is handled. Leaving the loop there
        // matters, since deleting an item shifts the positions after it.
        for (int i = 0; i < count; ++i) {
            HMENU sub = ::GetSubMenu(menu, i);
            if (!sub || FindCommand(sub, m_nStart) < 0) continue;
            if ((*this)[0].IsEmpty()) {
                ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
                RemoveDoubleSeparators(menu);
            }
            break;
        }
        return;
    }
    // The placeholder's text is read before the deletion below, and only while none is stored, so
    // a file name does not replace it on later updates.
    if (originalText_.IsEmpty()) {
        char text[256] = {};
        ::GetMenuString(menu, static_cast<UINT>(first), text, sizeof text, MF_BYPOSITION);
        originalText_ = text;
    }
    for (int i = 0; i < GetSize(); ++i) ::DeleteMenu(menu, m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    char folder[4096] = {};
    const char* current = ::getcwd(folder, sizeof folder) ? folder : nullptr;
    UINT at = cmdUI->m_nIndex;
    // The command id follows the list index, not the menu position: if entry 1 is skipped, entries
    // 0 and 2 stand next to each other but keep m_nStart and m_nStart + 2, so a click still opens
    // the right file.
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        if (!GetDisplayName(name, i, current)) continue;
        // A single ampersand would mark a shortcut letter; "a&b.mvp" becomes "a&&b.mvp" and is
        // drawn with one.
        name.Replace("&", "&&");
        ::InsertMenu(menu, at++, MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i), name);
    }
    // With nothing inserted, the separators around the removed items may now touch.
    if (at == cmdUI->m_nIndex) RemoveDoubleSeparators(menu);
    cmdUI->m_bEnableChanged = true;
}

CQZCRecentFileList* CreateRecentFileList(int size, CProgramIniAppServices* store) {
    CWinApp* app = AfxGetApp();
    if (!app || size <= 0) return nullptr;
    auto* list = new CQZCRecentFileList(size, store);
    list->ReadList();
    // The application's previous list is freed here, so pointers obtained earlier from
    // GetRecentFileList become invalid. The new list belongs to the application.
    delete app->m_pRecentFileList;
    app->m_pRecentFileList = list;
    return list;
}

CQZCRecentFileList* GetRecentFileList() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CQZCRecentFileList*>(app->m_pRecentFileList) : nullptr;
}

void AddToRecentFileList(const std::string& path) {
    if (CQZCRecentFileList* list = GetRecentFileList(); list && HasMovieProjectExtension(path)) list->Add(path.c_str());
}

void GetRecentFileNames(std::vector<std::string>* names) {
    CQZCRecentFileList* list = GetRecentFileList();
    // Names are appended to what the vector already holds; without a list it stays unchanged.
    if (!names || !list) return;
    for (int i = 0; i < list->GetSize(); ++i)
        if (!(*list)[i].IsEmpty()) names->emplace_back((*list)[i].GetString());
}

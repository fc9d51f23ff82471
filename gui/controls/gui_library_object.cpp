/*
 * Brings up and tears down the resources the controls share, among them the bitmap list, the timer
 * object, the ini reader cache and the string table. All functions work on one static record whose
 * `alive` flag makes a second start return false and a second shutdown do nothing. Release
 * callbacks can be registered at any time and wait for the shutdown of a running library.
 */
#include "gui/controls/gui_library_object.h"

#include <memory>
#include <vector>

#include "gui/controls/base/dib_list.h"
#include "gui/controls/base/gui_utils.h"
#include "gui/controls/base/library_switches.h"
#include "gui/controls/base/timer_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/symbols/style_names.h"
#include "gui/text/bitmap_font.h"

namespace {

struct LibraryObject {
    std::unique_ptr<CQZ_DIBList> bitmaps;
    std::unique_ptr<CQZTimerObject> timer;
    std::vector<std::function<void()>> releases;
    bool alive = false;
};

LibraryObject& Library() {
    static LibraryObject library;
    return library;
}

}  // namespace

bool InitGuiLibraryObject() {
    LibraryObject& library = Library();
    if (library.alive) return false;
    library.alive = true;
    if (!HasIniReaderCache()) {
        CreateIniReaderCache();
        SetIniReaderCacheBudget(0x80000);
    }
    if (GetStringAndIntTable() == nullptr) CreateStringAndIntTable();
    if (!library.bitmaps) library.bitmaps = std::make_unique<CQZ_DIBList>();
    CaptureButtonFaceColor();
    if (!library.timer) {
        // The constructor throws when another timer object exists; startup still succeeds, and
        // GetTimerObject() then returns null.
        try {
            library.timer = std::make_unique<CQZTimerObject>();
        } catch (const CQZTextException&) {
            // Another timer object exists: the library then runs without one.
        }
    }
    return true;
}

void ShutdownGuiLibraryObject() {
    LibraryObject& library = Library();
    if (!library.alive) return;
    // Last registered runs first, before the shared resources go, so a callback can still use
    // them. Each is removed before its call, so one that registers another is handled too.
    while (!library.releases.empty()) {
        std::function<void()> release = std::move(library.releases.back());
        library.releases.pop_back();
        if (release) release();
    }
    library.bitmaps.reset();
    ClearBitmapFontCache();
    DestroyStringAndIntTable();
    DestroyIniReaderCache();
    library.timer.reset();
    ResetLibrarySwitches();
    library.alive = false;
}

bool IsGuiLibraryObjectAlive() { return Library().alive; }

void RegisterGuiLibraryRelease(std::function<void()> release) {
    Library().releases.push_back(std::move(release));
}

CQZ_DIBList* GetDIBList() { return Library().bitmaps.get(); }
CQZTimerObject* GetTimerObject() { return Library().timer.get(); }

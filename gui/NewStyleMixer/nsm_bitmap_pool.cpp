/*
 * Finds bitmaps by name in a pool's linked list and, on a miss, loads them from the first
 * search-path folder that holds the file, so later requests for that name get the same record.
 * NsmPoolInit must run first: until then the pool's head is null, and finding, creating and
 * freeing all return early. Device bitmaps made for grabbed or composed areas join the same list
 * and are filled through a temporary memory context.
 */
#include "gui/NewStyleMixer/nsm_bitmap_pool.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/records/file_access.h"
#include "platform/fs/special_folders.h"
#include "platform/text/nocase.h"

namespace {

// Longest name a record holds; longer names are not found, never cut.
constexpr size_t kNameLimit = kNsmNameBytes - 1;

// Relies on node being the first member of NsmBitmap, so both share one address.
NsmBitmap* FromNode(ListNode* node) { return reinterpret_cast<NsmBitmap*>(node); }

// The character after the prefix must be a slash: with data folder /a/data, /a/data/x counts and
// /a/database does not. Expects forward slashes, which NsmFindCandidate has put in.
bool InsideProgramData(const std::string& folder) {
    const std::string data = plat::ProgramDataFolder();
    if (data.empty()) return false;
    return folder.size() >= data.size() && folder.compare(0, data.size(), data) == 0 &&
           (folder.size() == data.size() || folder[data.size()] == '/');
}

// The program's own data is named in mixed case: inside its folders a file
// missing under its exact name is matched without case.
std::string MatchWithoutCase(const std::string& folder, const std::string& name) {
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string found = entry.path().filename().string();
        if (plat::EqualsNoCase(found, name)) return folder + found;
    }
    return {};
}

}  // namespace

// The pool must not be copied or moved afterwards, since head would still point at the old
// object's list.
void NsmPoolInit(NsmBitmapPool* pool, const char* searchPath) {
    if (pool == nullptr) return;
    NsmAssertUiThread();
    pool->head = &pool->list;
    ListInitLocked(&pool->list, &pool->count, kListLockGlobal);
    pool->searchPath = searchPath != nullptr ? searchPath : "";
}

// With a null pool the record is freed without being unlinked, so that form suits only records
// that are in no list.
void NsmBitmapDelete(NsmBitmapPool* pool, NsmBitmap* bitmap) {
    if (bitmap == nullptr) return;
    NsmBitmapClear(bitmap);
    if (pool != nullptr) ListRemove(&bitmap->node, &pool->count, kListLockGlobal);
    delete bitmap;
}

// Takes the first node afresh on each turn because the delete frees it; stepping on with ListNext
// would read freed memory.
void NsmPoolFreeAll(NsmBitmapPool* pool) {
    if (pool == nullptr || pool->head == nullptr) return;
    NsmAssertUiThread();
    while (ListNode* node = ListFirst(&pool->list)) NsmBitmapDelete(pool, FromNode(node));
}

// For the path "a;;b\c" and the name x.bmp it tries a/x.bmp, then b/c/x.bmp.
std::string NsmFindCandidate(const std::string& searchPath, const char* name) {
    if (name == nullptr || *name == '\0' || std::strlen(name) > kNameLimit) return {};
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(';', start);
        if (end == std::string::npos) end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        // Advanced before the continue statements below, or an empty folder would loop forever.
        start = end + 1;
        if (folder.empty()) continue;
        for (char& c : folder)
            if (c == '\\') c = '/';
        if (folder.back() != '/') folder += '/';
        const std::string candidate = folder + name;
        if (candidate.size() >= PATH_MAX) continue;  // too long for the system: not there
        if (FileExists(candidate.c_str())) return candidate;
        // The caseless match comes before the next folder is tried, so folder order outranks exact
        // spelling.
        if (InsideProgramData(folder)) {
            std::string matched = MatchWithoutCase(folder, name);
            if (!matched.empty()) return matched;
        }
    }
    return {};
}

// userWord is stored only in a new record; one already in the pool keeps the word it has.
NsmBitmap* NsmPoolFind(NsmBitmapPool* pool, const char* name, int32_t userWord) {
    if (pool == nullptr || pool->head == nullptr || name == nullptr) return nullptr;
    NsmAssertUiThread();
    for (ListNode* node = ListFirst(&pool->list); node != nullptr; node = ListNext(node)) {
        if (std::strcmp(FromNode(node)->name, name) == 0) return FromNode(node);
    }
    const std::string candidate = NsmFindCandidate(pool->searchPath, name);
    if (candidate.empty()) return nullptr;
    NsmBitmap* bitmap = NsmBitmapNew();
    if (bitmap == nullptr) return nullptr;
    bitmap->userWord = userWord;
    ListAddTail(&pool->list, &bitmap->node, &pool->count, kListLockGlobal);
    // The name fits with its terminator because NsmFindCandidate finds nothing for names above 259
    // bytes.
    std::memcpy(bitmap->name, name, std::strlen(name) + 1);
    // Kept under its name even when loading fails: no second attempt.
    NsmBitmapLoadFile(bitmap, candidate.c_str());
    return bitmap;
}

// Starts with an empty search path, so NsmSharedFind can load files only after searchPath has been
// set.
NsmBitmapPool* NsmSharedPool() {
    static NsmBitmapPool* shared = [] {
        auto* pool = new NsmBitmapPool();
        NsmPoolInit(pool, nullptr);
        return pool;
    }();
    return shared;
}

NsmBitmap* NsmSharedFind(const char* name, int32_t userWord) { return NsmPoolFind(NsmSharedPool(), name, userWord); }

NsmBitmap* NsmNewDeviceBitmap(NsmBitmapPool* pool, HDC dc, int width, int height) {
    if (pool == nullptr || pool->head == nullptr || dc == nullptr || width <= 0 || height <= 0) return nullptr;
    NsmBitmap* bitmap = NsmBitmapNew();
    if (bitmap == nullptr) return nullptr;
    bitmap->device = CreateCompatibleBitmap(dc, width, height);
    // The record is not linked yet, so a plain delete is enough.
    if (bitmap->device == nullptr) {
        delete bitmap;
        return nullptr;
    }
    bitmap->kind = NSM_DEVICE;
    bitmap->width = width;
    bitmap->height = height;
    ListAddTail(&pool->list, &bitmap->node, &pool->count, kListLockGlobal);
    return bitmap;
}

namespace {

// Runs `draw` with a memory context holding the bitmap's device bitmap.
template <typename Draw>
void WithMemoryDc(NsmBitmap* bitmap, HDC dc, Draw draw) {
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    HGDIOBJ old = SelectObject(memory, bitmap->device);
    draw(memory);
    // The bitmap must leave the context before the context goes, as GDI lets a bitmap be selected
    // into only one at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

}  // namespace

// A bitmap passed in is reused at its existing size; only a null one is created to fit the
// rectangle.
NsmBitmap* NsmGrabArea(NsmBitmapPool* pool, HDC dc, const RECT* rect, NsmBitmap* bitmap) {
    if (dc == nullptr || rect == nullptr) return bitmap;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (bitmap == nullptr) bitmap = NsmNewDeviceBitmap(pool, dc, w, h);
    if (bitmap == nullptr || bitmap->device == nullptr) return bitmap;
    // Device contexts here have no window origin: the area is read at its
    // zoomed place as it is.
    WithMemoryDc(bitmap, dc, [&](HDC memory) {
        BitBlt(memory, 0, 0, w, h, dc, static_cast<int>(rect->left * NsmZoomX), static_cast<int>(rect->top * NsmZoomY),
               SRCCOPY);
    });
    bitmap->kind = NSM_DEVICE;
    return bitmap;
}

// The rectangle serves twice: as the size of a new bitmap and as the part of base to copy. The
// overlay comes second so that it lies on top.
NsmBitmap* NsmComposeBitmap(NsmBitmapPool* pool, HDC dc, const RECT* rect, NsmBitmap* bitmap, NsmBitmap* base,
                            NsmBitmap* overlay) {
    if (dc == nullptr || rect == nullptr) return bitmap;
    if (bitmap == nullptr) bitmap = NsmNewDeviceBitmap(pool, dc, rect->right - rect->left, rect->bottom - rect->top);
    if (bitmap == nullptr || bitmap->device == nullptr || base == nullptr) return bitmap;
    WithMemoryDc(bitmap, dc, [&](HDC memory) {
        NsmDrawPart(base, memory, 0, 0, rect, 0);
        if (overlay != nullptr) NsmDraw(overlay, memory, 0, 0, nullptr, 0);
    });
    bitmap->kind = NSM_DEVICE;
    return bitmap;
}

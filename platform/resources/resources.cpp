/*
 * Finds compiled resources by type and number and turns their bytes into strings, menus, cursors,
 * dialogs and accelerator tables. AddResourceSet enters each set's constant tables in one shared
 * registry; the loaders then reach them through Find, which walks the sets in entry order under
 * the registry's lock and hands back a pointer into those tables, not a copy. Accelerator tables
 * and picture cursors are kept in stores of their own, each with its own lock. A set must be
 * entered before its contents can be found, and entering the first one also connects these lookups
 * to the drawing and desktop layers.
 */
#include "platform/resources/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/desktop/tooltips.h"
#include "platform/gdi/gdi.h"
#include "platform/text/utf8.h"
#include "platform/ui/message_queue.h"

namespace {

// Borrows the entry and name tables, so both must live as long as the registry; only the set's
// name is copied.
struct Set {
    std::string name;
    const plat::res::ResourceEntry* entries;
    size_t count;
    const plat::res::ResourceName* names;
    size_t nameCount;
};

struct Registry {
    std::mutex lock;  // guards sets (sets are added while the program starts, read later)
    // Held by pointer because a module handle is the address of its Set: growth of the vector
    // moves the pointers, while the Sets stay put and handles already given out remain valid.
    std::vector<std::unique_ptr<Set>> sets;
};

Registry& TheRegistry() {
    static Registry* r = new Registry;  // used by static initialisers; never destroyed
    return *r;
}

// Handles are compared with the addresses of registered sets and not dereferenced, so an unknown
// handle simply matches nothing.
HINSTANCE HandleOf(const Set* s) { return reinterpret_cast<HINSTANCE>(const_cast<Set*>(s)); }

// A number from MAKEINTRESOURCE or a "#123" string; 0 for anything else.
WORD NumberOf(const char* name) {
    const auto v = reinterpret_cast<uintptr_t>(name);
    // MAKEINTRESOURCE stores the number in the pointer itself, so a value up to 0xFFFF must be
    // caught here, before name[0] would read from it as an address.
    if (v && v <= 0xFFFF) return static_cast<WORD>(v);
    if (!v || name[0] != '#') return 0;
    unsigned long n = 0;
    for (const char* p = name + 1; *p; ++p) {
        // The limit is tested after each digit, so n cannot overflow on a long string: "#70000"
        // reaches 7000, then 70000, and answers 0. "#0" and a bare "#" answer 0 as well, which
        // callers take as no number.
        if (*p < '0' || *p > '9' || (n = n * 10 + static_cast<unsigned long>(*p - '0')) > 0xFFFF)
            return 0;
    }
    return static_cast<WORD>(n);
}

// A null module searches all sets and the first match wins. The result outlives the lock because
// it points into a set's table, not into the registry. The last error is written only on a miss.
const plat::res::ResourceEntry* Find(HINSTANCE module, WORD type, WORD id) {
    Registry& r = TheRegistry();
    std::lock_guard lk(r.lock);
    bool moduleKnown = module == nullptr, typeSeen = false;
    for (const auto& s : r.sets) {
        if (module && HandleOf(s.get()) != module) continue;
        moduleKnown = true;
        for (size_t i = 0; i < s->count; ++i) {
            const plat::res::ResourceEntry& e = s->entries[i];
            if (e.type != type) continue;
            typeSeen = true;
            if (e.id == id) return &e;
        }
    }
    // The most basic failure is reported first: no such module, then no resource of that type in
    // the sets searched, then a known type without this id.
    plat::SetLastError(!moduleKnown ? ERROR_INVALID_HANDLE
                       : typeSeen   ? ERROR_RESOURCE_NAME_NOT_FOUND
                                    : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

const plat::res::ResourceEntry* FindNamed(HINSTANCE module, const char* name, WORD type) {
    const WORD id = NumberOf(name);
    if (!id) {
        plat::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return Find(module, type, id);
}

// A picture cursor resource (no shape; width, height and hot spot; then the
// pixels) gets one handle, made when it is first loaded.
HCURSOR PictureCursorOf(const plat::res::ResourceEntry& e) {
    static std::mutex lock;
    static auto* made = new std::map<const plat::res::ResourceEntry*, HCURSOR>;
    // Held through the creation too, so two threads loading the same resource cannot each make a
    // handle.
    std::lock_guard lk(lock);
    if (auto it = made->find(&e); it != made->end()) return it->second;
    auto word = [&](size_t i) { return static_cast<int>(e.data[2 * i] | (e.data[2 * i + 1] << 8)); };
    // The header is five little-endian 16-bit words, ten bytes; word 0, the shape, is zero for a
    // picture and is not used here.
    if (e.size < 10) return nullptr;
    plat::ui::CursorPicture picture{word(1), word(2), word(3), word(4), {}};
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // The size must match exactly, which keeps the loop below inside the data: a 2 by 2 picture
    // needs 10 + 4 * 4 = 26 bytes.
    if (e.size != 10 + 4 * count) return nullptr;
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = e.data + 10 + 4 * i;
        // The first byte becomes the lowest, so 00 00 FF FF reads as 0xFFFF0000. The last byte is
        // widened to unsigned first, as shifting it by 24 as an int could reach the sign bit.
        picture.pixels[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
    }
    HCURSOR cursor = plat::ui::CreatePictureCursor(std::move(picture));
    // Only a success is remembered; after a failure the next load tries again.
    if (cursor) (*made)[&e] = cursor;
    return cursor;
}

// Tool tips' texts given as string numbers.
std::string StringText(HINSTANCE module, UINT id) {
    char text[1024];
    const int n = LoadString(module, id, text, sizeof text);
    // LoadString answers 0 on failure, which gives an empty string here; longer texts are cut to
    // at most 1023 bytes.
    return std::string(text, static_cast<size_t>(n > 0 ? n : 0));
}

// The drawing layer's finders of bitmap (2) and icon (3) resources.
template <WORD type>
bool FindData(HINSTANCE module, const char* name, std::vector<uint8_t>& data) {
    const plat::res::ResourceEntry* e = FindNamed(module, name, type);
    if (!e) return false;
    data.assign(e->data, e->data + e->size);
    return true;
}

// Accelerator tables by handle. Each keeps its entries in order and, for the
// lookup of a key, the positions of the entries of each (kind, key) pair in
// that order, so the first matching entry is found without a walk of all.
struct AcceleratorTable {
    std::vector<ACCEL> entries;
    std::unordered_map<uint32_t, std::vector<uint32_t>> byKey;
};
// Bit 16 keeps the two kinds of entry apart where their numbers coincide: VK_F5 is 0x74 and
// becomes 0x10074, while the character 't', also 0x74, stays 0x74.
uint32_t LookupKey(bool virtualKey, WORD key) { return (virtualKey ? 0x10000u : 0u) | key; }

struct Accelerators {
    std::mutex lock;
    // Shared, so that a translation under way keeps its table alive when the handle is destroyed
    // meanwhile.
    std::map<uintptr_t, std::shared_ptr<const AcceleratorTable>> byHandle;
    // Only ever counts up, so a destroyed table's handle is not given to a later table.
    uintptr_t next = 0x30000;
};
Accelerators& TheAccelerators() {
    static Accelerators* a = new Accelerators;
    return *a;
}


// Leaves source.dialog null when the dialog is missing, with the last error set by the lookup;
// callers test that field.
plat::desktop::DialogSource DialogSourceOf(HINSTANCE module, const char* name) {
    plat::desktop::DialogSource source;
    const plat::res::ResourceEntry* e = FindNamed(module, name, 5);
    if (!e) return source;
    source.dialog = reinterpret_cast<const DLGTEMPLATE*>(e->data);
    source.size = e->size;
    // The search for init data overwrites the last error when it finds none, so the value is saved
    // first and put back afterwards.
    const DWORD error = plat::GetLastError();
    if (const plat::res::ResourceEntry* init = Find(module, 240, e->id)) {
        source.init = init->data;
        source.initSize = init->size;
    }
    plat::SetLastError(error);  // a dialog without init data is no fault
    return source;
}

}  // namespace

namespace plat::res {

HINSTANCE AddResourceSet(const char* name, const ResourceEntry* entries, size_t count,
                         const ResourceName* names, size_t nameCount) {
    static std::once_flag finder;
    // Runs once however many sets are entered, and before the first set is registered, so the
    // other layers can find a set's resources as soon as it is in.
    std::call_once(finder, [] {
        plat::gdi::SetBitmapResourceFinder(FindData<2>);
        plat::gdi::SetIconResourceFinder(FindData<3>);
        plat::desktop::SetStringResourceLoader(StringText);
    });
    Registry& r = TheRegistry();
    std::lock_guard lk(r.lock);
    r.sets.push_back(
        std::make_unique<Set>(Set{name ? name : "", entries, count, names, nameCount}));
    return HandleOf(r.sets.back().get());
}

HINSTANCE ResourceModule(const char* name) {
    Registry& r = TheRegistry();
    std::lock_guard lk(r.lock);
    // With two sets of one name, the one entered first is answered; a null name matches none, not
    // even a set entered without a name.
    for (const auto& s : r.sets)
        if (name && s->name == name) return HandleOf(s.get());
    return nullptr;
}

size_t ResourceNames(HINSTANCE module, const ResourceName** names) {
    Registry& r = TheRegistry();
    std::lock_guard lk(r.lock);
    for (const auto& s : r.sets) {
        // A null module is not a wildcard here: it matches no set and ends in
        // ERROR_INVALID_HANDLE. A set that defines no names also answers 0, but leaves the last
        // error alone.
        if (HandleOf(s.get()) != module) continue;
        if (names) *names = s->names;
        return s->nameCount;
    }
    plat::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

bool FindResourceName(HINSTANCE module, const char* name, int64_t* value) {
    Registry& r = TheRegistry();
    std::lock_guard lk(r.lock);
    for (const auto& s : r.sets) {
        if (module && HandleOf(s.get()) != module) continue;
        // A null name skips the loop and so counts as not found; an unknown module ends in the
        // same error. A null value pointer just asks whether the name exists.
        for (size_t i = 0; name && i < s->nameCount; ++i) {
            if (std::strcmp(s->names[i].name, name) != 0) continue;
            if (value) *value = s->names[i].value;
            return true;
        }
    }
    plat::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
}

std::vector<ResourceClash> FindResourceClashes() {
    Registry& r = TheRegistry();
    std::lock_guard lk(r.lock);
    std::map<std::pair<uint16_t, uint16_t>, std::vector<const Set*>> owners;
    for (const auto& s : r.sets) {
        for (size_t i = 0; i < s->count; ++i) {
            std::vector<const Set*>& sets = owners[{s->entries[i].type, s->entries[i].id}];
            // Sets are walked one after another, so comparing with the last owner is enough to
            // list a set once even if it holds the same type and id twice.
            if (sets.empty() || sets.back() != s.get()) sets.push_back(s.get());
        }
    }
    std::vector<ResourceClash> clashes;
    // The map's key order gives the result its order by type, then id. If sets A and B both hold
    // dialog 100, the entry is type 5, id 100, with A before B when A was entered first.
    for (const auto& [key, sets] : owners) {
        if (sets.size() < 2) continue;
        ResourceClash& clash = clashes.emplace_back(ResourceClash{key.first, key.second, {}});
        for (const Set* s : sets) clash.sets.push_back(s->name);
    }
    return clashes;
}

WORD CursorShape(HCURSOR cursor) { return plat::ui::CursorShapeOf(cursor); }

}  // namespace plat::res

HRSRC FindResource(HINSTANCE module, const char* name, const char* type) {
    const WORD t = NumberOf(type);
    if (!t) {
        plat::SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // The handle is the address of the ResourceEntry itself, which LoadResource and SizeofResource
    // cast back. Nothing is allocated, so there is nothing to release.
    return reinterpret_cast<HRSRC>(
        const_cast<plat::res::ResourceEntry*>(FindNamed(module, name, t)));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    if (!resource) {
        plat::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const auto* e = reinterpret_cast<const plat::res::ResourceEntry*>(resource);
    // The data is handed out in place; the const is cast away only to fit the handle type, and
    // callers must not write through it.
    return reinterpret_cast<HGLOBAL>(const_cast<unsigned char*>(e->data));
}

void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    if (!resource) {
        plat::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(reinterpret_cast<const plat::res::ResourceEntry*>(resource)->size);
}

int LoadString(HINSTANCE module, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Set before the lookup so that a missing string leaves an empty buffer, not old contents.
    buffer[0] = 0;
    const plat::res::ResourceEntry* e =
        id <= 0xFFFF ? Find(module, 6, static_cast<WORD>(id)) : nullptr;
    if (!e) {
        if (id > 0xFFFF) plat::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One byte is kept back for the NUL. With a buffer of 4, "ab" followed by a two-byte character
    // has room for 3 bytes, so only "ab" is copied and 2 is answered.
    const size_t n = plat::Utf8CutPoint({reinterpret_cast<const char*>(e->data), e->size},
                                        static_cast<size_t>(size - 1));
    std::memcpy(buffer, e->data, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

HMENU LoadMenu(HINSTANCE module, const char* name) {
    const plat::res::ResourceEntry* e = FindNamed(module, name, 4);
    return e ? plat::desktop::MenuFromTemplate(e->data, e->size) : nullptr;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto table = std::make_shared<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    for (uint32_t i = 0; i < table->entries.size(); ++i) {
        const ACCEL& e = table->entries[i];
        // Positions are added in ascending order, which is what lets TranslateAccelerator honour
        // table order within one key.
        table->byKey[LookupKey(e.fVirt & FVIRTKEY, e.key)].push_back(i);
    }
    Accelerators& a = TheAccelerators();
    std::lock_guard lk(a.lock);
    const uintptr_t h = a.next++;
    a.byHandle[h] = std::move(table);
    return reinterpret_cast<HACCEL>(h);
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
    Accelerators& a = TheAccelerators();
    std::lock_guard lk(a.lock);
    auto it = a.byHandle.find(reinterpret_cast<uintptr_t>(table));
    if (it == a.byHandle.end()) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::vector<ACCEL>& all = it->second->entries;
    if (!entries) return static_cast<int>(all.size());
    // A count of 10 on a table of 3 copies 3, and a negative count copies none.
    const int n = std::clamp(count, 0, static_cast<int>(all.size()));
    std::copy(all.begin(), all.begin() + n, entries);
    return n;
}

HACCEL LoadAccelerators(HINSTANCE module, const char* name) {
    const plat::res::ResourceEntry* e = FindNamed(module, name, 9);
    if (!e) return nullptr;
    // Entries of four WORDs: flags (0x80 on the last), key, command, padding.
    std::vector<ACCEL> table;
    // Reads whole 8-byte entries only and stops at the one flagged as last. The bytes 89 00 4F 00
    // 65 00 00 00 give flags 0x09 (FVIRTKEY and FCONTROL), key 'O' and command 101, and end the
    // table.
    for (size_t at = 0; at + 8 <= e->size; at += 8) {
        const unsigned char* p = e->data + at;
        table.push_back(ACCEL{static_cast<BYTE>(p[0] & 0x7F), static_cast<WORD>(p[2] | (p[3] << 8)),
                              static_cast<WORD>(p[4] | (p[5] << 8))});
        if (p[0] & 0x80)
            return CreateAcceleratorTable(table.data(), static_cast<int>(table.size()));
    }
    // Reached when no entry carries the end flag, as with empty or truncated data; the entries
    // read so far are dropped.
    plat::SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    Accelerators& a = TheAccelerators();
    std::lock_guard lk(a.lock);
    if (a.byHandle.erase(reinterpret_cast<uintptr_t>(table))) return TRUE;
    plat::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!msg || !IsWindow(hwnd)) {
        plat::SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT message = msg->message;
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (!keyDown && message != WM_CHAR && message != WM_SYSCHAR) return 0;
    // Keeps the cast to WORD below from folding a larger value onto some other key.
    if (msg->wParam > 0xFFFF) return 0;
    std::shared_ptr<const AcceleratorTable> t;
    {
        // The lock covers only the lookup. The messages sent below run the window's own code,
        // which may create or destroy tables, and the mutex cannot be taken twice by one thread.
        Accelerators& a = TheAccelerators();
        std::lock_guard lk(a.lock);
        auto it = a.byHandle.find(reinterpret_cast<uintptr_t>(table));
        if (it == a.byHandle.end()) {
            plat::SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        t = it->second;
    }
    const auto found = t->byKey.find(LookupKey(keyDown, static_cast<WORD>(msg->wParam)));
    if (found == t->byKey.end()) return 0;
    const auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    // Built from the same bits as fVirt so the two compare directly: an entry for Ctrl+O asks for
    // 0x08, which matches Ctrl alone, while Ctrl with Shift gives 0x0C and passes on to the next
    // entry.
    const BYTE state =
        static_cast<BYTE>((held(VK_SHIFT) ? FSHIFT : 0) | (held(VK_CONTROL) ? FCONTROL : 0) |
                          (held(VK_MENU) ? FALT : 0));
    for (const uint32_t i : found->second) {
        const ACCEL& e = t->entries[i];
        if (keyDown) {
            // A virtual-key entry asks for Ctrl, Shift and Alt exactly as given.
            if ((e.fVirt & (FSHIFT | FCONTROL | FALT)) != state) continue;
        } else if (((e.fVirt & FALT) != 0) != (message == WM_SYSCHAR)) {
            // A character entry: the character says Shift and Ctrl; Alt makes it a system character.
            continue;
        }
        // The window's menu bar is brought up to date first; a greyed item
        // of the command keeps its key from acting.
        if (HMENU bar = GetMenu(hwnd)) {
            // Sent before the state is read, since the handler may grey or enable the item.
            SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
            const UINT item = GetMenuState(bar, e.cmd, MF_BYCOMMAND);
            // 0xFFFFFFFF means the menu has no such command. It is ruled out first because, with
            // all bits set, it would pass for a greyed item and block commands that are not in the
            // menu.
            if (item != 0xFFFFFFFFu && (item & (MF_GRAYED | MF_DISABLED))) return 1;
        }
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
        return 1;
    }
    return 0;
}

HCURSOR LoadCursor(HINSTANCE module, const char* name) {
    if (!module) {
        // System shapes take precedence for a null module; a number that is no system shape falls
        // through to the resource sets.
        if (HCURSOR system = plat::ui::SystemCursor(NumberOf(name))) return system;
    }
    const plat::res::ResourceEntry* e = FindNamed(module, name, 1);
    if (!e) return nullptr;
    // A nonzero first word names a system shape and zero means a picture follows. Data too short
    // to hold the word is treated as a picture, which PictureCursorOf refuses, so it ends in
    // ERROR_INVALID_DATA.
    const WORD shape = e->size >= 2 ? static_cast<WORD>(e->data[0] | (e->data[1] << 8)) : 0;
    HCURSOR cursor = shape ? plat::ui::SystemCursor(shape) : PictureCursorOf(*e);
    if (!cursor) plat::SetLastError(ERROR_INVALID_DATA);
    return cursor;
}

INT_PTR DialogBoxParam(HINSTANCE module, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    const plat::desktop::DialogSource source = DialogSourceOf(module, name);
    // A missing dialog answers -1, where CreateDialogParam answers null, and in both cases no
    // window procedure runs.
    return source.dialog ? plat::desktop::DialogBoxFrom(module, source, owner, proc, param) : -1;
}

HWND CreateDialogParam(HINSTANCE module, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    const plat::desktop::DialogSource source = DialogSourceOf(module, name);
    return source.dialog ? plat::desktop::CreateDialogFrom(module, source, owner, proc, param)
                         : nullptr;
}

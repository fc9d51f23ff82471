/*
 * Keeps memory blocks and a clipboard inside the process. Blocks live in a table under numeric
 * handles, and the clipboard is a list of formats with such handles. A thread opens the clipboard,
 * empties, sets or reads it and closes it; the sequence number, the format count and whether a
 * format is present can be asked without opening. The clipboard's mutex is taken before the
 * blocks' one, never the other way round, so the Global functions must not call the clipboard.
 * Dropped file lists are ordinary blocks, parsed anew on each query.
 */
#include "platform/ui/clipboard.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"

namespace {

constexpr size_t kMaxBlock = size_t{1} << 30;

// One allocation; `locks` only decides what GlobalUnlock returns and does not keep the bytes
// alive.
struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    int locks = 0;
};

struct Blocks {
    std::mutex lock;  // guards blocks and next
    std::map<uintptr_t, Block> blocks;
    uintptr_t next = 0x10000;
};

Blocks& TheBlocks() {
    // Never deleted, so handles still work in code that runs during static destruction.
    static Blocks* b = new Blocks;
    return *b;
}

struct Clipboard {
    std::mutex lock;  // guards everything below
    DWORD openThread = 0;
    HWND owner = nullptr;
    std::vector<std::pair<UINT, HGLOBAL>> data;  // in the order they were set
    DWORD sequence = 0;  // counts changes of data
};

Clipboard& TheClipboard() {
    static Clipboard* c = new Clipboard;
    return *c;
}

// True when the calling thread has the clipboard open; clipboard lock held.
bool OpenHereLocked(const Clipboard& c) {
    if (c.openThread == plat::ui::CurrentThreadId()) return true;
    plat::SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

// Appends the UTF-8 form of one UTF-16 code point.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The names of a DROPFILES block, read within its size only.
std::vector<std::string> DropNames(HDROP drop, POINT* pt) {
    std::vector<std::string> names;
    const size_t size = GlobalSize(drop);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(drop));
    if (!bytes) return names;
    DROPFILES header{};
    if (size >= sizeof header) {
        std::memcpy(&header, bytes, sizeof header);
        if (pt) *pt = header.pt;
        size_t at = header.pFiles;
        std::string name;
        if (header.fWide) {
            while (at + 2 <= size) {
                uint32_t unit = bytes[at] | (bytes[at + 1] << 8);
                at += 2;
                if (unit == 0) {
                    // An empty name ends the list. A name is added only at its terminator, so one
                    // that runs into the end of the block is left out.
                    if (name.empty()) break;
                    names.push_back(std::move(name));
                    name.clear();
                    continue;
                }
                // A high surrogate joins the next unit only if that is a low one: D83D DE00 gives
                // 0x10000 + 0xF400 + 0x200 = U+1F600. Otherwise the next unit is left for the
                // following round.
                if (unit >= 0xD800 && unit < 0xDC00 && at + 2 <= size) {
                    const uint32_t low = bytes[at] | (bytes[at + 1] << 8);
                    if (low >= 0xDC00 && low < 0xE000) {
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        at += 2;
                    }
                }
                AppendUtf8(name, unit);
            }
        } else {
            while (at < size) {
                const char c = static_cast<char>(bytes[at++]);
                if (c == 0) {
                    if (name.empty()) break;
                    names.push_back(std::move(name));
                    name.clear();
                    continue;
                }
                name += c;
            }
        }
    }
    GlobalUnlock(drop);
    return names;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    // Checked first so that the extra byte added below cannot wrap the size round.
    if (bytes > kMaxBlock) {
        plat::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block b;
    b.size = bytes;
    // Never a null pointer, even for an empty block.
    b.bytes.reset((flags & GMEM_ZEROINIT) ? new uint8_t[bytes + 1]() : new uint8_t[bytes + 1]);
    Blocks& t = TheBlocks();
    std::lock_guard lk(t.lock);
    // Numbers count up and are not handed out again after a free, so an old handle is reported as
    // unknown instead of reaching a newer block.
    const uintptr_t id = t.next++;
    t.blocks.emplace(id, std::move(b));
    return reinterpret_cast<HGLOBAL>(id);
}

void* GlobalLock(HGLOBAL block) {
    Blocks& t = TheBlocks();
    std::lock_guard lk(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
    if (it == t.blocks.end()) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    // The pointer outlasts the mutex: the bytes are a heap array of their own, so changes to the
    // map do not move them, and it stays valid until the block is freed.
    return it->second.bytes.get();
}

// Gives FALSE for the last unlock as well as for an unknown or unlocked block: after two locks the
// first call returns TRUE, the second FALSE.
BOOL GlobalUnlock(HGLOBAL block) {
    Blocks& t = TheBlocks();
    std::lock_guard lk(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
    if (it == t.blocks.end() || it->second.locks == 0) return FALSE;
    return --it->second.locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block) {
    Blocks& t = TheBlocks();
    std::lock_guard lk(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(block));
    return it == t.blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    Blocks& t = TheBlocks();
    std::lock_guard lk(t.lock);
    if (!t.blocks.erase(reinterpret_cast<uintptr_t>(block))) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    return nullptr;
}

UINT RegisterClipboardFormat(const char* name) { return RegisterWindowMessage(name); }

int GetClipboardFormatName(UINT format, char* buffer, int size) {
    std::string name;
    if (!buffer || size <= 0 || !plat::ui::RegisteredName(format, &name)) return 0;
    const int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

BOOL OpenClipboard(HWND owner) {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    const DWORD me = plat::ui::CurrentThreadId();
    if (c.openThread && c.openThread != me) {
        plat::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Opening again on the same thread succeeds and only replaces the owner; opens are not
    // counted, so one CloseClipboard ends them all.
    c.openThread = me;
    c.owner = owner;
    return TRUE;
}

DWORD GetClipboardSequenceNumber() {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    return c.sequence;
}

bool plat::ui::ClipboardIsOpen() {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    return c.openThread != 0;
}

BOOL CloseClipboard() {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    if (!OpenHereLocked(c)) return FALSE;
    c.openThread = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    if (!OpenHereLocked(c)) return FALSE;
    for (auto& [format, block] : c.data) GlobalFree(block);
    c.data.clear();
    ++c.sequence;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block) {
    // GlobalSize is 0 for an unknown handle and for an empty block, so both are refused. On any
    // null return the block still belongs to the caller.
    if (!block || !GlobalSize(block) || format == 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    if (!OpenHereLocked(c)) return nullptr;
    ++c.sequence;
    for (auto& [f, b] : c.data)
        if (f == format) {
            // Replacing a format keeps its place in the order. Setting the same handle again must
            // not free it, since it is about to be stored.
            if (b != block) GlobalFree(b);
            b = block;
            return block;
        }
    c.data.emplace_back(format, block);
    return block;
}

HGLOBAL GetClipboardData(UINT format) {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    if (!OpenHereLocked(c)) return nullptr;
    for (auto& [f, b] : c.data)
        if (f == format) return b;
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    for (auto& [f, b] : c.data)
        if (f == format) return TRUE;
    return FALSE;
}

int CountClipboardFormats() {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    return static_cast<int>(c.data.size());
}

UINT EnumClipboardFormats(UINT format) {
    Clipboard& c = TheClipboard();
    std::lock_guard lk(c.lock);
    if (!OpenHereLocked(c)) return 0;
    // Starting from 0 counts as passed already, so the first entry is returned; with formats 1 and
    // 13 set in that order, 1 gives 13 and 13 gives 0.
    bool passed = format == 0;
    for (auto& [f, b] : c.data) {
        if (passed) return f;
        if (f == format) passed = true;
    }
    // Clearing the error separates the end of the list from the 0 returned when the clipboard is
    // not open.
    plat::SetLastError(0);
    return 0;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    const std::vector<std::string> names = DropNames(drop, nullptr);
    // Tested before the range check, which would turn the request for the count into 0.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
    if (index >= names.size()) return 0;
    const std::string& name = names[index];
    if (!buffer) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    const size_t n = std::min<size_t>(size - 1, name.size());
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    POINT pt{0, 0};
    DropNames(drop, &pt);
    if (point) *point = pt;
    DROPFILES header{};
    if (auto* bytes = static_cast<const uint8_t*>(GlobalLock(drop))) {
        if (GlobalSize(drop) >= sizeof header) std::memcpy(&header, bytes, sizeof header);
        GlobalUnlock(drop);
    }
    return header.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP drop) {
    if (drop) GlobalFree(drop);
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd)) return;
    const auto ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    SetWindowLongPtr(hwnd, GWL_EXSTYLE, static_cast<intptr_t>(accept ? ex | WS_EX_ACCEPTFILES : ex & ~WS_EX_ACCEPTFILES));
}

namespace plat::ui {

HDROP MakeDropFiles(const std::vector<std::string>& paths, POINT pt, bool nonClient) {
    // The 1 is for the empty name that ends the list: "/a" and "/bc" need 1 + 3 + 4 = 8 bytes.
    size_t listBytes = 1;
    for (const std::string& p : paths) {
        // An empty path would read back as the end of the list and hide those after it.
        if (p.empty()) {
            plat::SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        listBytes += p.size() + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(DROPFILES) + listBytes);
    if (!block) return nullptr;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const DROPFILES header{sizeof(DROPFILES), pt, nonClient ? TRUE : FALSE, FALSE};
    std::memcpy(bytes, &header, sizeof header);
    size_t at = sizeof header;
    for (const std::string& p : paths) {
        // Copies each name with its terminator; the final zero is already there from
        // GMEM_ZEROINIT.
        std::memcpy(bytes + at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(block);
    // The lock is given back, but the block is the caller's, to free or to hand to
    // SetClipboardData.
    return block;
}

}  // namespace plat::ui

/*
 * Carries a data object from a drag source to whatever lies under the pointer, for drags that
 * start in the program and for those driven from outside it. Both paths look up the target
 * registered for the window or its nearest registered ancestor, and each lookup hands back a
 * reference that must be released. Where no target is found, a window that accepts files can be
 * posted a copied file list instead. The modal loop keeps its hover state in locals, while the
 * outside entry points share one hover record between calls. The rest supplies a data object and a
 * format enumerator whose creator holds the first reference.
 */
#include "platform/desktop/dragdrop.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"

namespace {

// Each stored pointer holds one reference, taken in RegisterDragDrop and given back by
// RevokeDragDrop or by the sweep in TargetFor.
struct Targets {
    std::mutex lock;  // guards byWindow
    std::map<HWND, IDropTarget*> byWindow;
};

Targets& TheTargets() {
    // Allocated once and not deleted, so the table is still usable while other static objects are
    // destroyed at exit.
    static Targets* t = new Targets;
    return *t;
}

// The target of the window or of its nearest ancestor that has one, with a
// reference for the caller; targets of windows that are gone are released.
IDropTarget* TargetFor(HWND hwnd, HWND* owner) {
    Targets& t = TheTargets();
    std::lock_guard lk(t.lock);
    for (auto it = t.byWindow.begin(); it != t.byWindow.end();) {
        if (IsWindow(it->first)) {
            ++it;
        } else {
            it->second->Release();
            // erase returns the next entry, so the loop steps forward by hand only in the other
            // branch.
            it = t.byWindow.erase(it);
        }
    }
    // The walk starts at the window itself: a plain child inside a registered frame yields the
    // frame's target, with *owner set to the frame. A null hwnd finds nothing.
    for (HWND w = hwnd; w; w = GetAncestor(w, GA_PARENT)) {
        auto it = t.byWindow.find(w);
        if (it != t.byWindow.end()) {
            // Taken while the lock is held, so a revoke on another thread cannot drop the last
            // reference before the caller has its own.
            it->second->AddRef();
            *owner = w;
            return it->second;
        }
    }
    *owner = nullptr;
    return nullptr;
}

DWORD KeyState() {
    // The high bit of GetKeyState means the key is down; Alt is added to the flags MouseKeyFlags
    // gives.
    return static_cast<DWORD>(plat::ui::MouseKeyFlags() | ((GetKeyState(VK_MENU) & 0x8000) ? MK_ALT : 0));
}

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    // A medium with pUnkForRelease leaves its storage to that object, so freeing hGlobal as well
    // would free it twice. The reset at the end makes a second call on the same medium do nothing.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->hGlobal)
        GlobalFree(medium->hGlobal);
    *medium = STGMEDIUM{};
}

namespace {

// Reference counting shared by the objects made here.
template <class Interface>
class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == Iid()) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because the object, and refs_ with it, may be gone after
        // the delete.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Virtual so that `delete this` reaches the derived destructor, which is where DataObject
    // frees its blocks.
    virtual ~RefCounted() = default;
    virtual const IID& Iid() const = 0;

private:
    // Starts at one: the creator's reference, so the factory functions hand the pointer out
    // without an AddRef.
    std::atomic<ULONG> refs_{1};
};

// Works on its own copy of the formats; at_ stays between 0 and their count, which Skip relies on
// when it subtracts.
class FormatList final : public RefCounted<IEnumFORMATETC> {
public:
    FormatList(std::vector<FORMATETC> formats, size_t at) : formats_(std::move(formats)), at_(at) {}
    HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
        // The caller may leave out `fetched` only when asking for one item, since the return value
        // then tells whether it came.
        if (!out || (!fetched && count != 1)) return E_POINTER;
        ULONG n = 0;
        // With three formats, at_ at 2 and a count of 4, one item is copied, *fetched becomes 1
        // and the answer is S_FALSE.
        for (; n < count && at_ < formats_.size(); ++n) out[n] = formats_[at_++];
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = formats_.size() - at_;
        // Clamped to what is left: skipping 5 with 2 left stops at the end and answers S_FALSE.
        at_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    // The copy continues from the same position, and moves independently from then on.
    HRESULT Clone(IEnumFORMATETC** copy) override {
        if (!copy) return E_POINTER;
        *copy = new (std::nothrow) FormatList(formats_, at_);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    const IID& Iid() const override { return IID_IEnumFORMATETC; }
    std::vector<FORMATETC> formats_;
    size_t at_;
};

// A copy of a block, null when there is no room.
HGLOBAL CopyBlock(HGLOBAL block) {
    const size_t size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    const void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    // If either lock fails, the new block is dropped and the source stays as it was.
    if (!from || !to) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

// Files dropped where no drop target is registered go to the window under
// the point, or its nearest ancestor, that accepts files (DragAcceptFiles).
HWND FileAcceptorAt(POINT at) {
    for (HWND w = WindowFromPoint(at); w; w = GetAncestor(w, GA_PARENT))
        if (GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return w;
    return nullptr;
}

bool HasFiles(IDataObject* data) {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Only S_OK counts as yes; a success code such as S_FALSE does not.
    return data->QueryGetData(&f) == S_OK;
}

// Posts a copy of the data's file list to `hwnd` as WM_DROPFILES, its drop
// point in the window's client coordinates; the receiver frees it
// (DragFinish). False when there is no list or it cannot be posted.
bool PostDroppedFiles(HWND hwnd, IDataObject* data, POINT at) {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (data->GetData(&f, &m) != S_OK) return false;
    // The list is copied before the medium is released, because the posted block has to outlive
    // the data object's own storage.
    HGLOBAL list = m.hGlobal ? CopyBlock(m.hGlobal) : nullptr;
    ReleaseStgMedium(&m);
    if (!list) return false;
    // A block shorter than the header would make the copy below read and write past its end.
    if (GlobalSize(list) < sizeof(DROPFILES)) {
        GlobalFree(list);
        return false;
    }
    POINT client = at;
    ScreenToClient(hwnd, &client);
    RECT area{};
    GetClientRect(hwnd, &area);
    DROPFILES header{};
    auto* bytes = static_cast<uint8_t*>(GlobalLock(list));
    // Only the point and fNC are changed; the other header fields go back as they came, so the
    // file names behind them are still found.
    std::memcpy(&header, bytes, sizeof header);
    header.pt = client;
    // The right and bottom edges lie outside: in a client area 200 wide, x = 199 is inside and x =
    // 200 sets fNC.
    header.fNC = client.x < 0 || client.y < 0 || client.x >= area.right || client.y >= area.bottom;
    std::memcpy(bytes, &header, sizeof header);
    GlobalUnlock(list);
    // Once posted, the block belongs to the receiver; if posting fails it is still ours to free.
    if (!PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(list), 0)) {
        GlobalFree(list);
        return false;
    }
    return true;
}

bool Asks(const FORMATETC* f) {
    // tymed is a set of bits, so a request that allows other media besides a global block also
    // matches. An aspect of 0 is taken as content.
    return f && (f->tymed & TYMED_HGLOBAL) && (f->dwAspect == DVASPECT_CONTENT || f->dwAspect == 0);
}

// Holds at most one block per clipboard format and owns each of them. Readers get copies, so they
// can free theirs without touching the stored one.
class DataObject final : public RefCounted<IDataObject> {
public:
    ~DataObject() override {
        for (Entry& e : entries_) GlobalFree(e.block);
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!medium) return E_POINTER;
        const Entry* e = Find(format);
        if (!e) return DV_E_FORMATETC;
        // The copy goes out with no pUnkForRelease, so the receiver's ReleaseStgMedium frees it.
        HGLOBAL copy = CopyBlock(e->block);
        if (!copy) return E_OUTOFMEMORY;
        *medium = STGMEDIUM{TYMED_HGLOBAL, copy, nullptr};
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC* format) override { return Find(format) ? S_OK : DV_E_FORMATETC; }
    // With `release` TRUE and S_OK the object has taken over the medium; on a failure the caller
    // still owns it. With FALSE the block is copied and the caller's medium is left alone.
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (!Asks(format) || !medium || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_FORMATETC;
        HGLOBAL block = release ? medium->hGlobal : CopyBlock(medium->hGlobal);
        if (!block) return E_OUTOFMEMORY;
        if (release && medium->pUnkForRelease) {
            // The holder keeps the block: take a copy and let it go.
            block = CopyBlock(medium->hGlobal);
            if (!block) return E_OUTOFMEMORY;
            ReleaseStgMedium(medium);
        }
        // A format set twice replaces the earlier block, which keeps formats unique for Find and
        // for the enumerator.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.format == format->cfFormat; });
        if (it != entries_.end()) {
            GlobalFree(it->block);
            it->block = block;
        } else {
            entries_.push_back(Entry{format->cfFormat, block});
        }
        return S_OK;
    }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Entry& e : entries_) formats.push_back(FORMATETC{e.format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        // With no entries data() may be null, which SHCreateStdEnumFmtEtc accepts for a count of
        // 0.
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
    }

private:
    struct Entry {
        CLIPFORMAT format;
        HGLOBAL block;
    };
    const IID& Iid() const override { return IID_IDataObject; }
    // The pointer leads into entries_, so it holds only until the next SetData.
    const Entry* Find(const FORMATETC* format) const {
        if (!Asks(format)) return nullptr;
        for (const Entry& e : entries_)
            if (e.format == format->cfFormat) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

}  // namespace

HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator) {
    // The array is copied into the enumerator, so the caller may discard it after the call.
    if (!enumerator || (count && !formats)) return E_INVALIDARG;
    *enumerator = new (std::nothrow) FormatList(std::vector<FORMATETC>(formats, formats + count), 0);
    return *enumerator ? S_OK : E_OUTOFMEMORY;
}

namespace plat::desktop {

HRESULT CreateDataObject(IDataObject** object) {
    if (!object) return E_POINTER;
    *object = new (std::nothrow) DataObject;
    return *object ? S_OK : E_OUTOFMEMORY;
}

}  // namespace plat::desktop

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    if (!target) return E_INVALIDARG;
    Targets& t = TheTargets();
    std::lock_guard lk(t.lock);
    // A second registration is refused, not swapped in; the window must be revoked first.
    if (t.byWindow.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    t.byWindow[hwnd] = target;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    IDropTarget* target = nullptr;
    {
        Targets& t = TheTargets();
        std::lock_guard lk(t.lock);
        auto it = t.byWindow.find(hwnd);
        if (it == t.byWindow.end()) return DRAGDROP_E_NOTREGISTERED;
        target = it->second;
        t.byWindow.erase(it);
    }
    // Released after the lock is gone: this may destroy the target, and its destructor may call
    // back into functions that take the same non-recursive mutex.
    target->Release();
    return S_OK;
}

// Each turn asks the source whether to go on, finds the target under the pointer, reports the
// effect to the source and then waits for a message. A drop therefore acts on the target and
// effect settled in the turn before.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    HWND overWindow = nullptr;
    IDropTarget* target = nullptr;
    DWORD current = DROPEFFECT_NONE;
    HWND filesTo = nullptr;
    const bool offersFiles = HasFiles(data);
    // Sends DragLeave and gives back the held reference; with no target it only clears the window,
    // so the exits can call it regardless.
    auto leave = [&] {
        if (target) {
            target->DragLeave();
            target->Release();
            target = nullptr;
        }
        overWindow = nullptr;
    };
    for (;;) {
        const DWORD keys = KeyState();
        const HRESULT go = source->QueryContinueDrag((GetKeyState(VK_ESCAPE) & 0x8000) != 0, keys);
        POINT p{};
        GetCursorPos(&p);
        const POINTL pt{p.x, p.y};
        if (go == DRAGDROP_S_DROP) {
            // The source still gets DRAGDROP_S_DROP when posting fails; only *effect, left at
            // DROPEFFECT_NONE, shows that nothing was delivered.
            if (!target && filesTo) {
                if (PostDroppedFiles(filesTo, data, p)) *effect = DROPEFFECT_COPY;
                return DRAGDROP_S_DROP;
            }
            // A target whose last answer was DROPEFFECT_NONE gets DragLeave instead of Drop.
            if (target && current != DROPEFFECT_NONE) {
                // The target starts from all allowed effects and its answer is masked with them:
                // if only copy is allowed and it answers move, the result is DROPEFFECT_NONE.
                DWORD e = okEffects;
                target->Drop(data, keys, pt, &e);
                *effect = e & okEffects;
                target->Release();
                target = nullptr;
            } else {
                leave();
            }
            return DRAGDROP_S_DROP;
        }
        // Any answer other than S_OK ends the drag and is returned unchanged.
        if (go != S_OK) {
            leave();
            return go;
        }
        HWND found = nullptr;
        IDropTarget* under = TargetFor(WindowFromPoint(p), &found);
        // Compares the windows that own the targets, so moving between children of one registered
        // window remains a DragOver, not a leave and an enter.
        if (found != overWindow) {
            leave();
            overWindow = found;
            target = under;
            // The lookup's reference now belongs to `target`; clearing `under` keeps the release
            // below from giving it away.
            under = nullptr;
            current = DROPEFFECT_NONE;
            if (target) {
                DWORD e = okEffects;
                target->DragEnter(data, keys, pt, &e);
                current = e & okEffects;
            }
        } else if (target) {
            DWORD e = okEffects;
            target->DragOver(keys, pt, &e);
            current = e & okEffects;
        }
        // Still over the same window: `target` already holds a reference, so the one from this
        // lookup is surplus.
        if (under) under->Release();
        // Without a target there, a window that accepts files takes a list of them.
        filesTo = !target && (okEffects & DROPEFFECT_COPY) && offersFiles ? FileAcceptorAt(p) : nullptr;
        if (filesTo) current = DROPEFFECT_COPY;
        else if (!target) current = DROPEFFECT_NONE;
        source->GiveFeedback(current);
        // The next input; the pointer's and keys' messages belong to the drag.
        MSG m;
        const BOOL got = GetMessage(&m, nullptr, 0, 0);
        // WM_QUIT was taken off the queue here, so it is posted again with its exit code for the
        // outer loop. An error (-1) cancels the drag too, without a quit.
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            leave();
            return DRAGDROP_S_CANCEL;
        }
        const bool input = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                           (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                           (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONUP);
        // Input is dropped because the loop reads the pointer and keys itself; other messages are
        // dispatched so that windows keep working during the drag.
        if (!input) DispatchMessage(&m);
    }
}

namespace plat::desktop {

namespace {

// The target an outside drag hovers over, with a reference.
struct OutsideHover {
    HWND window = nullptr;
    IDropTarget* target = nullptr;
};
OutsideHover g_hover;

}  // namespace

// Serves for entering and for moving: the first call over a target's window sends DragEnter, later
// ones DragOver. Without a target it ends the current hover and answers DRAGDROP_E_NOTREGISTERED.
HRESULT DragOverFromOutside(IDataObject* data, POINT at, DWORD okEffects, DWORD* effect) {
    if (!data || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    HWND found = nullptr;
    IDropTarget* under = TargetFor(WindowFromPoint(at), &found);
    const POINTL pt{at.x, at.y};
    const DWORD keys = KeyState();
    DWORD e = okEffects;
    if (g_hover.target && found == g_hover.window) {
        // g_hover already has its own reference to the target.
        if (under) under->Release();
        g_hover.target->DragOver(keys, pt, &e);
    } else {
        DragLeaveFromOutside();
        if (!under) return DRAGDROP_E_NOTREGISTERED;
        g_hover.window = found;
        // The reference from the lookup is kept here until DragLeaveFromOutside or DropFromOutside
        // gives it back.
        g_hover.target = under;
        under->DragEnter(data, keys, pt, &e);
    }
    *effect = e & okEffects;
    return S_OK;
}

void DragLeaveFromOutside() {
    if (!g_hover.target) return;
    IDropTarget* target = g_hover.target;
    // Cleared before the target is called, so a nested call from DragLeave finds no hover and
    // cannot leave or release it twice.
    g_hover = OutsideHover{};
    target->DragLeave();
    target->Release();
}

HRESULT DropFromOutside(IDataObject* data, POINT at, DWORD okEffects, DWORD* effect) {
    if (!data || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    HWND found = nullptr;
    IDropTarget* target = TargetFor(WindowFromPoint(at), &found);
    if (!target) {
        // The pointer may have come from a window with a target, which must hear that the drag
        // left before the files go elsewhere.
        DragLeaveFromOutside();
        const HWND acceptor = (okEffects & DROPEFFECT_COPY) && HasFiles(data) ? FileAcceptorAt(at) : nullptr;
        if (!acceptor) return DRAGDROP_E_NOTREGISTERED;
        if (!PostDroppedFiles(acceptor, data, at)) return DRAGDROP_S_CANCEL;
        *effect = DROPEFFECT_COPY;
        return DRAGDROP_S_DROP;
    }
    const POINTL pt{at.x, at.y};
    const DWORD keys = KeyState();
    DWORD e = okEffects;
    if (g_hover.target == target && g_hover.window == found) {
        // The hover reached it: the last place first, then the drop.
        g_hover.target->Release();  // the reference of the lookup above stays
        // With the hover cleared, a later DragLeaveFromOutside sends no DragLeave after the Drop.
        g_hover = OutsideHover{};
        target->DragOver(keys, pt, &e);
    } else {
        DragLeaveFromOutside();
        // A drop with no matching hover still begins with DragEnter, so the target sees the data
        // before Drop.
        target->DragEnter(data, keys, pt, &e);
    }
    // A refusal at the drop point closes the enter with DragLeave, and Drop is not called.
    if ((e & okEffects) == DROPEFFECT_NONE) {
        target->DragLeave();
    } else {
        // Offers the full set again: with copy and move allowed and copy answered on the hover,
        // Drop may still choose move.
        e = okEffects;
        target->Drop(data, keys, pt, &e);
        *effect = e & okEffects;
    }
    target->Release();
    // A Drop that ends in no allowed effect is reported as cancelled.
    return *effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

}  // namespace plat::desktop

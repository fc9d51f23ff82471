/*
 * Drives drag and drop from start to end with simulated mouse and keys, and checks the data object
 * behind it. Small COM objects on the stack play the data, the source and the target; a drag
 * passes FileData through DoDragDrop to FileTarget, which pulls the files out and records its
 * calls. A window without a registered target may instead get a posted WM_DROPFILES, which
 * AcceptingWindow reads and frees. Moves and releases are queued before DoDragDrop, whose loop
 * consumes them, and Pump delivers messages to the ordinary windows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/dragdrop.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"

namespace {

// Reference counting for the test's objects; they live on the stack and
// check that every reference came back.
template <class Interface>
struct Counted : Interface {
    // Starts at one for the test's own hold on the object, so a balanced drag ends at one again.
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

// Holds one CF_HDROP block.
struct FileData : Counted<IDataObject> {
    HGLOBAL files = plat::ui::MakeDropFiles({"/clips/take1.avi", "/clips/take2.avi"}, POINT{0, 0});
    ~FileData() { GlobalFree(files); }
    HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        // A copy the caller frees.
        const size_t size = GlobalSize(files);
        HGLOBAL copy = GlobalAlloc(GHND, size);
        // The copy has at least the size of the original, so the whole list, header and names,
        // goes over in one step. The original stays with FileData, which frees it in its
        // destructor.
        std::memcpy(GlobalLock(copy), GlobalLock(files), size);
        GlobalUnlock(copy);
        GlobalUnlock(files);
        *m = STGMEDIUM{TYMED_HGLOBAL, copy, nullptr};
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC* f) override {
        // The medium is a set of bits, so a request that lists TYMED_HGLOBAL among others is
        // accepted. A null request is refused before it is read.
        return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        const FORMATETC only{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &only, out);
    }
};

struct ButtonSource : Counted<IDropSource> {
    std::vector<DWORD> feedback;
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        // Escape is tested first, so it cancels even when the button has come up at the same time.
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
};

struct FileTarget : Counted<IDropTarget> {
    std::vector<std::string> calls;
    std::vector<std::string> dropped;
    POINTL at{};
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("enter");
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        *effect = data->QueryGetData(&f) == S_OK ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
        calls.push_back("over");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
        calls.push_back("drop");
        at = pt;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (data->GetData(&f, &m) == S_OK) {
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT n = DragQueryFile(m.hGlobal, 0xFFFFFFFFu, nullptr, 0);
            for (UINT i = 0; i < n; ++i) {
                char path[260];
                DragQueryFile(m.hGlobal, i, path, sizeof path);
                dropped.push_back(path);
            }
            // GetData returned a copy with no releasing object, so the block is the receiver's to
            // free.
            ReleaseStgMedium(&m);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

LRESULT PlainWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("DragTestWindow", 0, PlainWindow);
        // On the screen the source covers x 0 to 100 and the target 200 to 300, which leaves a gap
        // between them; the lane, a child at 10, 10, covers x 210 to 260.
        source_ = CreateWindowEx(0, "DragTestWindow", "bin", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        target_ = CreateWindowEx(0, "DragTestWindow", "timeline", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        lane_ = CreateWindowEx(0, "DragTestWindow", "lane", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, target_, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(source_);
        DestroyWindow(target_);
        plat::ui::UnregisterWindowClass("DragTestWindow");
        plat::desktop::ResetInput();
    }
    static void Pump() {
        MSG m;
        // The cap of 1000 messages keeps a window that goes on posting from hanging the test.
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
    }
    HWND source_ = nullptr, target_ = nullptr, lane_ = nullptr;
};

TEST_F(DragDropTest, FilesDraggedBetweenTwoWindowsAreDropped) {
    FileTarget target;
    ASSERT_EQ(RegisterDragDrop(target_, &target), S_OK);
    EXPECT_EQ(RegisterDragDrop(target_, &target), DRAGDROP_E_ALREADYREGISTERED);
    // One reference is the test's and one the registration's; the refused second call added none.
    EXPECT_EQ(target.refs, 2u);
    plat::desktop::MouseMove(50, 50);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    // Delivers the press before the drag, so that DoDragDrop starts with the button held and finds
    // the later moves and the release still queued.
    Pump();
    // The pointer goes over the empty screen, then into the lane of the target
    // window (its parent has the target), moves there and lets go.
    plat::desktop::MouseMove(150, 50);
    plat::desktop::MouseMove(230, 30);
    plat::desktop::MouseMove(240, 40);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    FileData data;
    ButtonSource source;
    // Differs from the effect expected below, so the check fails if DoDragDrop leaves it
    // unwritten.
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    // The move to x 150 reaches neither window, the one to 230 enters, the one to 240 is the over,
    // and the release drops.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_EQ(target.dropped, (std::vector<std::string>{"/clips/take1.avi", "/clips/take2.avi"}));
    EXPECT_EQ(target.at.x, 240);
    // The first feedback belongs to the gap between the windows, where nothing can take the files.
    EXPECT_EQ(source.feedback.front(), DROPEFFECT_NONE);
    EXPECT_EQ(source.feedback.back(), DROPEFFECT_COPY);
    EXPECT_EQ(RevokeDragDrop(target_), S_OK);
    EXPECT_EQ(RevokeDragDrop(target_), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(target.refs, 1u);
    EXPECT_EQ(data.refs, 1u);
}

TEST_F(DragDropTest, EscapeCancelsAndTheTargetIsLeft) {
    FileTarget target;
    RegisterDragDrop(lane_, &target);
    plat::desktop::MouseMove(50, 50);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::MouseMove(230, 30);
    plat::desktop::Key(VK_ESCAPE, true);
    FileData data;
    ButtonSource source;
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(RevokeDragDrop(lane_), S_OK);
    EXPECT_EQ(target.refs, 1u);
    // Destroying the parent takes the lane with it, so the lane's handle is no longer valid for
    // registering.
    DestroyWindow(target_);
    EXPECT_EQ(RegisterDragDrop(lane_, &target), DRAGDROP_E_INVALIDHWND);
    // Escape and the button are still held after the cancel, so both are let go and their messages
    // drained.
    plat::desktop::Key(VK_ESCAPE, false);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
}

// What WM_DROPFILES brought: the names, the point and whether it was in the
// client area; the list is freed as a receiver does.
struct DroppedFiles {
    HWND to;
    std::vector<std::string> names;
    POINT at;
    BOOL inClient;
};
std::vector<DroppedFiles> g_dropped;
HDROP g_lastList = nullptr;

LRESULT AcceptingWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_DROPFILES) {
        const auto list = reinterpret_cast<HDROP>(w);
        DroppedFiles d{hwnd, {}, {}, FALSE};
        const UINT n = DragQueryFile(list, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            // With no buffer the call returns the length without the terminator: 16 for
            // /clips/take1.avi, so 17 bytes are reserved and the terminator is popped off
            // afterwards.
            std::string name(DragQueryFile(list, i, nullptr, 0) + 1, '\0');
            DragQueryFile(list, i, name.data(), static_cast<UINT>(name.size()));
            name.pop_back();
            d.names.push_back(name);
        }
        d.inClient = DragQueryPoint(list, &d.at);
        g_dropped.push_back(d);
        // Kept past DragFinish just so a test can ask for the size of the freed handle; its
        // contents must not be read.
        g_lastList = list;
        // The receiver of WM_DROPFILES owns the list, so it is freed here, after the names and the
        // point have been copied.
        DragFinish(list);
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

TEST_F(DragDropTest, FilesDroppedOnAWindowThatAcceptsThemArriveAsDropFiles) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("DropFilesWindow", 0, AcceptingWindow));
    const HWND bin = CreateWindowEx(0, "DropFilesWindow", "project bin", WS_POPUP | WS_VISIBLE, 400, 0, 200, 150,
                                    nullptr, nullptr, nullptr, nullptr);
    const HWND list = CreateWindowEx(0, "DragTestWindow", "list", WS_CHILD | WS_VISIBLE, 20, 20, 100, 80, bin,
                                     nullptr, nullptr, nullptr);
    DragAcceptFiles(bin, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(bin, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    g_dropped.clear();
    const std::vector<std::string> names{"/clips/take1.avi", "/clips/take2.avi"};

    // Dragged inside the program onto the child list: its parent takes them.
    plat::desktop::MouseMove(50, 50);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    // The bin starts at x 400 and its child list at 420, 20, so this point lies on the child,
    // which does not accept files itself.
    plat::desktop::MouseMove(430, 40);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    FileData data;
    ButtonSource source;
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(source.feedback.back(), DROPEFFECT_COPY);
    // WM_DROPFILES is posted, so it arrives when the queue is pumped after DoDragDrop has
    // returned.
    Pump();
    ASSERT_EQ(g_dropped.size(), 1u);
    EXPECT_EQ(g_dropped[0].to, bin);
    EXPECT_EQ(g_dropped[0].names, names);
    EXPECT_EQ(g_dropped[0].at.x, 30);  // the bin's client coordinates
    EXPECT_EQ(g_dropped[0].at.y, 40);
    EXPECT_TRUE(g_dropped[0].inClient);
    EXPECT_EQ(GlobalSize(g_lastList), 0u) << "DragFinish freed the list";

    // From another program (the screen back-end's drop).
    g_dropped.clear();
    // The point is inside the bin, which ends at 600, 150, but outside the child list, which ends
    // at 520, 100. In the bin's coordinates x is 590 − 400 = 190.
    EXPECT_EQ(plat::desktop::DropFromOutside(&data, POINT{590, 140}, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    Pump();
    ASSERT_EQ(g_dropped.size(), 1u);
    EXPECT_EQ(g_dropped[0].names, names);
    EXPECT_EQ(g_dropped[0].at.x, 190);

    // A registered drop target comes first; a window that no longer accepts
    // files gets none, and a drop there is refused.
    FileTarget target;
    RegisterDragDrop(list, &target);
    g_dropped.clear();
    EXPECT_EQ(plat::desktop::DropFromOutside(&data, POINT{430, 40}, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    Pump();
    // No over entry appears, as a drop from outside is a single point with no movement.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "drop"}));
    EXPECT_TRUE(g_dropped.empty());
    RevokeDragDrop(list);
    DragAcceptFiles(bin, FALSE);
    // With the target revoked and file accepting switched off, neither route to the bin is left.
    EXPECT_EQ(plat::desktop::DropFromOutside(&data, POINT{590, 140}, DROPEFFECT_COPY, &effect),
              DRAGDROP_E_NOTREGISTERED);
    // A window destroyed before it reads its list: nothing reaches a dead
    // window, and the list goes with it (the leak checker sees one left).
    DragAcceptFiles(bin, TRUE);
    EXPECT_EQ(plat::desktop::DropFromOutside(&data, POINT{590, 140}, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    MSG posted{};
    // Peeked without removal, so the message is still queued when the window is destroyed and its
    // list has to be freed from there.
    ASSERT_TRUE(PeekMessage(&posted, bin, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    const auto unread = reinterpret_cast<HDROP>(posted.wParam);
    EXPECT_GT(GlobalSize(unread), 0u);
    DestroyWindow(bin);
    EXPECT_EQ(GlobalSize(unread), 0u) << "the unread list was freed with its window";
    Pump();
    EXPECT_TRUE(g_dropped.empty());
    DragFinish(nullptr);
    plat::ui::UnregisterWindowClass("DropFilesWindow");
    EXPECT_EQ(data.refs, 1u);
}

// A block holding `text`.
HGLOBAL TextBlock(const std::string& text) {
    // One extra byte holds the terminator, which TextOfMedium relies on to find the end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

std::string TextOfMedium(const STGMEDIUM& m) {
    std::string text(static_cast<const char*>(GlobalLock(m.hGlobal)));
    GlobalUnlock(m.hGlobal);
    return text;
}

TEST(DataObjectTest, KeepsBlocksPerFormatAndListsThemInOrder) {
    IDataObject* data = nullptr;
    ASSERT_EQ(plat::desktop::CreateDataObject(&data), S_OK);
    const UINT own = RegisterClipboardFormat("vidcraft.clip");
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC mine{static_cast<CLIPFORMAT>(own), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // A block handed over, and one copied (the caller keeps and frees its own).
    STGMEDIUM given{TYMED_HGLOBAL, TextBlock("hello"), nullptr};
    // TRUE passes ownership to the data object, so the test does not free this block.
    ASSERT_EQ(data->SetData(&text, &given, TRUE), S_OK);
    STGMEDIUM lent{TYMED_HGLOBAL, TextBlock("clip 7"), nullptr};
    ASSERT_EQ(data->SetData(&mine, &lent, FALSE), S_OK);
    // Freeing the lent block before reading the format back shows that SetData made its own copy.
    ReleaseStgMedium(&lent);
    STGMEDIUM again{TYMED_HGLOBAL, TextBlock("hello again"), nullptr};
    ASSERT_EQ(data->SetData(&text, &again, TRUE), S_OK);  // replaces, keeps its place in the list

    STGMEDIUM out{};
    ASSERT_EQ(data->GetData(&mine, &out), S_OK);
    EXPECT_EQ(TextOfMedium(out), "clip 7");
    ReleaseStgMedium(&out);
    ASSERT_EQ(data->GetData(&text, &out), S_OK);
    EXPECT_EQ(TextOfMedium(out), "hello again");
    ReleaseStgMedium(&out);
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&files), DV_E_FORMATETC);
    FORMATETC wrongMedium{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, 0};
    EXPECT_EQ(data->GetData(&wrongMedium, &out), DV_E_FORMATETC);
    // Bad requests are refused and change nothing.
    EXPECT_EQ(data->GetData(&text, nullptr), E_POINTER);
    EXPECT_EQ(data->SetData(&files, nullptr, TRUE), DV_E_FORMATETC);
    STGMEDIUM empty{TYMED_HGLOBAL, nullptr, nullptr};
    EXPECT_EQ(data->SetData(&files, &empty, TRUE), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&files), DV_E_FORMATETC);
    IEnumFORMATETC* none = nullptr;
    EXPECT_EQ(SHCreateStdEnumFmtEtc(2, nullptr, &none), E_INVALIDARG);

    // The enumerator: the formats in order, partial reads answer S_FALSE, a clone keeps its place.
    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[3]{};
    ULONG fetched = 0;
    // The fetched count may be null when one format is asked for; the request for two further down
    // gets E_POINTER.
    EXPECT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(formats->Clone(&copy), S_OK);
    // One of the two formats is left, so asking for three yields one and S_FALSE.
    EXPECT_EQ(formats->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, own);
    EXPECT_EQ(got[0].tymed, TYMED_HGLOBAL);
    // The clone was taken after the first read, so it starts at the second format, and reading the
    // original to its end has not moved it.
    EXPECT_EQ(copy->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].cfFormat, own);
    EXPECT_EQ(formats->Next(2, got, nullptr), E_POINTER);
    formats->Reset();
    // After the reset two formats lie ahead, fewer than the three to skip.
    EXPECT_EQ(formats->Skip(3), S_FALSE);
    void* asUnknown = nullptr;
    EXPECT_EQ(formats->QueryInterface(IID_IDataObject, &asUnknown), E_NOINTERFACE);
    // Reaching zero in these three releases shows that no call above left a reference behind on
    // the enumerators or the data object.
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(formats->Release(), 0u);
    EXPECT_EQ(data->Release(), 0u);
}

}  // namespace

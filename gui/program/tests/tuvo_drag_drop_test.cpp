// The program's drag and drop: real projects and objects of the model put on
// a data source and dragged between two windows by the drag loop with
// scripted mouse input; explorer files as "FileName" and wide CF_HDROP; the
// records refused when they are not this process's or not whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/program/explorer_file_entry.h"
#include "gui/program/smart_preview_object.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "platform/base/byte_order.h"
#include "platform/desktop/input.h"
#include "platform/text/utf16.h"

namespace tuvo_drag_drop_test {

// A window's drop target as the windows of the program make theirs: it
// chooses an effect, keeps what was dropped and may accept its own drags.
class WindowTarget : public CQZTuvo_DragDrop {
public:
    // Always chooses a move, which lets the tests tell the window's own choice from the copy that
    // a finished drag reports. The counter shows whether the window was asked at all.
    HRESULT OnDragEnterEffect(DWORD, IDropData*, DWORD* effect) override {
        ++enters;
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    bool OnDrop(IDropData* data, POINTL) override {
        // The new reference is taken before the old one is given up, so being handed the same
        // object twice does not free it in between.
        data->AddRef();
        if (dropped != nullptr) dropped->Release();
        dropped = data;
        return true;
    }
    // Refuses only paths ending in exactly ".txt". The length test keeps substr from starting
    // before the string, so a path shorter than four characters is accepted.
    bool AcceptsFile(const std::string& path) override { return path.size() < 4 || path.substr(path.size() - 4) != ".txt"; }
    bool AcceptsOwnDrag() override { return ownDrags; }
    ~WindowTarget() override {
        if (dropped != nullptr) dropped->Release();
    }
    // Holds one counted reference to the last drop, replaced by the next one and released in the
    // destructor, so a test can look at the data after the drag is over.
    IDropData* dropped = nullptr;
    int enters = 0;
    bool ownDrags = false;
};

class Window : public CWnd {
public:
    // A popup without a border, so client coordinates are screen coordinates minus x and y. At 150
    // pixels wide, windows made at x = 0 and x = 300 leave a gap between them.
    bool Make(int x, int y) {
        return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, x, y, 150, 100, nullptr, nullptr) != FALSE;
    }
};

// The scripted gesture: press at `from`, move to `to`, let go.
void ScriptDrag(POINT from, POINT to) {
    // The whole gesture is scripted before the drag loop starts, so each call of RunTuvoDrag needs
    // a ScriptDrag of its own in front of it.
    plat::desktop::MouseMove(from.x, from.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    // Delivers what is waiting after the press, so that the moves and the release which follow are
    // what is left for the drag loop.
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    // A stop halfway, so the pointer does not jump straight to the target. From (40, 40) to (350,
    // 60) this is (195, 50), in the gap between the two windows.
    plat::desktop::MouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
    plat::desktop::MouseMove(to.x, to.y);
    plat::desktop::MouseButton(VK_LBUTTON, false);
}

// The WM_LBUTTONUP waiting for the window (wParam, lParam), if any.
bool TakeButtonUp(HWND window, MSG* found) {
    MSG m;
    bool seen = false;
    // Runs until the queue is empty, even after the message was found. Only the first button-up
    // for this window is kept; everything else is dispatched.
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.hwnd == window && m.message == WM_LBUTTONUP && !seen) {
            *found = m;
            seen = true;
        } else {
            ::DispatchMessage(&m);  // painting, which would otherwise come again
        }
    }
    return seen;
}

// The caller owns the block until it hands it to a data source. An empty string skips the copy,
// which the record cut to zero bytes below relies on.
HGLOBAL BlockOf(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// The marker keeps a format that was not offered apart from one offered with no bytes in it.
std::string BytesOf(IDataObject* object, CLIPFORMAT format) {
    std::vector<uint8_t> bytes;
    if (!GetDataObjectBytes(object, format, &bytes)) return "<absent>";
    return std::string(bytes.begin(), bytes.end());
}

class TuvoDragDrop : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because AddObject and the projects used by the tests
        // depend on it. TearDown goes the opposite way.
        ObjectFixture::SetUp();
        plat::desktop::ResetInput();
        first_ = AddObject(1000, 2000, 0);
        second_ = AddObject(3000, 4000, 100);
        ASSERT_NE(second_, nullptr);
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        // The drop source is shared by the whole process; releasing it keeps a cursor setting made
        // in one test from reaching the next.
        ReleaseTuvoDropSource();
        ObjectFixture::TearDown();
    }
    // The result starts as null, so null means that no drop data was produced. Otherwise the
    // caller owns a reference and must release it.
    IDropData* Extract(IDataObject* object) {
        IDropData* data = nullptr;
        target_.ExtractDropData(object, &data);
        return data;
    }
    PlayListEntry* first_ = nullptr;
    PlayListEntry* second_ = nullptr;
    WindowTarget target_;
};

TEST_F(TuvoDragDrop, StoryboardObjectsDragToAnotherWindowWithTheirPointers) {
    Window storyboard, arranger;
    ASSERT_TRUE(storyboard.Make(0, 0));
    ASSERT_TRUE(arranger.Make(300, 0));
    // Targets registered with a window are reference counted, so they live on the heap and are
    // never deleted directly. The test keeps its own reference, which lets it read them after the
    // drag and even after they are revoked.
    auto* own = new WindowTarget;
    auto* other = new WindowTarget;
    ASSERT_EQ(RegisterDragDrop(storyboard.m_hWnd, own), S_OK);
    ASSERT_EQ(RegisterDragDrop(arranger.m_hWnd, other), S_OK);
    const std::vector<PlayListEntry*> objects = {first_, second_};
    std::string offered;

    // Starts inside the storyboard, which covers x from 0 to 149, and ends inside the arranger,
    // which covers 300 to 449.
    ScriptDrag({40, 40}, {350, 60});
    const DROPEFFECT effect = RunTuvoDrag(&storyboard, own, [&](COleDataSource* source) {
        ASSERT_TRUE(PutObjectsOnDataSource(&objects, source, kTuvoDragFromStoryboardObjects));
        // The bytes are copied while the source is at hand in the callback; the checks on them
        // wait until the drag is done.
        offered = BytesOf(source->GetDataObject(), TuvoObjectsClipboardFormat());
    });

    // The record offered: count 2, this process's cookie, the two pointers, code 3.
    ASSERT_EQ(offered.size(), kTuvoDragRecordFixedBytes + 2 * 8);
    EXPECT_EQ(plat::LoadLe32(offered, 0), 2u);
    EXPECT_EQ(plat::LoadLe64(offered, 4), TuvoDragCookie());
    // The code follows the pointers, so its place depends on the count: 4 bytes of count, 8 of
    // cookie and 2 * 8 of pointers put it at 28.
    EXPECT_EQ(plat::LoadLe32(offered, 28), 3u);

    EXPECT_EQ(effect, DROPEFFECT_COPY);  // taken, as a copy: never a move, so the source deletes nothing
    ASSERT_NE(other->dropped, nullptr);
    ASSERT_EQ(other->dropped->GetKind(), kDropDataObjects);
    // The cast is only valid because the kind was asserted just before; a different kind would be
    // a different class.
    const auto* dropped = static_cast<CQZTuvo_DragDrop::CDroppedPLE*>(other->dropped);
    EXPECT_EQ(dropped->GetObjects(), objects);
    EXPECT_EQ(dropped->GetSourceCode(), kTuvoDragFromStoryboardObjects);
    EXPECT_EQ(own->dropped, nullptr);
    EXPECT_EQ(own->GetDragState(), kTuvoDragStateDragged);

    // The storyboard's pending press ends with a button-up at the release point.
    MSG up{};
    ASSERT_TRUE(TakeButtonUp(storyboard.m_hWnd, &up));
    EXPECT_EQ(up.wParam, 0u);
    // The storyboard sits at (0, 0), so client and screen coordinates are equal here. The point
    // lies outside the window, where the mouse was really let go.
    EXPECT_EQ(up.lParam, MAKELPARAM(350, 60));

    // Revoking drops the reference the registration holds and must happen while the window still
    // exists. The test's own references go after that.
    EXPECT_EQ(RevokeDragDrop(storyboard.m_hWnd), S_OK);
    EXPECT_EQ(RevokeDragDrop(arranger.m_hWnd), S_OK);
    own->Release();
    other->Release();
}

TEST_F(TuvoDragDrop, AWindowGetsNoEffectOverItselfUnlessItAcceptsItsOwnDrags) {
    Window bin;
    ASSERT_TRUE(bin.Make(0, 0));
    auto* own = new WindowTarget;
    ASSERT_EQ(RegisterDragDrop(bin.m_hWnd, own), S_OK);
    const std::vector<ProjektInfo*> projects = {movie_};
    auto put = [&](COleDataSource* source) {
        ASSERT_TRUE(PutProjectsOnDataSource(&projects, source, kTuvoDragFromProjectBin));
    };

    // Press, halfway point (55, 40) and release all lie in the one window, so no other target can
    // take the drop.
    ScriptDrag({20, 20}, {90, 60});
    EXPECT_EQ(RunTuvoDrag(&bin, own, put), DROPEFFECT_NONE);
    EXPECT_EQ(own->dropped, nullptr);
    EXPECT_EQ(own->enters, 0);  // the window was not even asked

    // Only this flag changes between the two drags. The gesture is scripted again because the
    // first drag used up its input.
    own->ownDrags = true;
    ScriptDrag({20, 20}, {90, 60});
    EXPECT_EQ(RunTuvoDrag(&bin, own, put), DROPEFFECT_COPY);  // taken
    ASSERT_NE(own->dropped, nullptr);
    ASSERT_EQ(own->dropped->GetKind(), kDropDataProjects);
    EXPECT_EQ(static_cast<CQZTuvo_DragDrop::CDroppedPI*>(own->dropped)->GetProjects(), projects);
    EXPECT_EQ(RevokeDragDrop(bin.m_hWnd), S_OK);
    own->Release();
}

TEST_F(TuvoDragDrop, AfterNoEffectOnEnteringDragOverFails) {
    COleDataSource source;
    const std::vector<PlayListEntry*> objects = {first_};
    ASSERT_TRUE(PutObjectsOnDataSource(&objects, &source, kTuvoDragFromArrangerObjects));
    // This state makes the target treat the drag as its own. As ownDrags is off, it must answer
    // with no effect, whatever the source allows.
    target_.SetDragState(kTuvoDragStateDragging);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target_.DragEnter(source.GetDataObject(), 0, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_COPY;
    // The refusal made on entering is remembered: even with a copy on offer the call fails, and
    // the effect is written back as none.
    EXPECT_EQ(target_.DragOver(0, POINTL{6, 6}, &effect), E_FAIL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);

    target_.SetDragState(0);  // another window's drag: the window chooses, and the choice stays
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target_.DragEnter(source.GetDataObject(), 0, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    // The allowed effects no longer include a move, yet a move comes back: the choice made on
    // entering is reported again, not worked out anew or masked.
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target_.DragOver(0, POINTL{6, 6}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    target_.DragLeave();
}

TEST_F(TuvoDragDrop, PutsRefuseMissingArgumentsAndLeaveTheFormatOff) {
    COleDataSource source;
    const std::vector<ProjektInfo*> none;
    const std::vector<ProjektInfo*> one = {movie_};
    const std::vector<PlayListEntry*> noObjects;
    // The missing list, the empty list and the missing source are each refused, and the same
    // source is used throughout so that anything left behind by a refused call would show up
    // below.
    EXPECT_FALSE(PutProjectsOnDataSource(nullptr, &source, 1));
    EXPECT_FALSE(PutProjectsOnDataSource(&none, &source, 1));
    EXPECT_FALSE(PutProjectsOnDataSource(&one, nullptr, 1));
    EXPECT_FALSE(PutObjectsOnDataSource(nullptr, &source, 2));
    EXPECT_FALSE(PutObjectsOnDataSource(&noObjects, &source, 2));
    EXPECT_EQ(BytesOf(source.GetDataObject(), TuvoProjectsClipboardFormat()), "<absent>");
    EXPECT_EQ(BytesOf(source.GetDataObject(), TuvoObjectsClipboardFormat()), "<absent>");
    EXPECT_EQ(Extract(source.GetDataObject()), nullptr);  // neither our formats, files nor text
    EXPECT_EQ(MakeTuvoDragRecordBlock(nullptr, -1, 1), nullptr);
}

// A record is outside input even in the process. A foreign cookie, a
// count beyond the block and a block cut anywhere give no drop data (or the
// base's files when the object offers them) and never a pointer.
TEST_F(TuvoDragDrop, ForeignOrBrokenRecordsNeverGiveAPointer) {
    const void* pointers[2] = {movie_, media_};
    HGLOBAL good = MakeTuvoDragRecordBlock(pointers, 2, kTuvoDragFromProjectBin);
    ASSERT_NE(good, nullptr);
    // The bytes are copied out by size, since the record is binary and may contain zeros. The
    // block was never given to a data source, so the test frees it itself.
    const std::string record(static_cast<const char*>(GlobalLock(good)), GlobalSize(good));
    GlobalUnlock(good);
    GlobalFree(good);

    std::string foreign = record;
    // XOR with a value other than zero can never give back the same cookie, so this record is
    // foreign in every process.
    plat::StoreLe64(foreign, 4, TuvoDragCookie() ^ 0x5A5A5A5A5A5A5A5Aull);
    std::string countTooLarge = record;
    // The block holds two pointers. Believing a count of three would mean reading 8 bytes more
    // than the pointers there take up.
    plat::StoreLe32(countTooLarge, 0, 3);
    std::string countHuge = record;
    // Multiplied by 8 this count does not fit in 32 bits, so a size check done in that width could
    // wrap round and pass. The next one, 0xFFFFFFFF, is -1 when read as a signed number.
    plat::StoreLe32(countHuge, 0, 0x7FFFFFFF);
    std::string negative = record;
    plat::StoreLe32(negative, 0, 0xFFFFFFFF);
    std::vector<std::string> broken = {foreign, countTooLarge, countHuge, negative};
    // Adds every shorter length, from an empty block to one that lacks only the last byte, so each
    // field is cut at each of its bytes.
    for (size_t cut = 0; cut < record.size(); ++cut) broken.push_back(record.substr(0, cut));

    for (CLIPFORMAT format : {TuvoProjectsClipboardFormat(), TuvoObjectsClipboardFormat()}) {
        for (size_t i = 0; i < broken.size(); ++i) {
            TuvoDragRecord read;
            // Each record is tried twice: on the reader itself and, below, by way of a data
            // source, where a refusal must lead to no drop data at all.
            EXPECT_FALSE(ReadTuvoDragRecord(reinterpret_cast<const uint8_t*>(broken[i].data()), broken[i].size(),
                                            &read))
                << i;
            COleDataSource source;
            const FORMATETC f{format, nullptr, 0, -1, TYMED_HGLOBAL};
            // The data source takes over the block, so it is not freed here. That is also why a
            // new block is made for each round.
            ASSERT_TRUE(source.CacheGlobalData(format, BlockOf(broken[i]), &f));
            EXPECT_EQ(Extract(source.GetDataObject()), nullptr) << i;
            // With files beside it the base's extraction takes over.
            ASSERT_TRUE(source.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles({"/clip.avi"}, POINT{0, 0})));
            IDropData* data = Extract(source.GetDataObject());
            ASSERT_NE(data, nullptr) << i;
            EXPECT_EQ(data->GetKind(), kDropDataFiles) << i;
            data->Release();
        }
    }
    // The whole record reads back.
    TuvoDragRecord read;
    // The unchanged record has to pass, or the refusals above would prove nothing about the bytes
    // that were altered.
    ASSERT_TRUE(ReadTuvoDragRecord(reinterpret_cast<const uint8_t*>(record.data()), record.size(), &read));
    EXPECT_EQ(read.pointers, (std::vector<void*>{movie_, media_}));
    EXPECT_EQ(read.code, kTuvoDragFromProjectBin);
}

TEST_F(TuvoDragDrop, SampleFlagsAreAskedOfTheRealRecords) {
    // Gives the media track the video flag. The tests below expect to find it through the projects
    // and objects, so the flags come from the model and not from the drag record.
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    COleDataSource source;
    const std::vector<ProjektInfo*> projects = {media_, movie_};  // the media project has no objects
    ASSERT_TRUE(PutProjectsOnDataSource(&projects, &source, kTuvoDragFromProjectBin));
    IDropData* asProjects = Extract(source.GetDataObject());
    ASSERT_NE(asProjects, nullptr);
    EXPECT_TRUE(CQZTuvo_DragDrop::DropDataHasSampleFlags(asProjects, SI_FLAG_VIDEO));
    EXPECT_FALSE(CQZTuvo_DragDrop::DropDataHasSampleFlags(asProjects, SI_FLAG_WAVFILE));

    COleDataSource objectSource;
    const std::vector<PlayListEntry*> objects = {second_};
    ASSERT_TRUE(PutObjectsOnDataSource(&objects, &objectSource, kTuvoDragFromArrangerObjects));
    IDropData* asObjects = Extract(objectSource.GetDataObject());
    ASSERT_NE(asObjects, nullptr);
    // One matching flag is enough: WAVFILE alone is not found on the next line, but together with
    // VIDEO the answer is yes.
    EXPECT_TRUE(CQZTuvo_DragDrop::DropDataHasSampleFlags(asObjects, SI_FLAG_VIDEO | SI_FLAG_WAVFILE));
    EXPECT_FALSE(CQZTuvo_DragDrop::DropDataHasSampleFlags(asObjects, SI_FLAG_WAVFILE));

    const std::vector<ProjektInfo*> onlyMedia = {media_};
    COleDataSource mediaSource;
    ASSERT_TRUE(PutProjectsOnDataSource(&onlyMedia, &mediaSource, kTuvoDragFromProjectBin));
    IDropData* noObjects = Extract(mediaSource.GetDataObject());
    // A project without objects has nothing to ask, so the answer is no for any flag. In the first
    // case such a project stood in front and did not hide the one behind it.
    EXPECT_FALSE(CQZTuvo_DragDrop::DropDataHasSampleFlags(noObjects, SI_FLAG_VIDEO | SI_FLAG_RAM));
    EXPECT_FALSE(CQZTuvo_DragDrop::DropDataHasSampleFlags(nullptr, SI_FLAG_RAM));
    asProjects->Release();
    asObjects->Release();
    noObjects->Release();
}

class SmartPreview final : public ISmartPreviewObject {
public:
    // An empty path plays the part of a preview that has no file: the call returns false and
    // leaves the caller's string alone.
    bool GetFileName(std::string* name) const override {
        if (file.empty()) return false;
        *name = file;
        return true;
    }
    std::string file;
};

TEST_F(TuvoDragDrop, AcceptanceFollowsTheKindOfData) {
    ProjektParams smartParams = VirtualParams("smart.prv");
    ProjektInfo* smart = CreateProjekt(&smartParams, 0);
    // The cases below only mean something if the project counts as a smart preview, so this is
    // asserted before anything else.
    ASSERT_TRUE(IsSmartPreviewProject(smart));
    SmartPreview preview;
    SetSmartPreviewObject(&preview);

    auto projectsFrom = [&](std::vector<ProjektInfo*> projects, int32_t code) {
        return CQZTuvo_DragDrop::CDroppedPI(std::move(projects), code);
    };
    // Accepted although the preview has no file at this point: for projects from the bin that file
    // does not decide.
    auto fromBin = projectsFrom({smart}, kTuvoDragFromProjectBin);
    EXPECT_TRUE(target_.AcceptsDropData(&fromBin));
    auto fromArranger = projectsFrom({smart, movie_}, kTuvoDragFromArrangerProjects);
    // The same smart project with another source code is refused, because now the preview's file
    // is needed and there is none.
    EXPECT_FALSE(target_.AcceptsDropData(&fromArranger));  // no smart-preview object
    preview.file = "/media/notes.txt";
    EXPECT_FALSE(target_.AcceptsDropData(&fromArranger));  // its file is refused
    preview.file = "/media/holiday.mp4";
    EXPECT_TRUE(target_.AcceptsDropData(&fromArranger));
    auto plain = projectsFrom({movie_, smart}, kTuvoDragFromArrangerProjects);
    EXPECT_TRUE(target_.AcceptsDropData(&plain));
    auto empty = projectsFrom({}, kTuvoDragFromArrangerProjects);
    EXPECT_TRUE(target_.AcceptsDropData(&empty));

    // One acceptable file is enough for the whole list, so the mixed list passes and the one with
    // only .txt files does not. A list with no files is refused, unlike the empty project list
    // above.
    CDroppedFiles texts({"/a.txt", "/b.txt"}, POINT{0, 0}, false);
    CDroppedFiles mixed({"/a.txt", "/b.avi"}, POINT{0, 0}, false);
    CDroppedFiles noFiles({}, POINT{0, 0}, false);
    EXPECT_FALSE(target_.AcceptsDropData(&texts));
    EXPECT_TRUE(target_.AcceptsDropData(&mixed));
    EXPECT_FALSE(target_.AcceptsDropData(&noFiles));
    CQZTuvo_DragDrop::CDroppedPLE objects({first_}, kTuvoDragFromArrangerObjects);
    EXPECT_TRUE(target_.AcceptsDropData(&objects));
    CDroppedText text("words");
    EXPECT_FALSE(target_.AcceptsDropData(&text));
    EXPECT_FALSE(target_.AcceptsDropData(nullptr));
    // The preview is a local object, so the pointer to it is withdrawn before the test returns.
    // The smart project was created here and is deleted here too.
    SetSmartPreviewObject(nullptr);
    DeleteProjekt(smart);
}

// The explorer's items: files and folders go on the data source, other items do not.
class ExplorerObject final : public CQZExplorerObject {
public:
    ExplorerObject(std::string path, bool file, bool folder) : path_(std::move(path)), file_(file), folder_(folder) {}
    bool IsFile() const override { return file_; }
    bool IsFolder() const override { return folder_; }
    std::string GetPath() const override { return path_; }

private:
    std::string path_;
    bool file_, folder_;
};
class ExplorerEntry final : public CQZExplorerQztlcFileEntry {
public:
    // Keeps a plain pointer that it does not own, so the object must outlive the entry. Null is
    // allowed and stands for an entry with no explorer object.
    explicit ExplorerEntry(const ExplorerObject* object) : object_(object) {}
    const CQZExplorerObject* GetExplorerObject() const override { return object_; }

private:
    const ExplorerObject* object_;
};
class OtherItem final : public CQZ_QZTLCViewItem {};
class Container final : public CQZ_QZTLCDropContainer {
public:
    CQZ_QZTLCViewItem* GetFirstItem() override { return items.empty() ? nullptr : items.front(); }
    CQZ_QZTLCViewItem* GetNextItem(CQZ_QZTLCViewItem* item) override {
        // Finds the item by its address and returns the one after it. Writing i + 1 < size()
        // avoids the wrap of size() - 1 on an empty list; the last item and an unknown one both
        // give null. An item must not be listed twice, or the walk would return to its first place
        // and never end.
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            if (items[i] == item) return items[i + 1];
        }
        return nullptr;
    }
    POINT GetDragPoint() const override { return point; }
    std::vector<CQZ_QZTLCViewItem*> items;
    // Two different numbers, so swapped coordinates would be noticed in the file list.
    POINT point{17, 23};
};

TEST_F(TuvoDragDrop, ExplorerFilesGoAsFileNameAndWideFileListAndComeBackExactly) {
    // "/media/" has 7 characters, and 7 + 4993 = 5000.
    const std::string longPath = "/media/" + std::string(4993, 'a');  // 5,000 bytes
    ASSERT_EQ(longPath.size(), 5000u);
    const ExplorerObject file("/home/jürgen/Filme/Straße – 日本.mp4", true, false);
    const ExplorerObject folder("/home/jürgen/Fotos 😀", false, true);
    const ExplorerObject neither("/dev/null", false, false);
    const ExplorerObject longOne(longPath, true, false);
    ExplorerEntry fileEntry(&file), folderEntry(&folder), neitherEntry(&neither), emptyEntry(nullptr),
        longEntry(&longOne);
    OtherItem other;
    Container container;
    // The items to be skipped stand before and between the real ones: a walk that stopped at the
    // first unsuitable item would lose the folder, and one that took the first item blindly would
    // have no path to offer.
    container.items = {&other, &neitherEntry, &fileEntry, &emptyEntry, &folderEntry, &longEntry};

    COleDataSource source;
    ASSERT_TRUE(PutExplorerFilesOnDataSource(&container, &source));
    const CLIPFORMAT fileNameFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormat("FileName"));
    EXPECT_EQ(BytesOf(source.GetDataObject(), fileNameFormat), file.GetPath() + '\0');  // only the first path
    const std::string list = BytesOf(source.GetDataObject(), CF_HDROP);
    ASSERT_GE(list.size(), 20u);
    // The header of a CF_HDROP block: the names start at byte 20, right behind it, followed by the
    // drag point (17, 23) and a zero for client coordinates.
    EXPECT_EQ(plat::LoadLe32(list, 0), 20u);
    EXPECT_EQ(plat::LoadLe32(list, 4), 17u);
    EXPECT_EQ(plat::LoadLe32(list, 8), 23u);
    EXPECT_EQ(plat::LoadLe32(list, 12), 0u);
    EXPECT_EQ(plat::LoadLe32(list, 16), 1u);  // wide: the NT family
    const std::u16string firstWide = plat::Utf8ToUtf16(file.GetPath());
    // The first character sits where the header says and takes two bytes, which confirms the wide
    // flag.
    EXPECT_EQ(plat::LoadLe16(list, 20), firstWide[0]);

    IDropData* data = Extract(source.GetDataObject());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetKind(), kDropDataFiles);
    const auto* files = static_cast<CDroppedFiles*>(data);
    // The 5,000-byte path is longer than any file name can be: skipped, not cut.
    EXPECT_EQ(files->GetFiles(), (std::vector<std::string>{file.GetPath(), folder.GetPath()}));
    EXPECT_EQ(files->GetPoint().x, 17);
    data->Release();

    // The 5,000-byte path alone: both blocks hold it whole; a drop takes nothing from it.
    Container single;
    single.items = {&longEntry};
    COleDataSource longSource;
    ASSERT_TRUE(PutExplorerFilesOnDataSource(&single, &longSource));
    EXPECT_EQ(BytesOf(longSource.GetDataObject(), fileNameFormat), longPath + '\0');
    const std::string longList = BytesOf(longSource.GetDataObject(), CF_HDROP);
    // The 20-byte header, then two bytes for each of the 5,000 ASCII characters, the zero that
    // ends the path and the zero that ends the list: 20 + 2 * 5002 = 10024.
    EXPECT_EQ(longList.size(), 20u + 2 * (longPath.size() + 2));
    EXPECT_EQ(Extract(longSource.GetDataObject()), nullptr);
}

TEST_F(TuvoDragDrop, ExplorerDragsWithoutFilesOrWithPathsThatCannotBeWrittenFail) {
    const ExplorerObject neither("/dev/null", false, false);
    // The byte E9 begins a three-byte sequence in UTF-8, but a dot follows, so the path has no
    // UTF-16 form and cannot go into a wide list.
    const ExplorerObject notUtf8(std::string("/media/caf\xE9.avi"), true, false);
    ExplorerEntry neitherEntry(&neither), notUtf8Entry(&notUtf8);
    OtherItem other;
    Container nothing, onlyOthers, badPath;
    onlyOthers.items = {&other, &neitherEntry};
    badPath.items = {&notUtf8Entry};
    COleDataSource source;
    EXPECT_FALSE(PutExplorerFilesOnDataSource(nullptr, &source));
    EXPECT_FALSE(PutExplorerFilesOnDataSource(&onlyOthers, nullptr));
    EXPECT_FALSE(PutExplorerFilesOnDataSource(&nothing, &source));
    EXPECT_FALSE(PutExplorerFilesOnDataSource(&onlyOthers, &source));
    EXPECT_FALSE(PutExplorerFilesOnDataSource(&badPath, &source));  // a wide list would name another file
    // None of the refused calls may leave a file list on the source, including the one whose path
    // was found but could not be converted.
    EXPECT_EQ(BytesOf(source.GetDataObject(), CF_HDROP), "<absent>");
}

TEST_F(TuvoDragDrop, ExplorerFilesDragIntoAnotherWindowAsFiles) {
    Window explorer, bin;
    ASSERT_TRUE(explorer.Make(0, 0));
    ASSERT_TRUE(bin.Make(300, 0));
    auto* binTarget = new WindowTarget;
    ASSERT_EQ(RegisterDragDrop(bin.m_hWnd, binTarget), S_OK);
    const ExplorerObject clip("/home/jürgen/Filme/Straße – 日本.mp4", true, false);
    const ExplorerObject photos("/home/jürgen/Fotos 😀", false, true);
    ExplorerEntry clipEntry(&clip), photosEntry(&photos);
    Container dragged;
    dragged.items = {&clipEntry, &photosEntry};

    ScriptDrag({40, 40}, {320, 30});
    // The explorer window has no drop target of its own, so null is passed for it; the drag must
    // work all the same.
    EXPECT_EQ(RunTuvoDrag(&explorer, nullptr,
                          [&](COleDataSource* source) { ASSERT_TRUE(PutExplorerFilesOnDataSource(&dragged, source)); }),
              DROPEFFECT_COPY);  // the files were taken
    ASSERT_NE(binTarget->dropped, nullptr);
    ASSERT_EQ(binTarget->dropped->GetKind(), kDropDataFiles);
    EXPECT_EQ(static_cast<CDroppedFiles*>(binTarget->dropped)->GetFiles(),
              (std::vector<std::string>{clip.GetPath(), photos.GetPath()}));
    // The dropped data is also put to the target's own rule: the video's name does not end in
    // .txt, which is enough.
    EXPECT_TRUE(binTarget->AcceptsDropData(binTarget->dropped));
    EXPECT_EQ(RevokeDragDrop(bin.m_hWnd), S_OK);
    binTarget->Release();
}

TEST_F(TuvoDragDrop, TheDropSourceIsOneObjectUntilReleased) {
    CQZTuvo_DropSource* source = GetTuvoDropSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(GetTuvoDropSource(), source);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    // Changes the setting on the one shared object and does not make a second, so the earlier
    // pointer sees the change at once.
    EXPECT_EQ(GetTuvoDropSourceWithCursors(true), source);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), S_OK);  // the window sets its own cursor
    EXPECT_EQ(GetTuvoDropSourceWithCursors(false)->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
    // From here on the earlier pointer must not be used; the next call makes another object with
    // the default cursor setting.
    ReleaseTuvoDropSource();
    EXPECT_TRUE(GetTuvoDropSource()->useDefaultCursors);  // a new one
}

TEST_F(TuvoDragDrop, AButtonUpIsPostedInClientCoordinates) {
    Window window;
    ASSERT_TRUE(window.Make(100, 50));
    PostLButtonUpAtScreenPoint(nullptr, 1, 1);  // nothing for no window
    // The window's corner is at (100, 50), so (130, 70) on the screen becomes (30, 20) in the
    // window.
    PostLButtonUpAtScreenPoint(&window, 130, 70);
    MSG up{};
    ASSERT_TRUE(TakeButtonUp(window.m_hWnd, &up));
    EXPECT_EQ(up.wParam, 0u);
    EXPECT_EQ(up.lParam, MAKELPARAM(30, 20));
    PostLButtonUpAtScreenPoint(&window, 90, 40);  // left of and above the window: packed as a mouse message
    ASSERT_TRUE(TakeButtonUp(window.m_hWnd, &up));
    // 90 - 100 and 40 - 50 both give -10. The macros read each half as a signed 16-bit number;
    // taken as unsigned, the same half would read 65526.
    EXPECT_EQ(GET_X_LPARAM(up.lParam), -10);
    EXPECT_EQ(GET_Y_LPARAM(up.lParam), -10);
}

}  // namespace tuvo_drag_drop_test

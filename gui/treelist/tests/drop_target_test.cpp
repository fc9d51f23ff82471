// The drop-target base: files and text read from a real data object into
// drop data, malformed blocks refused, and the steps of a drag told to the
// window's handlers and to an attached listener.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/treelist/drop_container.h"
#include "gui/treelist/drop_target.h"
#include "gui/treelist/tests/drop_test_support.h"
#include "platform/base/byte_order.h"
#include "platform/text/utf16.h"
#include "platform/ui/clipboard.h"

namespace drop_target_test {

using drop_test::Header;
using drop_test::NarrowList;
using drop_test::Offering;
using drop_test::WideList;

class RecordingTarget : public CQzDragDrop, public IQzDragListener {
public:
    RecordingTarget() { SetDragListener(this); }
    HRESULT QueryDragEnterEffect(DWORD, IDropData* data, DWORD* effect) override {
        ++enters;
        enterEffectSeen = *effect;
        *effect = data != nullptr ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT QueryDragOverEffect(DWORD, LONG, LONG, DWORD* effect, IDropData*) override {
        *effect = overEffect;
        return S_OK;
    }
    bool OnDrop(IDropData* data, POINTL point) override {
        drops.push_back(data->GetKind());
        dropPoint = point;
        return take;
    }
    void OnQzDragEnter(IDropData*, DWORD) override { events += "E"; }
    void OnQzDragOver(POINTL, DWORD) override { events += "O"; }
    void OnQzDragLeave() override { events += "L"; }
    void OnQzDrop(IDropData*, POINTL) override { events += "D"; }
    std::vector<int> drops;
    POINTL dropPoint{-1, -1};
    bool take = true;
    std::string events;
    int enters = 0;
    DWORD enterEffectSeen = 0xFF;
    DWORD overEffect = DROPEFFECT_MOVE;
};

std::vector<std::string> Files(IDropData* data) {
    if (data == nullptr || data->GetKind() != kDropDataFiles) return {"<no files>"};
    return static_cast<CDroppedFiles*>(data)->GetFiles();
}

TEST(QzDragDrop, FileListsOfBothKindsComeBackByteExactly) {
    const std::vector<std::string> paths = {"/home/jürgen/Urlaub – Sommer/Straße.mp4", "/tmp/日本語/クリップ.avi",
                                            "/media/😀.wav", "/plain/ascii.mts"};
    for (const std::string& list : {WideList(paths), NarrowList(paths)}) {
        IDataObject* object = Offering({{CF_HDROP, list}});
        RecordingTarget target;
        IDropData* data = nullptr;
        ASSERT_TRUE(target.ExtractDropData(object, &data));
        EXPECT_EQ(Files(data), paths);
        EXPECT_EQ(static_cast<CDroppedFiles*>(data)->GetPoint().x, 3);
        EXPECT_EQ(static_cast<CDroppedFiles*>(data)->GetPoint().y, 4);
        data->Release();
        object->Release();
    }
}

std::string Utf16Block(std::u16string units) {
    std::string bytes;
    for (char16_t u : units) plat::AppendLe16(bytes, u);
    return bytes;
}

// Text is held as UTF-8 whichever format brought it; blocks without a
// terminator end at the block's end.
TEST(QzDragDrop, TextArrivesAsUtf8FromEitherTextFormatAndFilesGoFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<CLIPFORMAT, std::string>> blocks;
        int kind;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII up to its NUL", {{CF_TEXT, std::string("Titel 1\0rest", 12)}}, kDropDataText, "Titel 1"},
        {"ASCII without NUL", {{CF_TEXT, "no terminator"}}, kDropDataText, "no terminator"},
        {"UTF-8 kept", {{CF_TEXT, "Grüße 日本 😀"}}, kDropDataText, "Grüße 日本 😀"},
        {"CP1252 bytes", {{CF_TEXT, std::string("Gr\xFC\xDF" "e \x80\x96\0", 9)}}, kDropDataText, "Grüße €–"},
        {"UTF-16", {{CF_UNICODETEXT, Utf16Block(u"Grüße 😀") + std::string(2, '\0')}}, kDropDataText, "Grüße 😀"},
        {"UTF-16 odd last byte", {{CF_UNICODETEXT, Utf16Block(u"ab") + "x"}}, kDropDataText, "ab"},
        {"UTF-16 lone high surrogate", {{CF_UNICODETEXT, Utf16Block(u"a\xD800" u"b")}}, kDropDataText, "a\uFFFDb"},
        {"UTF-16 lone low surrogate last", {{CF_UNICODETEXT, Utf16Block(u"a\xDC00")}}, kDropDataText, "a\uFFFD"},
        {"files beside text", {{CF_TEXT, "text"}, {CF_HDROP, NarrowList({"/a.avi"})}}, kDropDataFiles, ""},
    };
    for (const Case& c : cases) {
        IDataObject* object = Offering(c.blocks);
        RecordingTarget target;
        IDropData* data = nullptr;
        ASSERT_TRUE(target.ExtractDropData(object, &data)) << c.name;
        EXPECT_EQ(data->GetKind(), c.kind) << c.name;
        if (c.kind == kDropDataText) {
            EXPECT_EQ(static_cast<CDroppedText*>(data)->GetText(), c.text) << c.name;
        }
        data->Release();
        object->Release();
    }
}

// Paths in both list kinds: a name the file system could not open (too
// long) or that would name another file (a lone surrogate) is skipped, never
// cut or patched; the rest of the list stays.
TEST(QzDragDrop, PathsOverTheLimitOrWithLoneSurrogatesAreSkippedNeverCut) {
    const std::string longest = "/" + std::string(kDropPathLimit - 1, 'a');
    const std::string tooLong = longest + "b";
    const std::string longestWide = "/" + std::string(kDropPathLimit - 3, 'a') + "ä";  // 4,095 bytes in UTF-8
    ASSERT_EQ(longestWide.size(), kDropPathLimit);
    for (bool wide : {false, true}) {
        const std::vector<std::string> paths = {"/first.avi", tooLong, wide ? longestWide : longest, "/last.avi"};
        IDataObject* object = Offering({{CF_HDROP, wide ? WideList(paths) : NarrowList(paths)}});
        RecordingTarget target;
        IDropData* data = nullptr;
        ASSERT_TRUE(target.ExtractDropData(object, &data));
        EXPECT_EQ(Files(data), (std::vector<std::string>{"/first.avi", paths[2], "/last.avi"})) << wide;
        data->Release();
        object->Release();
    }
    std::string surrogate = Header(20, 0, 0, true) + Utf16Block(u"/x\xD800.avi") + std::string(2, '\0') +
                            Utf16Block(u"/ok.avi") + std::string(4, '\0');
    IDataObject* object = Offering({{CF_HDROP, surrogate}});
    RecordingTarget target;
    IDropData* data = nullptr;
    ASSERT_TRUE(target.ExtractDropData(object, &data));
    EXPECT_EQ(Files(data), (std::vector<std::string>{"/ok.avi"}));
    data->Release();
    object->Release();
}

// Every prefix of a valid two-file block, read from exactly that many bytes
// (so that ASan sees any read past it), gives the names whose terminators
// lie inside the prefix, or no data; never a cut name.
TEST(QzDragDrop, EveryPrefixOfAFileListGivesWholeNamesOrNoData) {
    const std::vector<std::string> paths = {"/media/Straße.mp4", "/tmp/日本.avi"};
    for (bool wide : {false, true}) {
        const std::string list = wide ? WideList(paths) : NarrowList(paths);
        const size_t unit = wide ? 2 : 1;
        const size_t firstEnd = 20 + unit * (wide ? plat::Utf8ToUtf16(paths[0]).size() : paths[0].size()) + unit;
        const size_t secondEnd =
            firstEnd + unit * (wide ? plat::Utf8ToUtf16(paths[1]).size() : paths[1].size()) + unit;
        for (size_t size = 0; size <= list.size(); ++size) {
            std::vector<uint8_t> prefix(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(size));
            DropFileList read;
            const bool ok = ReadDropFilesBlock(prefix.data(), prefix.size(), &read);
            std::vector<std::string> expected;
            if (size >= firstEnd) expected.push_back(paths[0]);
            if (size >= secondEnd) expected.push_back(paths[1]);
            EXPECT_EQ(ok, !expected.empty()) << wide << " " << size;
            if (ok) {
                EXPECT_EQ(read.files, expected) << wide << " " << size;
            }
        }
    }
    // A wide list whose last path runs to the block's end: the first name only.
    std::string runsOn = Header(20, 0, 0, true) + Utf16Block(u"/a.avi") + std::string(2, '\0') + Utf16Block(u"/b.avi");
    std::vector<uint8_t> bytes(runsOn.begin(), runsOn.end());
    DropFileList read;
    ASSERT_TRUE(ReadDropFilesBlock(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.files, (std::vector<std::string>{"/a.avi"}));
    // A text block without a NUL ends at the block's end.
    std::vector<uint8_t> text = {'a', 'b', 'c'};
    std::string out;
    ASSERT_TRUE(ReadTextBlock(text.data(), text.size(), &out));
    EXPECT_EQ(out, "abc");
}

// A malformed block gives no drop data: the target reports no effect,
// never reads past the block and never calls OnDrop.
TEST(QzDragDrop, MalformedBlocksAndForeignObjectsGiveNoDropData) {
    std::string loneSurrogate = Header(20, 0, 0, true);
    plat::AppendLe16(loneSurrogate, 0xD800);
    plat::AppendLe16(loneSurrogate, 'a');
    plat::AppendLe16(loneSurrogate, 0);
    plat::AppendLe16(loneSurrogate, 0);
    const std::string narrow = NarrowList({"/a.avi", "/b.avi"});
    const std::string wide = WideList({"/ä.avi"});
    const std::vector<std::pair<const char*, std::vector<std::pair<CLIPFORMAT, std::string>>>> cases = {
        {"nothing offered", {}},
        {"another format only", {{static_cast<CLIPFORMAT>(RegisterClipboardFormat("Something Else")), "x"}}},
        {"short header", {{CF_HDROP, narrow.substr(0, 19)}}},
        {"list offset past the end", {{CF_HDROP, Header(4000, 0, 0, false) + std::string("/a\0\0", 4)}}},
        {"list offset at the end", {{CF_HDROP, Header(24, 0, 0, false) + std::string("/a\0\0", 4)}}},
        {"list offset inside the header", {{CF_HDROP, Header(8, 0, 0, false) + std::string(8, '\0')}}},
        {"every path of length 0", {{CF_HDROP, Header(20, 0, 0, false) + std::string(2, '\0')}}},
        {"every wide path of length 0", {{CF_HDROP, Header(20, 0, 0, true) + std::string(4, '\0')}}},
        {"name running off the block", {{CF_HDROP, narrow.substr(0, 24)}}},
        {"wide list cut inside the terminator", {{CF_HDROP, wide.substr(0, wide.size() - 3)}}},
        {"only a name with an unpaired surrogate", {{CF_HDROP, loneSurrogate}}},
        {"broken files beside text", {{CF_HDROP, narrow.substr(0, 24)}, {CF_TEXT, "text"}}},
    };
    for (const auto& [name, blocks] : cases) {
        IDataObject* object = Offering(blocks);
        RecordingTarget target;
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target.DragEnter(object, 0, POINTL{1, 1}, &effect), E_FAIL) << name;
        EXPECT_EQ(target.GetDropData(), nullptr) << name;
        EXPECT_EQ(effect, DROPEFFECT_NONE) << name;
        EXPECT_EQ(target.enters, 0) << name;
        for (int i = 0; i < 2; ++i) {
            effect = DROPEFFECT_COPY;
            EXPECT_EQ(target.DragOver(0, POINTL{2, 2}, &effect), E_FAIL) << name;
            EXPECT_EQ(effect, DROPEFFECT_NONE) << name;
        }
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(target.Drop(object, 0, POINTL{2, 2}, &effect), S_OK) << name;
        EXPECT_EQ(effect, DROPEFFECT_NONE) << name;
        EXPECT_TRUE(target.drops.empty()) << name;
        object->Release();
    }
    RecordingTarget target;
    IDropData* data = nullptr;
    EXPECT_FALSE(target.ExtractDropData(nullptr, &data));
    EXPECT_FALSE(target.ExtractDropData(nullptr, nullptr));
}

// Null arguments change nothing: the data held and the last point stay.
TEST(QzDragDrop, NullDataObjectOrEffectIsAnInvalidArgument) {
    IDataObject* object = Offering({{CF_TEXT, "kept"}});
    RecordingTarget target;
    DWORD effect = 0;
    ASSERT_EQ(target.DragEnter(object, 0, POINTL{0, 0}, &effect), S_OK);
    ASSERT_EQ(target.DragOver(0, POINTL{7, 8}, &effect), S_OK);
    IDropData* held = target.GetDropData();
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.DragEnter(nullptr, 0, POINTL{1, 1}, &effect), E_INVALIDARG);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(target.DragEnter(object, 0, POINTL{1, 1}, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.DragOver(0, POINTL{9, 9}, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.GetDropData(), held);
    EXPECT_EQ(target.GetLastPoint().x, 7);
    EXPECT_EQ(target.enters, 1);
    EXPECT_EQ(target.DragLeave(), S_OK);
    object->Release();
}

TEST(QzDragDrop, QueryInterfaceAnswersTheTargetAndTheUnknownOnly) {
    auto* target = new RecordingTarget;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(target->QueryInterface(IID_IDropTarget, &out), S_OK);
    EXPECT_EQ(out, static_cast<IDropTarget*>(target));
    EXPECT_EQ(target->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(target->QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(target->QueryInterface(IID_IDropTarget, nullptr), E_NOINTERFACE);
    EXPECT_EQ(target->Release(), 2u);
    EXPECT_EQ(target->Release(), 1u);
    EXPECT_EQ(target->Release(), 0u);
}

// The window chooses its effect from none; the drop hands OnDrop the point
// of the last DragOver (kept from the previous drag, (0, 0) before any) and
// always answers no effect, even when the window chose a move.
TEST(QzDragDrop, TheStepsOfADragReachTheWindowAndTheDropReportsWhatWasDone) {
    IDataObject* object = Offering({{CF_HDROP, NarrowList({"/clip.avi"})}});
    RecordingTarget target;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target.Drop(object, 0, POINTL{50, 60}, &effect), S_OK);  // a drop without any DragOver yet
    EXPECT_EQ(target.dropPoint.x, 0);
    EXPECT_EQ(target.dropPoint.y, 0);
    EXPECT_EQ(effect, DROPEFFECT_COPY);

    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target.DragEnter(object, 0, POINTL{10, 20}, &effect), S_OK);
    EXPECT_EQ(target.enterEffectSeen, DROPEFFECT_NONE);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    ASSERT_NE(target.GetDropData(), nullptr);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.DragOver(0, POINTL{11, 21}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(target.GetLastPoint().x, 11);
    EXPECT_EQ(target.DragLeave(), S_OK);
    EXPECT_EQ(target.GetDropData(), nullptr);  // released on leaving

    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target.DragEnter(object, 0, POINTL{10, 20}, &effect), S_OK);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(target.Drop(object, 0, POINTL{12, 22}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY) << "taken: the source hears a copy, never a move";
    EXPECT_EQ(target.drops, (std::vector<int>{kDropDataFiles, kDropDataFiles}));
    EXPECT_EQ(target.dropPoint.x, 11);  // the previous drag's DragOver, not the drop's point
    EXPECT_EQ(target.dropPoint.y, 21);
    EXPECT_NE(target.GetDropData(), nullptr);  // held until the next enter, leave or the end
    EXPECT_EQ(target.events, "DEOLED");
    object->Release();
}

// The effect a drop answers: what the window did with what the source offered.
TEST(QzDragDrop, TheDropAnswersTheEffectDoneNeverAMove) {
    struct Case {
        const char* what;
        bool take;
        bool readable;
        DWORD offered;
        DWORD answered;
    };
    const Case cases[] = {
        {"taken, copy or move offered", true, true, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {"taken, only link offered", true, true, DROPEFFECT_LINK, DROPEFFECT_LINK},
        {"taken, link or move offered", true, true, DROPEFFECT_LINK | DROPEFFECT_MOVE, DROPEFFECT_LINK},
        {"taken, only move offered: the source must keep its data", true, true, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {"refused by the window", false, true, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {"nothing readable offered", true, false, DROPEFFECT_COPY, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        IDataObject* object = c.readable ? Offering({{CF_HDROP, NarrowList({"/clip.avi"})}})
                                         : Offering({{CF_HDROP, std::string("\x01\x02\x03")}});
        RecordingTarget target;
        target.take = c.take;
        DWORD effect = c.offered;
        EXPECT_EQ(target.Drop(object, 0, POINTL{1, 1}, &effect), S_OK) << c.what;
        EXPECT_EQ(effect, c.answered) << c.what;
        EXPECT_EQ(target.drops.size(), c.readable ? 1u : 0u) << c.what;
        object->Release();
    }
}

// The dragged items of a list: the walk survives removals during it.
TEST(QzDragDrop, TheDropContainerWalksItsItemsAcrossRemovals) {
    CQZ_QZTLCViewItem a, b, c, d;
    auto* container = new CQZ_QZTLCDropContainer({&a, nullptr, &b, &c, &d}, 1234, POINT{17, 23});
    EXPECT_EQ(container->AddRef(), 1u);
    EXPECT_EQ(container->GetControlId(), 1234);
    EXPECT_EQ(container->GetDragPoint().x, 17);
    EXPECT_EQ(container->GetCount(), 4);
    auto walk = [&] {
        std::vector<CQZ_QZTLCViewItem*> seen;
        for (CQZ_QZTLCViewItem* i = container->GetFirstItem(); i != nullptr; i = container->GetNextItem(i)) {
            seen.push_back(i);
        }
        return seen;
    };
    EXPECT_EQ(walk(), (std::vector<CQZ_QZTLCViewItem*>{&a, &b, &c, &d}));

    // At b: removing a (before the walk's place) keeps the walk going to c.
    EXPECT_EQ(container->GetFirstItem(), &a);
    EXPECT_EQ(container->GetNextItem(&a), &b);
    container->RemoveItem(&a);
    EXPECT_EQ(container->GetNextItem(&b), &c);
    // At c: removing c itself leaves nothing after it: its next is null.
    container->RemoveItem(&c);
    EXPECT_EQ(container->GetNextItem(&c), nullptr);
    // The next of an item asked out of turn is found from the start.
    EXPECT_EQ(container->GetNextItem(&b), &d);
    container->RemoveItem(nullptr);
    EXPECT_EQ(walk(), (std::vector<CQZ_QZTLCViewItem*>{&b, &d}));
    container->AppendItem(&b);
    container->RemoveItem(&b);  // every entry of it
    EXPECT_EQ(walk(), (std::vector<CQZ_QZTLCViewItem*>{&d}));
    container->RemoveItem(&d);
    EXPECT_EQ(container->GetFirstItem(), nullptr);
    EXPECT_EQ(container->Release(), 0u);  // deleted: ASan would tell of a leak
}

}  // namespace drop_target_test

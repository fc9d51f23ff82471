// The drop-target base: files and text read from a real data object into
// drop data, malformed blocks refused, and the steps of a drag told to the
// window's handlers and to an attached listener.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
    POINTL dropPoint{0, 0};
    bool take = true;
    std::string events;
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

TEST(QzDragDrop, TextComesFromEitherTextFormatAndFilesGoFirst) {
    std::string unicode;
    for (char16_t u : plat::Utf8ToUtf16("Grüße")) plat::AppendLe16(unicode, u);
    plat::AppendLe16(unicode, 0);
    struct Case {
        std::vector<std::pair<CLIPFORMAT, std::string>> blocks;
        int kind;
        std::string text;
    };
    const Case cases[] = {
        {{{CF_TEXT, std::string("Titel 1\0rest", 12)}}, kDropDataText, "Titel 1"},
        {{{CF_TEXT, "no terminator"}}, kDropDataText, "no terminator"},
        {{{CF_UNICODETEXT, unicode}}, kDropDataText, "Grüße"},
        {{{CF_UNICODETEXT, unicode + "x"}}, kDropDataText, "Grüße"},  // an odd last byte is no character
        {{{CF_TEXT, "text"}, {CF_HDROP, NarrowList({"/a.avi"})}}, kDropDataFiles, ""},
    };
    for (const Case& c : cases) {
        IDataObject* object = Offering(c.blocks);
        RecordingTarget target;
        IDropData* data = nullptr;
        ASSERT_TRUE(target.ExtractDropData(object, &data)) << c.text;
        EXPECT_EQ(data->GetKind(), c.kind) << c.text;
        if (c.kind == kDropDataText) {
            EXPECT_EQ(static_cast<CDroppedText*>(data)->GetText(), c.text);
        }
        data->Release();
        object->Release();
    }
}

// A malformed block gives no drop data: the target reports no effect and
// never reads past the block.
TEST(QzDragDrop, MalformedBlocksAndForeignObjectsGiveNoDropData) {
    std::string loneSurrogate = Header(20, 0, 0, true);
    plat::AppendLe16(loneSurrogate, 0xD800);
    plat::AppendLe16(loneSurrogate, 'a');
    plat::AppendLe16(loneSurrogate, 0);
    plat::AppendLe16(loneSurrogate, 0);
    std::string badText;
    plat::AppendLe16(badText, 0xDC00);
    const std::string narrow = NarrowList({"/a.avi", "/b.avi"});
    const std::string wide = WideList({"/ä.avi"});
    const std::vector<std::pair<const char*, std::vector<std::pair<CLIPFORMAT, std::string>>>> cases = {
        {"nothing offered", {}},
        {"another format only", {{static_cast<CLIPFORMAT>(RegisterClipboardFormat("Something Else")), "x"}}},
        {"short header", {{CF_HDROP, narrow.substr(0, 19)}}},
        {"list offset past the end", {{CF_HDROP, Header(4000, 0, 0, false) + "/a\0\0"}}},
        {"list offset inside the header", {{CF_HDROP, Header(8, 0, 0, false) + std::string(8, '\0')}}},
        {"narrow list without its end", {{CF_HDROP, narrow.substr(0, narrow.size() - 1)}}},
        {"name running off the block", {{CF_HDROP, narrow.substr(0, 24)}}},
        {"wide list without its end", {{CF_HDROP, wide.substr(0, wide.size() - 2)}}},
        {"wide list cut inside a unit", {{CF_HDROP, wide.substr(0, wide.size() - 3)}}},
        {"unpaired surrogate in a name", {{CF_HDROP, loneSurrogate}}},
        {"unpaired surrogate in text", {{CF_UNICODETEXT, badText}}},
    };
    for (const auto& [name, blocks] : cases) {
        IDataObject* object = Offering(blocks);
        RecordingTarget target;
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target.DragEnter(object, 0, POINTL{1, 1}, &effect), S_OK) << name;
        EXPECT_EQ(target.GetDropData(), nullptr) << name;
        EXPECT_EQ(effect, DROPEFFECT_NONE) << name;
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(target.DragOver(0, POINTL{2, 2}, &effect), E_FAIL) << name;
        EXPECT_EQ(effect, DROPEFFECT_NONE) << name;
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

TEST(QzDragDrop, TheStepsOfADragReachTheWindowAndTheListener) {
    IDataObject* object = Offering({{CF_HDROP, NarrowList({"/clip.avi"})}});
    RecordingTarget target;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target.DragEnter(object, 0, POINTL{10, 20}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY | DROPEFFECT_MOVE);  // the base leaves the effect to the window
    ASSERT_NE(target.GetDropData(), nullptr);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.DragOver(0, POINTL{11, 21}, &effect), S_OK);
    EXPECT_EQ(target.GetLastPoint().x, 11);
    EXPECT_EQ(target.DragLeave(), S_OK);
    EXPECT_EQ(target.GetDropData(), nullptr);  // released on leaving

    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target.DragEnter(object, 0, POINTL{10, 20}, &effect), S_OK);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(target.Drop(object, 0, POINTL{12, 22}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);  // what was answered while dragging
    EXPECT_EQ(target.drops, (std::vector<int>{kDropDataFiles}));
    EXPECT_EQ(target.dropPoint.y, 22);
    EXPECT_EQ(target.events, "EOLED");

    target.take = false;  // a window that does not take the data: no effect
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.Drop(object, 0, POINTL{12, 22}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    object->Release();
}

}  // namespace drop_target_test

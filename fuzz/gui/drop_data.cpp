// Drop data as the program's drop targets read it from a data object: the
// first byte chooses what the rest is (low three bits: 0 CF_HDROP, 1
// CF_TEXT, 2 CF_UNICODETEXT, 3 the projects record, 4 the objects record,
// 5 a projects record beside a CF_HDROP list of the same bytes, 6 the
// block readers alone on a buffer of exactly the block's size, with the
// names they give checked against the block's bounds; bit 3 writes
// this process's cookie into a record, so that its count and size checks
// are reached). The block goes on a real data source and through a drop
// target's enter, over, drop and leave; file and text data are also asked
// whether the window accepts them. Records are never dereferenced: their
// pointers mean something only when this process wrote them.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "gui/program/explorer_file_entry.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "platform/base/byte_order.h"

namespace fuzz_drop_data {

namespace {

class Target final : public CQZTuvo_DragDrop {
public:
    bool OnDrop(IDropData* data, POINTL) override { return data->GetKind() != 0; }
    bool AcceptsFile(const std::string& path) override { return !path.empty() && path[0] == '/'; }
};

HGLOBAL BlockOf(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (block == nullptr) return nullptr;
    if (!bytes.empty()) bytes.copy(static_cast<char*>(GlobalLock(block)), bytes.size());
    GlobalUnlock(block);
    return block;
}

void Offer(COleDataSource& source, CLIPFORMAT format, const std::string& bytes) {
    const FORMATETC f{format, nullptr, 0, -1, TYMED_HGLOBAL};
    if (HGLOBAL block = BlockOf(bytes)) source.CacheGlobalData(format, block, &f);
}

std::string BlockBytes(HGLOBAL block) {
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

class File final : public CQZExplorerObject {
public:
    explicit File(std::string path) : path_(std::move(path)) {}
    bool IsFile() const override { return true; }
    bool IsFolder() const override { return false; }
    std::string GetPath() const override { return path_; }

private:
    std::string path_;
};
class Entry final : public CQZExplorerQztlcFileEntry {
public:
    explicit Entry(const File* file) : file_(file) {}
    const CQZExplorerObject* GetExplorerObject() const override { return file_; }

private:
    const File* file_;
};
class Container final : public CQZ_QZTLCDropContainer {
public:
    std::vector<Entry*> entries;
    CQZ_QZTLCViewItem* GetFirstItem() override { return entries.empty() ? nullptr : entries.front(); }
    CQZ_QZTLCViewItem* GetNextItem(CQZ_QZTLCViewItem* item) override {
        for (size_t i = 0; i + 1 < entries.size(); ++i) {
            if (entries[i] == item) return entries[i + 1];
        }
        return nullptr;
    }
    POINT GetDragPoint() const override { return POINT{4, 5}; }
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned choice = data[0];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool record = (choice & 7) == 3 || (choice & 7) == 4 || (choice & 7) == 5;
    if (record && (choice & 8) != 0 && bytes.size() >= 12) plat::StoreLe64(bytes, 4, TuvoDragCookie());

    if ((choice & 7) == 6) {
        const std::vector<uint8_t> block(bytes.begin(), bytes.end());
        DropFileList list;
        if (ReadDropFilesBlock(block.data(), block.size(), &list)) {
            size_t total = 0;
            for (const std::string& name : list.files) {
                if (name.empty() || name.size() > kDropPathLimit) __builtin_trap();
                total += name.size();
            }
            if (total > 3 * block.size()) __builtin_trap();  // UTF-16 to UTF-8 at most triples
        }
        std::string text;
        ReadTextBlock(block.data(), block.size(), &text);
        ReadUnicodeTextBlock(block.data(), block.size(), &text);
        return 0;
    }
    COleDataSource source;
    switch (choice & 7) {
        case 0: Offer(source, CF_HDROP, bytes); break;
        case 1: Offer(source, CF_TEXT, bytes); break;
        case 2: Offer(source, CF_UNICODETEXT, bytes); break;
        case 3: Offer(source, TuvoProjectsClipboardFormat(), bytes); break;
        case 4: Offer(source, TuvoObjectsClipboardFormat(), bytes); break;
        default:
            Offer(source, TuvoProjectsClipboardFormat(), bytes);
            Offer(source, CF_HDROP, bytes);
            break;
    }
    auto* target = new Target;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(source.GetDataObject(), 0, POINTL{1, 2}, &effect);
    if (IDropData* dropped = target->GetDropData()) {
        if (dropped->GetKind() == kDropDataFiles || dropped->GetKind() == kDropDataText) {
            target->AcceptsDropData(dropped);
        }
    }
    effect = DROPEFFECT_COPY;
    target->DragOver(0, POINTL{3, 4}, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(source.GetDataObject(), 0, POINTL{3, 4}, &effect);
    target->DragLeave();
    target->Release();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    // A wide file list as the explorer's drag writes it.
    File first("/home/jürgen/Filme/Straße.mp4"), second("/tmp/クリップ.avi");
    Entry a(&first), b(&second);
    Container container;
    container.entries = {&a, &b};
    COleDataSource explorer;
    if (PutExplorerFilesOnDataSource(&container, &explorer)) {
        std::vector<uint8_t> list;
        if (GetDataObjectBytes(explorer.GetDataObject(), CF_HDROP, &list)) {
            seeds.push_back(std::string(1, '\0') + std::string(list.begin(), list.end()));
        }
    }
    seeds.push_back(std::string(1, '\0') + BlockBytes(plat::ui::MakeDropFiles({"/a.avi", "/b c.wav"}, POINT{1, 1})));
    seeds.push_back(std::string(1, '\1') + std::string("Titel\0", 6));
    seeds.push_back(std::string(1, '\6') + BlockBytes(plat::ui::MakeDropFiles({"/a.avi", "/b c.wav"}, POINT{1, 1})));
    // A wide list whose last name runs to the block's end.
    std::string runsOn(1, '\6');
    for (uint32_t field : {20u, 0u, 0u, 0u, 1u}) plat::AppendLe32(runsOn, field);
    for (char16_t u : std::u16string(u"/a.avi")) plat::AppendLe16(runsOn, u);
    plat::AppendLe16(runsOn, 0);
    for (char16_t u : std::u16string(u"/b\xD800.avi")) plat::AppendLe16(runsOn, u);
    seeds.push_back(runsOn);
    std::string unicode(1, '\2');
    for (char16_t u : std::u16string(u"Grüße")) plat::AppendLe16(unicode, u);
    plat::AppendLe16(unicode, 0);
    seeds.push_back(unicode);
    const void* pointers[2] = {&seeds, &container};
    const std::string record = BlockBytes(MakeTuvoDragRecordBlock(pointers, 2, kTuvoDragFromStoryboardObjects));
    seeds.push_back(std::string(1, '\x03') + record);  // cookie as written (this run's)
    seeds.push_back(std::string(1, '\x0C') + record);  // objects, cookie stamped
    seeds.push_back(std::string(1, '\x0D') + record);
    return seeds;
}

}  // namespace fuzz_drop_data

VIDCRAFT_FUZZ_TARGET(drop_data)

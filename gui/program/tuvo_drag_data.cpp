#include "gui/program/tuvo_drag_data.h"

#include <cstring>
#include <random>
#include <string>

#include "core/system/system_info.h"
#include "gui/program/explorer_file_entry.h"
#include "gui/program/gui_app_services.h"
#include "platform/base/byte_order.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace {

constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
constexpr size_t kPointerBytes = 8;
constexpr size_t kDropFilesHeader = 20;
static_assert(sizeof(void*) <= kPointerBytes);

uint64_t NewCookie() {
    std::random_device random;
    uint64_t cookie = 0;
    while (cookie == 0) cookie = static_cast<uint64_t>(random()) << 32 | random();
    return cookie;
}

template <typename T>
bool PutRecord(const std::vector<T*>* items, COleDataSource* source, int32_t code, CLIPFORMAT format) {
    if (items == nullptr || items->empty() || source == nullptr) return false;
    if (items->size() > static_cast<size_t>(INT32_MAX)) return false;
    std::vector<const void*> pointers(items->begin(), items->end());
    HGLOBAL block = MakeTuvoDragRecordBlock(pointers.data(), static_cast<int32_t>(pointers.size()), code);
    if (block == nullptr) return false;
    const FORMATETC f{format, nullptr, 0, -1, TYMED_HGLOBAL};
    return source->CacheGlobalData(format, block, &f);
}

// A block holding the bytes; null when it cannot be made.
HGLOBAL BlockOf(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(kBlockFlags, size);
    if (block == nullptr) return nullptr;
    void* p = GlobalLock(block);
    if (p == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    GlobalUnlock(block);
    return block;
}

}  // namespace

CLIPFORMAT TuvoProjectsClipboardFormat() {
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kTuvoProjectsFormatName));
    return format;
}

CLIPFORMAT TuvoObjectsClipboardFormat() {
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kTuvoObjectsFormatName));
    return format;
}

uint64_t TuvoDragCookie() {
    static const uint64_t cookie = NewCookie();
    return cookie;
}

HGLOBAL MakeTuvoDragRecordBlock(const void* const* pointers, int32_t count, int32_t code) {
    if (count < 0 || (count > 0 && pointers == nullptr)) return nullptr;
    const size_t n = static_cast<size_t>(count);
    HGLOBAL block = GlobalAlloc(kBlockFlags, kTuvoDragRecordFixedBytes + n * kPointerBytes);
    if (block == nullptr) return nullptr;
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    if (p == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    plat::StoreLe32(p, static_cast<uint32_t>(count));
    plat::StoreLe64(p + 4, TuvoDragCookie());
    for (size_t i = 0; i < n; ++i) {
        plat::StoreLe64(p + 12 + i * kPointerBytes, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointers[i])));
    }
    plat::StoreLe32(p + 12 + n * kPointerBytes, static_cast<uint32_t>(code));
    GlobalUnlock(block);
    return block;
}

bool ReadTuvoDragRecord(const uint8_t* bytes, size_t size, TuvoDragRecord* out) {
    if (bytes == nullptr || out == nullptr) return false;
    plat::ByteReader reader(bytes, size);
    uint32_t count = 0;
    uint64_t cookie = 0;
    if (!reader.Le32(count) || !reader.Le64(cookie) || cookie != TuvoDragCookie()) return false;
    if (count > INT32_MAX || count > (reader.remaining() / kPointerBytes)) return false;
    TuvoDragRecord record;
    record.pointers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t pointer = 0;
        reader.Le64(pointer);
        record.pointers.push_back(reinterpret_cast<void*>(static_cast<uintptr_t>(pointer)));
    }
    uint32_t code = 0;
    if (!reader.Le32(code)) return false;
    record.code = static_cast<int32_t>(code);
    *out = std::move(record);
    return true;
}

bool PutProjectsOnDataSource(const std::vector<ProjektInfo*>* projects, COleDataSource* source, int32_t code) {
    return PutRecord(projects, source, code, TuvoProjectsClipboardFormat());
}

bool PutObjectsOnDataSource(const std::vector<PlayListEntry*>* objects, COleDataSource* source, int32_t code) {
    return PutRecord(objects, source, code, TuvoObjectsClipboardFormat());
}

bool PutExplorerFilesOnDataSource(CQZ_QZTLCDropContainer* container, COleDataSource* source) {
    if (container == nullptr || source == nullptr) return false;
    std::vector<std::string> paths;
    for (CQZ_QZTLCViewItem* item = container->GetFirstItem(); item != nullptr; item = container->GetNextItem(item)) {
        const auto* entry = dynamic_cast<const CQZExplorerQztlcFileEntry*>(item);
        const CQZExplorerObject* object = entry != nullptr ? entry->GetExplorerObject() : nullptr;
        if (object == nullptr || !(object->IsFile() || object->IsFolder())) continue;
        std::string path = object->GetPath();
        if (!path.empty()) paths.push_back(std::move(path));  // an empty name would end the list
    }
    if (paths.empty()) return false;

    // "FileName": the first path whole, with its terminator.
    const FORMATETC content{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    const CLIPFORMAT fileName = static_cast<CLIPFORMAT>(GuiAppServices().FileNameClipboardFormat());
    HGLOBAL first = BlockOf(paths.front().c_str(), paths.front().size() + 1);
    if (first == nullptr || !source->CacheGlobalData(fileName, first, &content)) return false;

    // CF_HDROP: the header, each name terminated, and an empty name to end the list.
    const bool wide = IsWindowsNT();
    std::string list(kDropFilesHeader, '\0');
    const POINT at = container->GetDragPoint();
    plat::StoreLe32(list, 0, static_cast<uint32_t>(kDropFilesHeader));
    plat::StoreLe32(list, 4, static_cast<uint32_t>(at.x));
    plat::StoreLe32(list, 8, static_cast<uint32_t>(at.y));
    plat::StoreLe32(list, 12, 0);  // not in the non-client area
    plat::StoreLe32(list, 16, wide ? 1 : 0);
    size_t listBytes = 0;
    for (const std::string& path : paths) listBytes += path.size() + 1;  // UTF-16 needs at most as many units
    list.reserve(kDropFilesHeader + (listBytes + 1) * (wide ? 2 : 1));
    for (const std::string& path : paths) {
        if (wide && !plat::IsValidUtf8(path)) return false;  // it would come back as another path
        if (wide) {
            for (char16_t unit : plat::Utf8ToUtf16(path)) plat::AppendLe16(list, static_cast<uint16_t>(unit));
            plat::AppendLe16(list, 0);
        } else {
            list.append(path.c_str(), path.size() + 1);
        }
    }
    if (wide) plat::AppendLe16(list, 0);
    else list.push_back('\0');
    HGLOBAL files = BlockOf(list.data(), list.size());
    return files != nullptr && source->CacheGlobalData(CF_HDROP, files, &content);
}

// Data objects for drop tests: platform data objects holding given blocks,
// and DROPFILES blocks with narrow or wide file lists.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/desktop/dragdrop.h"
#include "platform/text/utf16.h"
#include "platform/ui/clipboard.h"

namespace drop_test {

inline HGLOBAL Block(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// A data object of the platform holding the given blocks (one reference).
inline IDataObject* Offering(const std::vector<std::pair<CLIPFORMAT, std::string>>& blocks) {
    IDataObject* object = nullptr;
    EXPECT_EQ(plat::desktop::CreateDataObject(&object), S_OK);
    for (const auto& [format, bytes] : blocks) {
        FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{TYMED_HGLOBAL, Block(bytes), nullptr};
        EXPECT_EQ(object->SetData(&f, &m, TRUE), S_OK);
    }
    return object;
}

// The DROPFILES header: list offset, drop point, non-client flag 0, wide flag.
inline std::string Header(uint32_t offset, int32_t x, int32_t y, bool wide) {
    std::string h;
    plat::AppendLe32(h, offset);
    plat::AppendLe32(h, static_cast<uint32_t>(x));
    plat::AppendLe32(h, static_cast<uint32_t>(y));
    plat::AppendLe32(h, 0);
    plat::AppendLe32(h, wide ? 1 : 0);
    return h;
}

// Whole file lists with the drop point (3, 4).
inline std::string WideList(const std::vector<std::string>& paths) {
    std::string bytes = Header(20, 3, 4, true);
    for (const std::string& p : paths) {
        for (char16_t u : plat::Utf8ToUtf16(p)) plat::AppendLe16(bytes, u);
        plat::AppendLe16(bytes, 0);
    }
    plat::AppendLe16(bytes, 0);
    return bytes;
}

inline std::string NarrowList(const std::vector<std::string>& paths) {
    std::string bytes = Header(20, 3, 4, false);
    for (const std::string& p : paths) bytes += p + '\0';
    return bytes + '\0';
}

}  // namespace drop_test

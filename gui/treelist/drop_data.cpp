/*
 * Turns raw data-object blocks into UTF-8 names or text, and counts the references of drop data.
 * ReadDropFilesBlock decodes the header, then walks the list with one byte offset that WideName or
 * NarrowName moves past each terminated name. Names gather in a local list that reaches the caller
 * only on success, so a failed read leaves the output as it was. The two text readers need no
 * terminator.
 */
#include "gui/treelist/drop_data.h"

#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf16.h"

unsigned long CDropDataBase::Release() {
    const unsigned long left = --references_;
    if (left == 0) delete this;
    return left;
}

namespace {

// Five 32-bit fields of 4 bytes each: list offset, x, y, non-client flag and wide flag.
constexpr size_t kDropFilesHeader = 20;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

bool HasUnpairedSurrogate(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsHigh(s[i])) {
            if (i + 1 >= s.size() || !IsLow(s[i + 1])) return true;
            // Steps onto the low half, and the loop's own increment goes past it; otherwise the
            // pair D83D DE00 would be reported for its valid DE00.
            ++i;
        } else if (IsLow(s[i])) {
            return true;
        }
    }
    return false;
}

// Units from `at` up to (not including) the next 0; false when the block ends first.
bool WideName(const uint8_t* bytes, size_t size, size_t* at, std::u16string* name) {
    size_t end = *at;
    while (plat::FitsIn(size, end, 2) && plat::LoadLe16(bytes + end) != 0) end += 2;
    if (!plat::FitsIn(size, end, 2)) return false;  // no terminator inside the block
    name->resize((end - *at) / 2);
    for (size_t i = 0; i < name->size(); ++i) (*name)[i] = static_cast<char16_t>(plat::LoadLe16(bytes + *at + 2 * i));
    *at = end + 2;
    return true;
}

bool NarrowName(const uint8_t* bytes, size_t size, size_t* at, std::string* name) {
    // The offset equals size after the last terminator when the closing empty name is absent. The
    // test also keeps size - *at from wrapping.
    if (*at >= size) return false;
    const void* end = std::memchr(bytes + *at, 0, size - *at);
    if (end == nullptr) return false;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + *at));
    name->assign(reinterpret_cast<const char*>(bytes + *at), length);
    *at += length + 1;
    return true;
}

}  // namespace

bool ReadDropFilesBlock(const uint8_t* bytes, size_t size, DropFileList* out) {
    if (bytes == nullptr || out == nullptr) return false;
    plat::ByteReader header(bytes, size);
    uint32_t offset = 0, x = 0, y = 0, nonClient = 0, wide = 0;
    header.Le32(offset);
    header.Le32(x);
    header.Le32(y);
    header.Le32(nonClient);
    header.Le32(wide);
    // In a 24-byte block the offsets 20 to 23 pass; 24 would leave no byte to read, and 8 would
    // take header fields for names.
    if (!header.ok() || offset < kDropFilesHeader || offset >= size) return false;
    DropFileList list;
    list.point = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    list.nonClient = nonClient != 0;
    list.wide = wide != 0;
    size_t at = offset;
    for (;;) {
        std::string name;
        if (list.wide) {
            std::u16string units;
            if (!WideName(bytes, size, &at, &units)) break;  // runs to the block's end: not a name
            // An empty name closes the list, so whatever follows its terminator is ignored.
            if (units.empty()) break;
            // The offset is already past this name, so the loop goes on with the next one.
            if (HasUnpairedSurrogate(units)) continue;  // would name another file
            name = plat::Utf16ToUtf8(units);
        } else {
            if (!NarrowName(bytes, size, &at, &name)) break;
            if (name.empty()) break;
        }
        if (name.size() > kDropPathLimit) continue;  // never cut to a shorter path
        list.files.push_back(std::move(name));
    }
    if (list.files.empty()) return false;
    *out = std::move(list);
    return true;
}

bool ReadTextBlock(const uint8_t* bytes, size_t size, std::string* out) {
    if (bytes == nullptr || out == nullptr) return false;
    const void* end = std::memchr(bytes, 0, size);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
    *out = plat::TextFromLegacyBytes(std::string_view(reinterpret_cast<const char*>(bytes), length));
    return true;
}

bool ReadUnicodeTextBlock(const uint8_t* bytes, size_t size, std::string* out) {
    if (bytes == nullptr || out == nullptr) return false;
    std::u16string text;
    // A 5-byte block is read at 0 and 2; at 4 the test 6 <= 5 fails.
    for (size_t at = 0; at + 2 <= size; at += 2) {
        const char16_t unit = static_cast<char16_t>(plat::LoadLe16(bytes + at));
        if (unit == 0) break;
        text.push_back(unit);
    }
    *out = plat::Utf16ToUtf8(text);  // unpaired surrogates become U+FFFD
    return true;
}

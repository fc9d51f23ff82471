/*
 * Turns the text of INI keys into typed values and adds the text, point and bitmap helpers that go
 * with them. The INI readers first fetch the text through one lookup, which separates an absent
 * key (the caller's default) from a present one, whose bad text gives zeros instead. Rectangles,
 * points and colours then share one number parser, while flag words go through the global name
 * table, which must exist before a name is resolved. Numbers beyond 32 bits are saturated, except
 * colour parts, which keep their low byte.
 */
#include "gui/library/skin_values.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/config/ini_file_reader.h"
#include "core/text/round_to_int.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/symbols/style_names.h"
#include "platform/afx/wnd.h"

namespace {

// The value of the key, or false when absent (a null reader counts as absent).
bool Lookup(CQZIniFileReader* reader, const char* section, const char* key, std::string* value) {
    if (reader == nullptr) return false;
    char buffer[kSkinValueMax + 1] = {};
    // A result of 0 is the only sign of absence, and value is then left as it was.
    if (reader->GetString(section, key, "", buffer, sizeof buffer) == 0) return false;
    *value = buffer;
    return true;
}

// Up to `count` signed decimals, each conversion starting where the last stopped.
void ParseNumbers(const char* text, long* numbers, int count) {
    // The cut applies to the whole text, so numbers beyond character 255 read as 0 or lose digits.
    std::string copy(text, strnlen(text, kSkinNumberTextMax));
    for (char& c : copy) {
        if (c == ',') c = ' ';
    }
    const char* at = copy.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // Without digits strtol leaves end at its start, so the position stays put and the later
        // numbers are 0 too: "12abc,5" gives 12, 0, 0.
        numbers[i] = end == at ? 0 : value;
        at = end;
    }
}

// Matters where long has 64 bits: 3000000000 becomes 2147483647 instead of wrapping to a negative
// number.
int32_t Narrow(long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Uses the table unchecked, so callers test GetStringAndIntTable for null first.
uint32_t Names(const char* text) {
    uint32_t value = 0;
    GetStringAndIntTable()->ParseFlagList(text, &value);
    return value;
}

}  // namespace

bool ReadIniRect(CQZIniFileReader* reader, const char* section, const char* key, RECT* out, const RECT& def) {
    if (out == nullptr) return false;
    std::string value;
    if (!Lookup(reader, section, key, &value)) {
        *out = def;
        return false;
    }
    ParseRectText(value.c_str(), out);
    return true;
}

bool ReadIniPoint(CQZIniFileReader* reader, const char* section, const char* key, POINT* out, const POINT& def) {
    if (out == nullptr) return false;
    std::string value;
    if (!Lookup(reader, section, key, &value)) {
        *out = def;
        return false;
    }
    // Parsed as a rectangle whose last two numbers are dropped, so "7,8" and "7,8,1,1" give the
    // same point.
    RECT r{};
    ParseRectText(value.c_str(), &r);
    *out = POINT{r.left, r.top};
    return true;
}

COLORREF ReadIniColor(CQZIniFileReader* reader, const char* section, const char* key, COLORREF def) {
    std::string value;
    if (!Lookup(reader, section, key, &value)) return def;
    // A present key never falls back to def: text without numbers gives 0, which is black.
    COLORREF colour = 0;
    ParseColorText(value.c_str(), &colour);
    return colour;
}

int32_t ReadIniInt(CQZIniFileReader* reader, const char* section, const char* key, int32_t def) {
    std::string value;
    if (!Lookup(reader, section, key, &value)) return def;
    return Narrow(std::strtol(value.c_str(), nullptr, 10));
}

uint32_t ReadIniFlags(CQZIniFileReader* reader, const char* section, const char* key, uint32_t def) {
    std::string value;
    if (!Lookup(reader, section, key, &value)) return def;
    return ParseSymbolicValue(value.c_str(), def);
}

uint32_t ReadIniOptions(CQZIniFileReader* reader, const char* section, const char* setKey, const char* addKey,
                        const char* removeKey, uint32_t def) {
    if (reader == nullptr || GetStringAndIntTable() == nullptr) return def;
    uint32_t r = def;
    std::string value;
    if (setKey != nullptr && Lookup(reader, section, setKey, &value)) r = Names(value.c_str());
    if (addKey != nullptr && Lookup(reader, section, addKey, &value)) r |= Names(value.c_str());
    // Removal comes last and so wins over both other keys: set A|B, add C, remove A gives B|C.
    if (removeKey != nullptr && Lookup(reader, section, removeKey, &value)) r &= ~Names(value.c_str());
    return r;
}

uint32_t ParseSymbolicValue(const char* text, uint32_t def) {
    if (GetStringAndIntTable() == nullptr) return def;
    return text != nullptr ? Names(text) : 0;
}

bool ParseRectText(const char* text, RECT* out) {
    if (text == nullptr || out == nullptr) return false;
    long n[4];
    ParseNumbers(text, n, 4);
    *out = RECT{Narrow(n[0]), Narrow(n[1]), Narrow(n[2]), Narrow(n[3])};
    return true;
}

bool ParseColorText(const char* text, COLORREF* out) {
    if (text == nullptr || out == nullptr) return false;
    long n[3];
    // Red goes into the lowest byte. Masking wraps instead of clamping: 300 becomes 44 and -1
    // becomes 255.
    ParseNumbers(text, n, 3);
    *out = static_cast<COLORREF>((n[0] & 0xFF) | ((n[1] & 0xFF) << 8) | ((n[2] & 0xFF) << 16));
    return true;
}

bool GetDelimitedField(const char* text, std::string* out, const char* separator, int n) {
    if (text == nullptr || out == nullptr || separator == nullptr || *separator == '\0' || n < 1) return false;
    const std::string_view all(text);
    const std::string_view sep(separator);
    // A text without the separator has no fields at all, so even field 1 of "abc" fails.
    if (all.find(sep) == std::string_view::npos) return false;
    size_t start = 0;
    // For field 2 of "a::b::c" split at "::", the first pass moves start from 0 to 3 and the
    // second finds the end at 4, giving "b". Neighbouring separators enclose an empty field, which
    // counts.
    for (int field = 1;; ++field) {
        const size_t end = all.find(sep, start);
        if (field == n) {
            *out = std::string(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            return true;
        }
        if (end == std::string_view::npos) return false;
        start = end + sep.size();
    }
}

bool GetDelimitedFieldInt(const char* text, int32_t* out, const char* separator, int n) {
    std::string field;
    if (out == nullptr || !GetDelimitedField(text, &field, separator, n)) return false;
    field.resize(std::min(field.size(), kSkinValueMax));
    *out = Narrow(std::strtol(field.c_str(), nullptr, 10));
    return true;
}

size_t ParsePointRecords(const char* text, std::vector<QZPointRecord>* records) {
    // A null text leaves the old records in place; any other text clears them first.
    if (text == nullptr || records == nullptr) return 0;
    records->clear();
    std::string copy(text);
    for (char& c : copy) {
        if (c == ',' || c == ';' || c == '(' || c == ')') c = ' ';
    }
    std::vector<int32_t> numbers;
    size_t at = 0;
    while (at < copy.size()) {
        while (at < copy.size() && (copy[at] == ' ' || copy[at] == '\t' || copy[at] == '\n')) ++at;
        if (at >= copy.size()) break;
        const size_t end = copy.find(' ', at);
        const std::string piece = copy.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Each piece is converted by itself, so a bad one becomes 0 and the next still counts,
        // unlike in ParseNumbers: "x 1 2 3" gives 0, 1, 2, 3.
        numbers.push_back(Narrow(std::strtol(piece.c_str(), nullptr, 10)));
        at = end == std::string::npos ? copy.size() : end;
    }
    for (size_t i = 0; i + 4 <= numbers.size(); i += 4) {
        records->push_back(QZPointRecord{numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]});
    }
    return records->size();
}

size_t ResolveAnchoredPoints(std::vector<POINT>* points, const std::vector<QZPointRecord>& records,
                             const RECT& rect) {
    // Empty records leave the old points untouched.
    if (points == nullptr || records.empty()) return 0;
    points->clear();
    points->reserve(records.size());
    for (const QZPointRecord& r : records) {
        // Only the sign of x and y matters for the far edges: in the rectangle 10,20,110,220 the
        // record -1,-1,5,6 gives 110 - 5 = 105 and 220 - 6 = 214.
        points->push_back(POINT{r.x >= 0 ? rect.left + r.x : rect.right - r.rightOffset,
                                r.y >= 0 ? rect.top + r.y : rect.bottom - r.bottomOffset});
    }
    return points->size();
}

void LongestToken(CString* out, const char* text, const char* delimiters) {
    if (out == nullptr) return;
    out->Empty();
    if (text == nullptr) return;
    const std::string_view all(text);
    const std::string_view delims(delimiters != nullptr ? delimiters : "");
    size_t best = 0;
    std::string_view bestPiece;
    size_t at = 0;
    while (at < all.size()) {
        // Any single character of delimiters splits the text; with none, the whole text is one
        // token.
        const size_t end = all.find_first_of(delims, at);
        const size_t stop = end == std::string_view::npos ? all.size() : end;
        // Strictly longer, so the first of equally long tokens wins.
        if (stop - at > best) {
            best = stop - at;
            bestPiece = all.substr(at, stop - at);
        }
        at = stop + 1;
    }
    *out = CString(bestPiece);
}

CString FormatPaddedNumber(char fill, int width, int number) {
    std::string text(static_cast<size_t>(std::max(width, 0)), fill);
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%i", number);
    // length is at least 1, so passing this test also means that width is positive and the offset
    // is not below 0.
    if (length <= width) text.replace(static_cast<size_t>(width - length), static_cast<size_t>(length), digits);
    return CString(text);
}

int32_t RoundToLong(double value) { return RoundToInt(value, kRoundNearest); }

void ShowDlgItemList(CWnd* dialog, int command, const int* ids) {
    if (dialog == nullptr || !::IsWindow(dialog->m_hWnd)) return;
    for (; ids != nullptr && *ids != 0; ++ids) {
        if (HWND item = ::GetDlgItem(dialog->m_hWnd, *ids)) ::ShowWindow(item, command);
    }
}

bool IsRectInsideDIB(const CQZ_DIBBase* bitmap, const RECT* rect) {
    if (bitmap == nullptr || rect == nullptr) return false;
    if (rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0) return false;
    const int32_t height = bitmap->GetHeight();
    // A DIB height may be negative for top-down rows; widening before the negation keeps INT32_MIN
    // from overflowing.
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    // Right and bottom are exclusive, so they may equal the width and height.
    return rect->left >= 0 && rect->top >= 0 && rect->right <= bitmap->GetWidth() && rect->bottom <= rows;
}

bool CheckRectInsideDIB(RECT* target, const CQZ_DIBBase* bitmap, const RECT* source) {
    if (target == nullptr) return false;
    // Without a source the target itself is tested and keeps its value.
    const RECT* tested = source != nullptr ? source : target;
    if (!IsRectInsideDIB(bitmap, tested)) return false;
    *target = *tested;
    return true;
}

/*
 * Implements the string class on a std::string, s_, that is treated as UTF-8. Positions and
 * lengths count bytes. Methods that cut, insert or delete by position first pass it through
 * Boundary, which moves it back to the start of a character, whereas searching and
 * single-character access work on plain bytes. Case changes and case-blind comparison touch ASCII
 * letters only, which leaves multi-byte characters whole.
 */
#include "platform/afx/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/afx/app.h"
#include "platform/resources/resources.h"

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 is one, while the lead byte 0xC3 is not.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Clamps to 0..length, then steps back over continuation bytes. In "aé" (61 C3 A9) position 2
// falls on A9 and becomes 1; position 3 is the end and stays.
int CString::Boundary(int pos) const {
    pos = std::clamp(pos, 0, GetLength());
    while (pos > 0 && pos < GetLength() && IsContinuation(s_[static_cast<size_t>(pos)])) --pos;
    return pos;
}

char CString::GetAt(int index) const {
    return index >= 0 && index < GetLength() ? s_[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char c) {
    if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = c;
}

// Prints twice: once to learn the length, once to write. The string is cleared first, so no
// argument may point into it. An empty result or a formatting error leaves it empty.
void CString::FormatV(const char* format, va_list args) {
    s_.clear();
    if (!format) return;
    va_list copy;
    // A va_list can be walked only once, so the measuring pass uses a copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return;
    // vsnprintf also writes a terminator, which needs one byte of room and is then cut off: for
    // "42" the size goes to 3 and back to 2.
    s_.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(s_.data(), s_.size(), format, args);
    s_.resize(static_cast<size_t>(n));
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    // Formatting into a separate string keeps this one intact meanwhile, so its own text may be
    // among the arguments.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    s_ += more.s_;
}

bool CString::LoadString(UINT id) {
    char buffer[4096];
    const int n = ::LoadString(AfxGetResourceHandle(), id, buffer, static_cast<int>(sizeof buffer));
    // A failed load empties the string instead of keeping the old text.
    s_.assign(buffer, static_cast<size_t>(std::max(n, 0)));
    return n > 0;
}

CString CString::Left(int count) const { return CString(s_.substr(0, static_cast<size_t>(Boundary(count)))); }

CString CString::Mid(int first) const { return CString(s_.substr(static_cast<size_t>(Boundary(first)))); }

CString CString::Mid(int first, int count) const {
    // In "aé中" Mid(2, 3) starts at 1, inside é moved back, and ends at 3, because 5 lies inside 中;
    // the result is é.
    const int from = Boundary(first);
    // The end is measured from the asked start, so Mid(a, b) + Mid(a + b) joins up.
    const int to = Boundary(std::max(first, 0) + std::max(count, 0));
    return CString(s_.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(to - from, 0))));
}

// May return more than count bytes, since a start inside a character moves back to include it. A
// count above the length gives a negative start, which becomes 0.
CString CString::Right(int count) const { return Mid(GetLength() - std::max(count, 0)); }

// Cannot lengthen the string, because Boundary stops at the current length.
void CString::Truncate(int length) { s_.resize(static_cast<size_t>(Boundary(length))); }

int CString::Find(char c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const size_t at = s_.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    const size_t at = s_.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
    const size_t at = s_.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* chars) const {
    if (!chars) return -1;
    const size_t at = s_.find_first_of(chars);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char from, char to) {
    int n = 0;
    for (char& c : s_)
        if (c == from) c = to, ++n;
    return n;
}

int CString::Replace(const char* from, const char* to) {
    // An empty search text would match at each position without end.
    if (!from || !*from) return 0;
    const std::string with = to ? to : "";
    const size_t len = std::strlen(from);
    int n = 0;
    // Goes on behind the inserted text, so a replacement that contains the search text is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" and counts 2.
    for (size_t at = s_.find(from); at != std::string::npos; at = s_.find(from, at + with.size())) {
        s_.replace(at, len, with);
        ++n;
    }
    return n;
}

int CString::Remove(char c) {
    const size_t before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, const char* s) {
    if (s) s_.insert(static_cast<size_t>(Boundary(index)), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    const int from = Boundary(index);
    // Measured from the asked index, as in Mid, not from the adjusted start.
    const int to = Boundary(std::max(index, 0) + std::max(count, 0));
    if (to > from) s_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    return GetLength();
}

CString& CString::TrimLeft(const char* chars) {
    // When only trimmed characters are left the search gives npos, which min turns into the whole
    // length. A null set trims nothing.
    s_.erase(0, std::min(s_.find_first_not_of(chars ? chars : ""), s_.size()));
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    const size_t last = s_.find_last_not_of(chars ? chars : "");
    s_.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::MakeUpper() {
    for (char& c : s_)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : s_) c = FoldAscii(c);
    return *this;
}

int CString::Compare(const char* s) const { return s_.compare(s ? s : ""); }

int CString::CompareNoCase(const char* s) const {
    const char* a = s_.c_str();
    const char* b = s ? s : "";
    for (;; ++a, ++b) {
        // Compared as unsigned, so bytes of multi-byte characters sort after ASCII. The terminator
        // sorts lowest, which puts a shorter string before a longer one it begins.
        const auto ca = static_cast<unsigned char>(FoldAscii(*a));
        const auto cb = static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// Skips delimiters before a token, so empty tokens are not returned. For "a,,b" the calls give "a"
// with start 2, then "b" with start 4, the length; the next finds nothing and sets start to -1,
// the sign to stop.
CString CString::Tokenize(const char* delims, int& start) const {
    const std::string_view d = delims ? delims : "";
    if (start < 0) return {};
    size_t from = s_.find_first_not_of(d, static_cast<size_t>(start));
    if (from == std::string::npos) {
        start = -1;
        return {};
    }
    size_t to = s_.find_first_of(d, from);
    if (to == std::string::npos) to = s_.size();
    start = static_cast<int>(std::min(to + 1, s_.size()));
    return CString(s_.substr(from, to - from));
}

char* CString::GetBuffer(int minLength) {
    // Grows the string itself, so its length includes the padding until ReleaseBuffer sets the
    // real one.
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means the text ends at its first zero byte; a length beyond the buffer is
    // capped.
    if (newLength < 0) newLength = static_cast<int>(std::strlen(s_.c_str()));
    s_.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

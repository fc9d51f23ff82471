// CString: an 8-bit string holding UTF-8. Lengths and positions count bytes;
// wherever a position would fall inside a character (Left, Mid, Right,
// Truncate, Delete, Insert) it moves back to the start of that character, so
// a cut never leaves half a character and Left(n) + Mid(n) is the whole string.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

class CString {
public:
    CString() = default;
    CString(const char* s) : s_(s ? s : "") {}
    CString(const char* s, int length) : s_(s ? std::string(s, static_cast<size_t>(std::max(length, 0))) : "") {}
    CString(std::string_view s) : s_(s) {}
    CString(std::string s) : s_(std::move(s)) {}
    CString(char c, int repeat = 1) : s_(static_cast<size_t>(std::max(repeat, 0)), c) {}

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    operator const char*() const { return s_.c_str(); }
    const char* GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    // The byte at `index`; 0 outside the string.
    char GetAt(int index) const;
    void SetAt(int index, char c);
    char operator[](int index) const { return GetAt(index); }

    // Formats like printf (the compiler checks the arguments); a bad format
    // leaves the string empty.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // String `id` of the program's resources (AfxGetResourceHandle); false and
    // an empty string when there is none.
    bool LoadString(UINT id);

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    void Truncate(int length);

    // Positions of the first match at or after `start` (-1 for none).
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* chars) const;
    // Counts of replaced or removed pieces.
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char c);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);
    CString& TrimLeft(const char* chars = " \t\r\n");
    CString& TrimRight(const char* chars = " \t\r\n");
    CString& Trim(const char* chars = " \t\r\n") { return TrimLeft(chars).TrimRight(chars); }
    // ASCII letters only: other characters are not touched.
    CString& MakeUpper();
    CString& MakeLower();
    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;  // ASCII letters fold
    // The next token after `start` up to one of `delims`; start becomes -1
    // (and the token empty) at the end.
    CString Tokenize(const char* delims, int& start) const;

    // A writable buffer of at least minLength bytes; ReleaseBuffer takes the
    // length (-1: up to the first NUL).
    char* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

    CString& operator=(const char* s) {
        s_ = s ? s : "";
        return *this;
    }
    CString& operator+=(const CString& s) {
        s_ += s.s_;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s) s_ += s;
        return *this;
    }
    CString& operator+=(char c) {
        s_ += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

private:
    // `pos` clamped to the string and moved back to a character's first byte.
    int Boundary(int pos) const;
    std::string s_;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

// Typed values and byte blocks of CQZIniFile, on top of its routed string access.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/config/ini_file.h"
#include "platform/config/profile.h"

namespace {

// Longest piece of a long byte block, in bytes (twice as many digits).
constexpr DWORD kBlobPieceBytes = 500;
// Typed reads read at most this many characters.
constexpr DWORD kTypedReadSize = 1024;

std::string PieceKey(const char* key, unsigned index) { return std::string(key) + "_" + std::to_string(index); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads one key's whole value; false when absent.
using ValueReader = std::function<bool(const std::string& key, std::string& value)>;
// Writes (value non-null) or deletes (null) one key; false on failure.
using ValueWriter = std::function<bool(const std::string& key, const char* value)>;

// The block's digits: the plain key's value, else the pieces "_0", "_1", ...
// in order; false when neither the key nor piece 0 exists.
bool CollectBlobText(const ValueReader& read, const char* key, std::string& text, bool& evenPieces)
{
    evenPieces = true;
    if (read(key, text)) {
        evenPieces = text.size() % 2 == 0;
        return true;
    }
    text.clear();
    std::string piece;
    unsigned index = 0;
    for (; read(PieceKey(key, index), piece); ++index) {
        evenPieces = evenPieces && piece.size() % 2 == 0;
        text += piece;
    }
    return index > 0;
}

// Deletes the pieces from `first` on while they exist.
bool DeletePiecesFrom(const ValueReader& read, const ValueWriter& write, const char* key, unsigned first)
{
    std::string ignored;
    for (unsigned index = first; read(PieceKey(key, index), ignored); ++index) {
        if (!write(PieceKey(key, index), nullptr)) {
            return false;
        }
    }
    return true;
}

bool WriteBlobText(const ValueReader& read, const ValueWriter& write, const char* key, const std::string& hex,
                   DWORD length)
{
    if (length <= kBlobPieceBytes) {
        // One key; no piece of an earlier long value may outlive it.
        return write(key, hex.c_str()) && DeletePiecesFrom(read, write, key, 0);
    }
    const unsigned pieces = (length + kBlobPieceBytes - 1) / kBlobPieceBytes;
    const size_t digits = 2 * kBlobPieceBytes;
    for (unsigned i = 0; i < pieces; ++i) {
        if (!write(PieceKey(key, i), hex.substr(i * digits, digits).c_str())) {
            return false;
        }
    }
    // Nothing of an earlier value stays: neither a plain key (which a read
    // would prefer) nor pieces beyond the new count.
    std::string ignored;
    if (read(key, ignored) && !write(key, nullptr)) {
        return false;
    }
    return DeletePiecesFrom(read, write, key, pieces);
}

// Leading blanks and a plus sign skipped, as the scanf family does.
const char* NumberStart(const char* text)
{
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text == '+' && text[1] != '-') {
        ++text;
    }
    return text;
}

}  // namespace

int CQZIniFile::GetIntValue(const char* section, const char* key, int def, const char* file)
{
    return GetInt(section, key, def, file);
}

int64_t CQZIniFile::GetInt64(const char* section, const char* key, int64_t def, const char* file)
{
    char defText[32];
    std::snprintf(defText, sizeof defText, "%" PRId64, def);
    char text[kTypedReadSize];
    GetString(section, key, defText, text, sizeof text, file);
    // Parsed as an integer throughout: values above 2^53 stay exact.
    const char* start = NumberStart(text);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(start, start + std::strlen(start), value);
    if (ec != std::errc() || end == start) {
        return def;
    }
    return value;
}

double CQZIniFile::GetDouble(const char* section, const char* key, double def, const char* file)
{
    char text[kTypedReadSize];
    if (GetString(section, key, kIniNoEntry, text, sizeof text, file) == 0 || std::strcmp(text, kIniNoEntry) == 0) {
        return def;
    }
    // from_chars ignores the locale: a decimal point is always '.'.
    const char* start = NumberStart(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(start, start + std::strlen(start), value);
    if (ec != std::errc() || end == start) {
        return def;
    }
    return value;
}

std::string CQZIniFile::GetStringText(const char* section, const char* key, const char* def, const char* file)
{
    char text[kTypedReadSize];
    GetString(section, key, def, text, sizeof text, file);
    return text;
}

bool CQZIniFile::WriteUInt(const char* section, const char* key, UINT value, const char* file)
{
    return SetString(section, key, std::to_string(value).c_str(), file);
}

bool CQZIniFile::WriteInt64(const char* section, const char* key, int64_t value, const char* file)
{
    return SetString(section, key, std::to_string(value).c_str(), file);
}

bool CQZIniFile::WriteInt(const char* section, const char* key, int value, const char* file)
{
    return SetString(section, key, std::to_string(value).c_str(), file);
}

bool CQZIniFile::WriteDouble(const char* section, const char* key, double value, const char* file)
{
    // Six decimals, as "%lf" writes them, but always with a '.' whatever the locale.
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        return false;
    }
    *end = '\0';
    return SetString(section, key, text, file);
}

bool CQZIniFile::GetBlob(const char* section, const char* key, void* buffer, DWORD* size, const void* defData,
                         DWORD defSize, const char* file)
{
    if (section == nullptr || key == nullptr || size == nullptr) {
        return false;
    }
    std::string text;
    bool present = false;
    bool even = true;
    Route(
        file,
        [&](ProfileIniDocument& doc) {
            present = CollectBlobText(
                [&](const std::string& k, std::string& v) { return doc.FindValue(section, k.c_str(), v); }, key,
                text, even);
            return true;
        },
        [&](const std::string& path) {
            present = CollectBlobText(
                [&](const std::string& k, std::string& v) {
                    v = plat::ProfileGetString(path, section, k, kIniNoEntry);
                    return v != kIniNoEntry;
                },
                key, text, even);
            return true;
        });
    if (!present) {
        if (defData == nullptr || defSize == 0) {
            return false;
        }
        if (buffer == nullptr) {
            *size = defSize;
        } else {
            std::memcpy(buffer, defData, std::min(defSize, *size));
        }
        return true;
    }
    if (!even) {
        return false;
    }
    const size_t bytes = text.size() / 2;
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < bytes; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        if (out != nullptr && i < *size) {
            out[i] = static_cast<uint8_t>(hi << 4 | lo);
        }
    }
    if (out == nullptr) {
        *size = static_cast<DWORD>(bytes);
    }
    return true;
}

bool CQZIniFile::WriteBlob(const char* section, const char* key, const void* data, DWORD length, const char* file)
{
    if (section == nullptr || key == nullptr || (data == nullptr && length > 0)) {
        return false;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.resize(static_cast<size_t>(length) * 2);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (DWORD i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return Route(
        file,
        [&](ProfileIniDocument& doc) {
            // One hold of the file lock: no reader sees half a block.
            return WriteBlobText(
                [&](const std::string& k, std::string& v) { return doc.FindValue(section, k.c_str(), v); },
                [&](const std::string& k, const char* v) { return doc.SetString(section, k.c_str(), v); }, key, hex,
                length);
        },
        [&](const std::string& path) {
            return WriteBlobText(
                [&](const std::string& k, std::string& v) {
                    v = plat::ProfileGetString(path, section, k, kIniNoEntry);
                    return v != kIniNoEntry;
                },
                [&](const std::string& k, const char* v) {
                    return WritePrivateProfileStringA(section, k.c_str(), v, path.c_str()) != FALSE;
                },
                key, hex, length);
        });
}

/*
 * Turns the text of a hive file into keys and values in memory, answers lookups, applies edits and
 * writes the text back. Parse makes each line that isn't blank a header, a value or a raw line,
 * and Serialize turns them into text again in one uniform style. The keys live in a map ordered by
 * SortKey, so a key and all that lies below it form one unbroken run, which existence checks,
 * subkey lists and deletion find with lower_bound. Paths given to lookups and edits must have been
 * through NormalisePath, because these split on '\' alone.
 */
#include "platform/config/registry_document.h"

#include <cstdio>

#include "platform/config/ascii_text.h"

namespace plat {

using config_text::EqualsNoCase;
using config_text::TrimBlanks;

namespace {

// Takes an unsigned char because UTF-8 bytes from 0x80 up would be negative as a signed char and
// would pass for control characters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes what Unquote reads back. Bytes from 0x80 up pass through unchanged, so UTF-8 text stays
// readable in the file.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (IsControl(c)) {
                    // Holds a backslash, 'x', two digits and the terminating zero.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// Reads a quoted text starting at s[pos] == '"'; returns the position after
// the closing quote, or npos when the quoting is broken.
size_t Unquote(std::string_view s, size_t pos, std::string& out) {
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') return pos + 1;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= s.size()) return std::string_view::npos;
        switch (s[pos]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // pos is at the 'x', and both digits must lie inside the text. For "\x41" they
                // give 4 * 16 + 1 = 65, the letter A; pos then moves to the last digit and the
                // loop steps past it.
                if (pos + 2 >= s.size()) return std::string_view::npos;
                const int hi = HexDigit(s[pos + 1]), lo = HexDigit(s[pos + 2]);
                if (hi < 0 || lo < 0) return std::string_view::npos;
                out += static_cast<char>(hi * 16 + lo);
                pos += 2;
                break;
            }
            default: return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// May leave v half filled when it returns false. Parse then keeps the raw line with isValue false,
// and the other methods test isValue before they look at the value.
bool ParseData(std::string_view data, RegValue& v) {
    if (!data.empty() && data[0] == '"') {
        v.type = RegType::String;
        const size_t end = Unquote(data, 0, v.text);
        // Only blanks may follow the closing quote; with other text there the line counts as
        // unparsable and is kept raw.
        return end != std::string_view::npos && TrimBlanks(data.substr(end)).empty();
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::string_view digits = data.substr(6);
        // Eight hex digits fill 32 bits exactly, so n cannot overflow. Fewer are accepted:
        // "dword:5" reads as 5 and is written back as dword:00000005.
        if (digits.empty() || digits.size() > 8) return false;
        uint32_t n = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            n = n * 16 + static_cast<uint32_t>(d);
        }
        v.type = RegType::Dword;
        v.dword = n;
        return true;
    }
    if (StartsWithNoCase(data, "hex:")) {
        v.type = RegType::Binary;
        std::string_view rest = TrimBlanks(data.substr(4));
        // Nothing after "hex:" skips the loop and gives an empty binary value, which differs from
        // a missing one.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string_view byte = TrimBlanks(rest.substr(0, comma));
            if (byte.empty() || byte.size() > 2) return false;
            int n = 0;
            for (char c : byte) {
                const int d = HexDigit(c);
                if (d < 0) return false;
                n = n * 16 + d;
            }
            v.bytes.push_back(static_cast<uint8_t>(n));
            if (comma == std::string_view::npos) break;
            rest = TrimBlanks(rest.substr(comma + 1));
            if (rest.empty()) return false;  // a trailing comma
        }
        return true;
    }
    return false;
}

bool ParseValueLine(std::string_view line, RegValue& v) {
    size_t pos;
    // Reading line[0] needs a line that isn't empty; Parse has already skipped blank ones.
    if (line[0] == '@') {
        v.name.clear();
        pos = 1;
    } else if (line[0] == '"') {
        // The name is unquoted before '=' is looked for, so a name may itself contain '='.
        pos = Unquote(line, 0, v.name);
        if (pos == std::string_view::npos) return false;
    } else {
        return false;
    }
    const std::string_view rest = TrimBlanks(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return false;
    return ParseData(TrimBlanks(rest.substr(1)), v);
}

std::string FormatValue(const RegValue& v) {
    std::string out = v.name.empty() ? "@" : Quote(v.name);
    out += '=';
    switch (v.type) {
        case RegType::String: out += Quote(v.text); break;
        case RegType::Dword: {
            char hex[16];
            std::snprintf(hex, sizeof hex, "dword:%08x", v.dword);
            out += hex;
            break;
        }
        case RegType::Binary: {
            out += "hex:";
            for (size_t i = 0; i < v.bytes.size(); ++i) {
                char hex[4];
                // The comma goes before each byte but the first, since ParseData refuses a
                // trailing one. Bytes 0, 255 and 16 give hex:00,ff,10.
                std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", v.bytes[i]);
                out += hex;
            }
            break;
        }
    }
    return out;
}

// Number of names in a normalised path.
size_t Depth(std::string_view path) {
    size_t n = 1;
    for (char c : path) n += c == '\\';
    return n;
}

// index counts from 0 and must be less than Depth(path). NameAt("A\B\C", 1) drops "A\" and returns
// "B"; for the last name find gives npos and substr takes the rest.
std::string_view NameAt(std::string_view path, size_t index) {
    for (size_t i = 0; i < index; ++i) path.remove_prefix(path.find('\\') + 1);
    return path.substr(0, path.find('\\'));
}

}  // namespace

bool RegistryDocument::NormalisePath(std::string_view path, std::string& out) {
    out.clear();
    size_t pos = 0;
    // With <= an empty path still gets one pass, adds no name and so returns false. "/a//b/"
    // becomes "a\b".
    while (pos <= path.size()) {
        size_t end = path.find_first_of("\\/", pos);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(pos, end - pos);
        // SortKey uses '\x01' as its separator, so a name containing that byte would look like a
        // parent and child; a line feed would split the header line.
        for (char c : name)
            if (IsControl(static_cast<unsigned char>(c))) return false;
        if (!name.empty()) {
            if (!out.empty()) out += '\\';
            out += name;
        }
        pos = end + 1;
    }
    return !out.empty();
}

// '\' itself would sort after a space, which puts "a b" between "a" and "a\b". '\x01' is lower
// than any byte a name may hold, so the children follow their parent directly.
std::string RegistryDocument::SortKey(std::string_view path) {
    std::string key = config_text::AsciiLowerCopy(path);
    for (char& c : key)
        if (c == '\\') c = '\x01';
    return key;
}

// Finds only keys with an entry of their own. A parent known just through its subkeys gives
// nullptr here, though KeyExists reports it.
const RegistryDocument::Key* RegistryDocument::FindKey(std::string_view path) const {
    const auto it = keys_.find(SortKey(path));
    return it == keys_.end() ? nullptr : &it->second;
}

RegistryDocument RegistryDocument::Parse(std::string_view text) {
    RegistryDocument doc;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        // The '\r' is dropped from kept lines too, so a CRLF file is written back with LF.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view line = TrimBlanks(raw);
        if (line.empty()) continue;  // blank lines are laid out anew when written
        std::string path;
        // A header whose path does not normalise, such as "[]", falls through and is kept as a raw
        // line; the values after it go to the key before it.
        if (line.front() == '[' && line.back() == ']' &&
            NormalisePath(line.substr(1, line.size() - 2), path)) {
            // A repeated header, in whatever case, adds its lines to the existing key, which keeps
            // its first spelling. Map elements do not move on insertion, so current stays valid
            // while more keys are added.
            Key& key = doc.keys_[SortKey(path)];
            if (key.path.empty()) key.path = path;
            current = &key;
            continue;
        }
        // Before the first header even a well-formed value line is only kept as text, because
        // there is no key to own it.
        if (!current) {
            doc.preamble_.emplace_back(raw);
            continue;
        }
        Item item;
        if (line[0] != ';' && ParseValueLine(line, item.value))
            item.isValue = true;
        else
            item.raw = raw;
        current->items.push_back(std::move(item));
    }
    return doc;
}

std::string RegistryDocument::Serialize() const {
    std::string out;
    for (const std::string& line : preamble_) out += line + "\n";
    // Keys come out in SortKey order, not in the order they had in the file.
    for (const auto& [sortKey, key] : keys_) {
        if (!out.empty()) out += '\n';
        out += "[" + key.path + "]\n";
        for (const Item& item : key.items)
            out += (item.isValue ? FormatValue(item.value) : item.raw) + "\n";
    }
    return out;
}

bool RegistryDocument::KeyExists(std::string_view path) const {
    const std::string key = SortKey(path);
    // The first entry not less than the key settles it, since subkeys sort next. With only "A\Bcd"
    // stored, "A" exists but "A\B" does not: the byte after the match is 'c', not '\x01'.
    const auto it = keys_.lower_bound(key);
    if (it == keys_.end()) return false;
    if (it->first == key) return true;
    // Present when some key below it is.
    return it->first.size() > key.size() && it->first.compare(0, key.size(), key) == 0 &&
           it->first[key.size()] == '\x01';
}

// The result points into the document, so an edit can invalidate it. When a name occurs twice, the
// first one counts.
const RegValue* RegistryDocument::FindValue(std::string_view path, std::string_view name) const {
    const Key* key = FindKey(path);
    if (!key) return nullptr;
    for (const Item& item : key->items)
        if (item.isValue && EqualsNoCase(item.value.name, name)) return &item.value;
    return nullptr;
}

std::vector<std::string> RegistryDocument::SubKeys(std::string_view path) const {
    std::vector<std::string> names;
    // The closing separator keeps out siblings that merely begin with the same letters.
    const std::string prefix = SortKey(path) + '\x01';
    const size_t depth = Depth(path);
    // A child without a header is listed too: for "A", the entry "A\B\C" gives "B".
    for (auto it = keys_.lower_bound(prefix);
         it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        // A child sorts right before its own subkeys, so repeats are neighbours.
        const std::string_view name = NameAt(it->second.path, depth);
        if (names.empty() || !EqualsNoCase(names.back(), name)) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> RegistryDocument::ValueNames(std::string_view path) const {
    std::vector<std::string> names;
    const Key* key = FindKey(path);
    if (!key) return names;
    for (const Item& item : key->items) {
        if (!item.isValue) continue;
        bool seen = false;
        // Repeated names are listed once, in the spelling of the one FindValue returns.
        for (const std::string& n : names) seen = seen || EqualsNoCase(n, item.value.name);
        if (!seen) names.push_back(item.value.name);
    }
    return names;
}

bool RegistryDocument::EnsureKey(std::string_view path) {
    bool changed = false;
    size_t end = 0;
    do {
        // For "A\B\C" the passes make "A", "A\B" and, once find gives npos, the whole path.
        // Existing keys keep their spelling and items.
        end = path.find('\\', end + 1);
        const std::string_view part = path.substr(0, end);
        auto [it, added] = keys_.try_emplace(SortKey(part));
        if (added) {
            it->second.path = part;
            changed = true;
        }
    } while (end != std::string_view::npos);
    return changed;
}

bool RegistryDocument::SetValue(std::string_view path, const RegValue& value) {
    bool changed = EnsureKey(path);
    Key& key = keys_[SortKey(path)];
    for (Item& item : key.items) {
        if (!item.isValue || !EqualsNoCase(item.value.name, value.name)) continue;
        // For an equal value the result only tells whether EnsureKey added a key, so a caller can
        // skip writing the file.
        if (item.value.type == value.type && item.value.text == value.text &&
            item.value.dword == value.dword && item.value.bytes == value.bytes)
            return changed;
        // Saved first because the assignment below overwrites the name with the caller's spelling.
        const std::string spelling = item.value.name;
        item.value = value;
        item.value.name = spelling;
        return true;
    }
    key.items.push_back(Item{true, value, {}});
    return true;
}

bool RegistryDocument::DeleteValue(std::string_view path, std::string_view name) {
    const auto it = keys_.find(SortKey(path));
    if (it == keys_.end()) return false;
    auto& items = it->second.items;
    const size_t before = items.size();
    // Removes repeated entries as well, or a later duplicate would become the value. Comments and
    // the key itself stay.
    std::erase_if(items, [&](const Item& item) {
        return item.isValue && EqualsNoCase(item.value.name, name);
    });
    return items.size() != before;
}

bool RegistryDocument::DeleteKey(std::string_view path) {
    const std::string key = SortKey(path);
    const std::string below = key + '\x01';
    // The key may have no entry of its own while subkeys do, so the result covers both steps.
    bool changed = keys_.erase(key) > 0;
    auto it = keys_.lower_bound(below);
    while (it != keys_.end() && it->first.compare(0, below.size(), below) == 0) {
        it = keys_.erase(it);
        changed = true;
    }
    return changed;
}

}  // namespace plat

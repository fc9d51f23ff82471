#pragma once
// One registry hive file in memory (format: see registry.h). Keys are kept
// sorted by path without regard to case, parents before their children;
// comment lines and lines that cannot be parsed stay with their key.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat {

enum class RegType { String, Dword, Binary };

struct RegValue {
    std::string name;  // "" = the key's default value
    RegType type = RegType::String;
    std::string text;            // String
    DWORD dword = 0;             // Dword
    std::vector<uint8_t> bytes;  // Binary
};

class RegistryDocument {
public:
    // Joins the names of a key path with '\' (either separator accepted, empty
    // names skipped); false for an empty path or a name with a control character.
    static bool NormalisePath(std::string_view path, std::string& out);

    static RegistryDocument Parse(std::string_view text);
    std::string Serialize() const;

    // Paths are normalised ones.
    bool KeyExists(std::string_view path) const;
    const RegValue* FindValue(std::string_view path, std::string_view name) const;
    std::vector<std::string> SubKeys(std::string_view path) const;
    std::vector<std::string> ValueNames(std::string_view path) const;

    // Edits; each returns true when the document changed.
    bool EnsureKey(std::string_view path);  // with its missing parents
    bool SetValue(std::string_view path,
                  const RegValue& value);  // makes the key's header if needed
    bool DeleteValue(std::string_view path, std::string_view name);
    bool DeleteKey(std::string_view path);  // with every key below it

    // Comment lines written above the first key of a new file.
    void SetPreamble(std::vector<std::string> lines) { preamble_ = std::move(lines); }
    bool Empty() const { return keys_.empty() && preamble_.empty(); }

private:
    struct Item {
        bool isValue = false;
        RegValue value;
        std::string raw;  // the line kept as it was when !isValue
    };
    struct Key {
        std::string path;  // as first spelled
        std::vector<Item> items;
    };
    // Lower-case path with '\' replaced by '\x01', so that a key sorts right
    // before everything below it.
    static std::string SortKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;

    std::vector<std::string> preamble_;  // lines before the first key
    std::map<std::string, Key> keys_;
};

}  // namespace plat

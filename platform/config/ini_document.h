#pragma once
// One INI file in memory: its lines exactly as read (so that a write changes
// only the lines it must) and an index for case-insensitive lookups.
//
// Rules (shared by every private-profile function):
// - "[name]" starts a section (blanks inside the brackets dropped; text after
//   ']' ignored; a missing ']' takes the rest of the line).
// - A line whose first non-blank character is ';' is a comment.
// - Any other non-blank line inside a section is an entry: key = text before
//   the first '=', value = text after it, both trimmed; a line without '='
//   is a key with an empty value. Lines before the first section belong to
//   no section and are only kept.
// - Several sections of one name form one section; the first line of a key
//   wins.
// - Text after a NUL byte of a line is ignored (kept when writing).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/ascii_text.h"

namespace plat {

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The trimmed value of the key (quotes kept), or nullptr.
    const std::string* FindValue(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // Section names in file order, each once (first spelling).
    std::vector<std::string> SectionNames() const;
    // Key names of the section in file order, each once; empty when missing.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The entry lines of the section as "key=value" (or "key" for a line
    // without '='), trimmed, in file order.
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Edits; each returns true when the document changed.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    // Replaces every entry of the section by the given lines (written as given).
    bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string raw;    // without line end
        bool crlf = false;  // ended with "\r\n"
        Kind kind = Kind::Other;
        std::string name;   // section name or key
        std::string value;  // entry value
        bool hasEquals = false;
    };
    struct Section {
        std::string name;                     // first spelling
        std::vector<size_t> headers;          // line indexes of its "[name]" lines
        std::vector<size_t> entries;          // line indexes of its entries
        config_text::NoCaseMap<size_t> keys;  // key -> first entry line
    };

    static Line ParseLine(std::string raw, bool crlf);
    void Reindex();
    const Section* Find(std::string_view section) const;
    bool NewLinesUseCrlf() const;
    // Index after the last line of the block (header..next header) at header.
    size_t BlockEnd(size_t header) const;
    void InsertLine(size_t at, std::string raw);
    void EraseLines(size_t from, size_t to);

    bool bom_ = false;
    bool finalNewline_ = true;  // the last line ended with a line end
    std::vector<Line> lines_;
    std::vector<Section> sections_;                // file order
    config_text::NoCaseMap<size_t> sectionIndex_;  // name -> sections_ index
};

}  // namespace plat

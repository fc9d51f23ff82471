/*
 * Holds an INI file as a list of lines and keeps an index of sections and keys over it, so that an
 * edit touches only the lines concerned and the others keep their original text. Parse splits the
 * text, ParseLine classifies each line and Reindex builds the index, which Find and the lookups
 * read. The index stores line positions, so each edit has to call Reindex after changing lines_
 * and before the next lookup. Serialize joins the raw lines again, each with its own kind of line
 * end.
 */
#include "platform/config/ini_document.h"

#include <algorithm>
#include <cstring>

namespace plat {

using config_text::EqualsNoCase;
using config_text::TrimBlanks;

namespace {
// The UTF-8 byte order mark. Parse takes it off, since it would otherwise hide a '[' at the start
// of the first line, and Serialize writes it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string HeaderLine(std::string_view section) {
    std::string line;
    line.reserve(section.size() + 2);
    line.append("[").append(section).append("]");
    return line;
}
}  // namespace

// Keeps the raw text untouched for writing back and stores trimmed copies for lookups. Blank
// lines, ';' comments and lines without a key return early with their initial kind.
IniDocument::Line IniDocument::ParseLine(std::string raw, bool crlf) {
    Line line;
    line.raw = std::move(raw);
    line.crlf = crlf;
    std::string_view text(line.raw);
    // Names and values end at the first zero byte, while raw still holds what follows it.
    text = text.substr(0, text.find('\0'));
    text = TrimBlanks(text);
    if (text.empty() || text[0] == ';') return line;
    if (text[0] == '[') {
        std::string_view inner = text.substr(1);
        // Without a closing bracket the name runs to the end of the line, so "[ Main" and "[Main]
        // x" both give "Main".
        inner = inner.substr(0, inner.find(']'));
        line.kind = Kind::Section;
        line.name = TrimBlanks(inner);
        return line;
    }
    // The first '=' splits the line: "a = b=c" gives the key "a" and the value "b=c". With no '='
    // the whole text is the key and hasEquals stays false.
    const size_t eq = text.find('=');
    const std::string_view key = TrimBlanks(text.substr(0, eq));
    if (key.empty()) return line;  // "=value": no key to find it by
    line.kind = Kind::Entry;
    line.name = key;
    line.hasEquals = eq != std::string_view::npos;
    if (line.hasEquals) line.value = TrimBlanks(text.substr(eq + 1));
    return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    if (text.substr(0, kBom.size()) == kBom) {
        doc.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            doc.lines_.push_back(ParseLine(std::string(text.substr(pos)), false));
            doc.finalNewline_ = false;
            break;
        }
        std::string_view raw = text.substr(pos, nl - pos);
        // The CR moves from the text into a flag, so files with mixed line ends are written back
        // as they were and SetValue can compare raw with a freshly built line.
        const bool crlf = !raw.empty() && raw.back() == '\r';
        if (crlf) raw.remove_suffix(1);
        doc.lines_.push_back(ParseLine(std::string(raw), crlf));
        pos = nl + 1;
    }
    // An unterminated last line gets the file's line end once a line follows it.
    if (!doc.finalNewline_ && doc.lines_.size() > 1)
        doc.lines_.back().crlf = doc.lines_.front().crlf;
    doc.Reindex();
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out;
    size_t total = bom_ ? kBom.size() : 0;
    // Two bytes per line allow for the longest line end, so the reserved size is an upper bound.
    for (const Line& line : lines_) total += line.raw.size() + 2;
    out.reserve(total);
    if (bom_) out += kBom;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].raw;
        if (i + 1 < lines_.size() || finalNewline_) out += lines_[i].crlf ? "\r\n" : "\n";
    }
    return out;
}

// Rebuilds everything, because an inserted or erased line shifts the positions after it. A header
// whose name is already known adds its block to the existing section. For a repeated key,
// try_emplace keeps the first line: with a=1 and then a=2, lookups give 1 though entries lists
// both. Entries before the first header belong to no section and cannot be looked up.
void IniDocument::Reindex() {
    sections_.clear();
    sectionIndex_.clear();
    Section* current = nullptr;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            auto [it, added] = sectionIndex_.try_emplace(line.name, sections_.size());
            if (added) {
                sections_.emplace_back();
                sections_.back().name = line.name;
            }
            current = &sections_[it->second];
            current->headers.push_back(i);
        } else if (line.kind == Kind::Entry && current) {
            current->entries.push_back(i);
            current->keys.try_emplace(line.name, i);
        }
    }
}

const IniDocument::Section* IniDocument::Find(std::string_view section) const {
    const auto it = sectionIndex_.find(section);
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// The pointer leads into lines_, so it must not be kept across an edit. Null means that the
// section or the key is missing.
const std::string* IniDocument::FindValue(std::string_view section, std::string_view key) const {
    const Section* sec = Find(section);
    if (!sec) return nullptr;
    const auto it = sec->keys.find(key);
    return it == sec->keys.end() ? nullptr : &lines_[it->second].value;
}

bool IniDocument::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& sec : sections_)
        if (!sec.name.empty()) names.push_back(sec.name);  // "" would end a terminated list
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const Section* sec = Find(section);
    if (!sec) return names;
    // Only the line the key index points to passes, so a repeated key is listed once, at its first
    // place.
    for (size_t i : sec->entries)
        if (sec->keys.find(lines_[i].name)->second == i) names.push_back(lines_[i].name);
    return names;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    const Section* sec = Find(section);
    if (!sec) return out;
    // Repeated keys are all listed here, rebuilt from the trimmed parts: " a = 1 " comes out as
    // "a=1".
    for (size_t i : sec->entries) {
        const Line& line = lines_[i];
        out.push_back(line.hasEquals ? line.name + "=" + line.value : line.name);
    }
    return out;
}

bool IniDocument::NewLinesUseCrlf() const { return !lines_.empty() && lines_.front().crlf; }

// Answers one past the block's last line, which is the next header or the end of the file.
// Comments and blank lines before that header count as part of the block.
size_t IniDocument::BlockEnd(size_t header) const {
    size_t end = header + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    return end;
}

// Leaves the index out of date; callers finish their inserts and then call Reindex.
void IniDocument::InsertLine(size_t at, std::string raw) {
    const bool crlf = NewLinesUseCrlf();
    if (at == lines_.size()) finalNewline_ = true;  // the old last line now needs its line end
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  ParseLine(std::move(raw), crlf));
}

// Removes the lines from from up to but not including to, and like InsertLine leaves the index to
// the caller.
void IniDocument::EraseLines(size_t from, size_t to) {
    if (to >= lines_.size()) finalNewline_ = true;  // the new last line keeps its line end
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from),
                 lines_.begin() + static_cast<std::ptrdiff_t>(to));
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string raw;
    raw.reserve(key.size() + 1 + value.size());
    raw.append(key).append("=").append(value);
    const Section* sec = Find(section);
    if (!sec) {
        InsertLine(lines_.size(), HeaderLine(section));
        InsertLine(lines_.size(), std::move(raw));
    } else if (const auto it = sec->keys.find(key); it != sec->keys.end()) {
        Line& line = lines_[it->second];
        // The raw text is compared, not the value: setting a to 1 where the line reads "a = 1"
        // rewrites it as "a=1" and reports a change.
        if (line.raw == raw) return false;
        line = ParseLine(std::move(raw), line.crlf);
    } else {
        // After the last entry of the section's first block, so that blank lines
        // and comments that lead into the next section stay in front of it.
        const size_t header = sec->headers.front();
        const size_t end = BlockEnd(header);
        // With the header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4,
        // this ends at 3. Without entries the new line goes directly below the header.
        size_t at = header + 1;
        for (size_t i : sec->entries)
            if (i > header && i < end) at = i + 1;
        InsertLine(at, std::move(raw));
    }
    Reindex();
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const Section* sec = Find(section);
    if (!sec) return false;
    std::vector<size_t> doomed;
    for (size_t i : sec->entries)
        if (EqualsNoCase(lines_[i].name, key)) doomed.push_back(i);
    if (doomed.empty()) return false;
    // Runs from the last line to the first, because erasing shifts the lines behind it: with 2 and
    // 5 doomed, removing 5 first leaves 2 where it was. Repeats have to go too, or the next one
    // would become the key's value after Reindex.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) EraseLines(*it, *it + 1);
    Reindex();
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    const Section* sec = Find(section);
    if (!sec) return false;
    const std::vector<size_t> headers = sec->headers;
    // Removes each block of the section with its comments and blank lines. Going backwards keeps
    // the earlier header positions valid for BlockEnd.
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) EraseLines(*it, BlockEnd(*it));
    Reindex();
    return true;
}

// Swaps the entries of all the section's blocks for the given lines, gathered in one place, and
// keeps its headers, comments and blank lines. A missing section is added at the end, and the
// answer is true even if the text stays the same.
bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
    const Section* sec = Find(section);
    size_t at;
    if (!sec) {
        InsertLine(lines_.size(), HeaderLine(section));
        at = lines_.size();
    } else {
        // The new lines take the place of the first old entry: no old entry
        // lies before it, so removing the entries does not move that place.
        at = sec->entries.empty() ? sec->headers.front() + 1 : sec->entries.front();
        const std::vector<size_t> entries = sec->entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) EraseLines(*it, *it + 1);
    }
    for (const std::string& line : lines) InsertLine(at++, line);
    Reindex();
    return true;
}

}  // namespace plat

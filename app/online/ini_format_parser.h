#pragma once
// The INI text the web's redirect script answers with, parsed into sections
// of keys, and the one merge the program allows of it.
//
// Parsing: lines end at a line feed (a carriage return stays part of the
// line until the trailing white space is cut); "[name]" starts a section, any
// other line is split at its first '='; pairs with a key under a section are
// kept, a repeated key overwrites, a section that comes again starts over.
// The text after the last line feed is not parsed: an answer cut in the
// middle of a line loses that line, never half of a value.
//
// Merging: the answer comes from the network, and the installation settings
// it lands in also name programs the editor starts. So only section "WEB" is
// merged, only values that are http or https addresses, and the file is
// replaced in one atomic write.

#include <map>
#include <string>
#include <string_view>

class CIniFormatParser {
public:
    // Section and key names compare without regard to ASCII case, as INI files do.
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Keys = std::map<std::string, std::string, NoCase>;
    using Sections = std::map<std::string, Keys, NoCase>;

    virtual ~CIniFormatParser() = default;

    void Parse(std::string_view text);
    const Sections& GetSections() const { return sections_; }

    // Every section and key written with the profile writer (no filter).
    bool WriteTo(const std::string& path) const;

private:
    Sections sections_;
};

// The answer's size the program accepts.
inline constexpr size_t kMostRedirectAnswerBytes = 64 * 1024;

// True for an http:// or https:// address (any case) with a host and without
// control characters or blanks.
bool IsWebLinkValue(std::string_view value);

// The pairs of section "WEB" whose values are web addresses; every other
// section and value is left out.
CIniFormatParser::Keys WebLinksOf(const CIniFormatParser& parser);

// Merges the web links of the parsed answer into section "WEB" of the INI
// file in one atomic replacement; its other sections and keys stay. True
// when the file holds them afterwards (also when there was nothing to merge).
bool MergeWebLinks(const CIniFormatParser& parser, const std::string& path);

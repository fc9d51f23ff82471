/*
 * Turns INI text into nested sorted maps and writes them out again, either whole through the
 * profile writer or reduced to the web links of one section. Parse fills the parser's map,
 * WebLinksOf copies the accepted pairs out of it, and MergeWebLinks lays that copy over the
 * section already in the target file. Parse adds to what earlier calls stored, so one parser can
 * take several texts before a merge.
 */
#include "app/online/ini_format_parser.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "platform/config/profile.h"

bool CIniFormatParser::NoCase::operator()(const std::string& a, const std::string& b) const {
    // The comparison ends at a NUL, so two names that differ only after one count as the same key.
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void CIniFormatParser::Parse(std::string_view text) {
    std::string section;
    bool sectionStarted = false;  // a repeated section replaces its keys at its first key
    std::string line;
    for (const char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        while (!line.empty() && IsBlank(line.back())) line.pop_back();
        // A bare "[]" passes too and gives an empty name, so the pairs after it are dropped until
        // the next header.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            sectionStarted = false;
        } else {
            const size_t equals = line.find('=');
            // Both a line without '=' and a line starting with it end up with an empty key and are
            // skipped, so equals is a real position below. "a=b=c" gives key "a" and value "b=c".
            const std::string key = equals == std::string::npos ? std::string() : line.substr(0, equals);
            if (!key.empty() && !section.empty()) {
                if (!sectionStarted) {
                    // Clearing waits for the first pair, so a repeated header with nothing under
                    // it leaves the earlier keys in place.
                    sections_[section].clear();
                    sectionStarted = true;
                }
                sections_[section][key] = line.substr(equals + 1);
            }
        }
        line.clear();
    }
}

bool CIniFormatParser::WriteTo(const std::string& path) const {
    // The write stands left of the &&, so one failure does not keep the later pairs from being
    // written.
    bool all = true;
    for (const auto& [section, keys] : sections_)
        for (const auto& [key, value] : keys)
            all = WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), path.c_str()) && all;
    return all;
}

bool IsWebLinkValue(std::string_view value) {
    size_t rest = 0;
    if (value.size() > 8 && ::strncasecmp(value.data(), "https://", 8) == 0)
        rest = 8;
    else if (value.size() > 7 && ::strncasecmp(value.data(), "http://", 7) == 0)
        rest = 7;
    else
        return false;
    // The size tests above ask for one character more than the scheme, so this index is in range.
    const char host = value[rest];
    if (host == '/' || host == '?' || host == '#' || host == '@' || host == ':') return false;
    for (const char c : value)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

CIniFormatParser::Keys WebLinksOf(const CIniFormatParser& parser) {
    CIniFormatParser::Keys links;
    const auto web = parser.GetSections().find("WEB");
    if (web == parser.GetSections().end()) return links;
    for (const auto& [key, value] : web->second) {
        // The profile writer refuses keys that would break the file's lines;
        // a control character (a NUL above all, which ends an entry of the
        // section written back) makes no key either.
        if (key.find_first_of("[];=") != std::string::npos || IsBlank(key.front()) || IsBlank(key.back())) continue;
        if (std::any_of(key.begin(), key.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
            continue;
        if (IsWebLinkValue(value)) links[key] = value;
    }
    return links;
}

bool MergeWebLinks(const CIniFormatParser& parser, const std::string& path) {
    const CIniFormatParser::Keys links = WebLinksOf(parser);
    if (links.empty()) return true;
    // The section as it is, with the new values over it, written back as one.
    std::vector<char> buffer(256 * 1024);
    // The call returns the buffer size less two when the section did not fit, here 262142, which
    // the next test catches before a shortened section could be written back.
    const DWORD length = GetPrivateProfileSection("WEB", buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    if (length + 2 >= buffer.size()) return false;  // a section this large is left alone
    CIniFormatParser::Keys merged;
    std::vector<std::string> order;
    for (const char* entry = buffer.data(); *entry; entry += std::char_traits<char>::length(entry) + 1) {
        const std::string line = entry;
        const size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        // Of duplicate keys the first one wins, and order lists it once.
        if (merged.emplace(key, equals == std::string::npos ? std::string() : line.substr(equals + 1)).second)
            order.push_back(key);
    }
    for (const auto& [key, value] : links) {
        // This lookup has to come before the assignment, which would itself create the key.
        if (merged.find(key) == merged.end()) order.push_back(key);
        merged[key] = value;
    }
    std::string data;
    for (const std::string& key : order) {
        data += key + "=" + merged[key];
        data += '\0';
    }
    // An empty entry ends the list, hence the second NUL.
    data += '\0';
    return WritePrivateProfileSection("WEB", data.c_str(), path.c_str());
}

/*
 * Reads an INI text into a disc name and a numbered run of movie entries. ReadBackupDescription
 * loads the file within a size bound and hands the bytes to ParseBackupDescription, which first
 * collects the keys by section in a map and then picks the wanted ones out of it. Both clear the
 * result at the start, so a failed call leaves an empty description rather than an older one.
 */
#include "model/backup/backup_description.h"

#include <cctype>
#include <fstream>
#include <map>

namespace {

constexpr size_t kMaxValue = 259;

// A carriage return counts as blank, so files with CRLF line ends parse like those with LF alone.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::string BackupTrackSection(int n) { return "Track_" + std::to_string(n); }

bool ParseBackupDescription(const std::string& text, BackupDescription& out) {
    out = BackupDescription();
    if (text.size() > kMaxBackupDescriptionBytes) return false;
    // Sections and keys compare without case, as the profile functions do;
    // the first of a repeated key counts.
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // Cleared before the bracket is checked: under a header without ']' the section stays
            // empty and its keys are dropped, instead of landing in the previous section.
            section.clear();
            if (close != std::string::npos) {
                for (char c : Trim(line.substr(1, close - 1)))
                    section += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || section.empty()) continue;
        std::string key;
        for (char c : Trim(line.substr(0, eq))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = Trim(line.substr(eq + 1));
        if (value.size() > kMaxValue) value.resize(kMaxValue);
        sections[section].emplace(key, value);
    }
    // Only the section name is lowered here, so callers must pass the key in lower case. A missing
    // section or key gives an empty string.
    auto value = [&](const std::string& s, const char* key) -> std::string {
        std::string lower;
        for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto it = sections.find(lower);
        if (it == sections.end()) return std::string();
        const auto v = it->second.find(key);
        return v == it->second.end() ? std::string() : v->second;
    };
    out.discName = value("DISK", "name");
    for (int n = 1; n <= kMaxBackupTracks; ++n) {
        BackupTrack track;
        track.number = n;
        const std::string name = BackupTrackSection(n);
        track.origin = value(name, "origin");
        track.file = value(name, "file");
        track.path = value(name, "path");
        // The numbering must have no gaps: with Track_1 and Track_3 present the loop ends at 2 and
        // Track_3 is not read. A path alone does not keep a section.
        if (track.origin.empty() && track.file.empty()) break;
        out.tracks.push_back(std::move(track));
    }
    return !out.discName.empty() || !out.tracks.empty();
}

bool ReadBackupDescription(const std::string& path, BackupDescription& out) {
    out = BackupDescription();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text;
    // One byte more than allowed is asked for, so a count above the limit shows that the file is
    // too large without reading the rest of it.
    text.resize(kMaxBackupDescriptionBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBackupDescriptionBytes) return false;
    return ParseBackupDescription(text, out);
}

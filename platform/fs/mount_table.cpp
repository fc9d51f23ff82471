#include "platform/fs/mount_table.h"

namespace plat {
namespace {

std::string Unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) fields.push_back(line.substr(i, j - i));
        i = j;
    }
    return fields;
}

bool ParseDevice(std::string_view text, unsigned& major, unsigned& minor) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
    major = minor = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == colon) continue;
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        unsigned& v = i < colon ? major : minor;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

bool IsPrefixFolder(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        const auto fields = SplitFields(line);
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        MountEntry entry;
        if (fields.size() < 6 || dash + 2 >= fields.size() ||
            !ParseDevice(fields[2], entry.major, entry.minor))
            continue;  // malformed line: skip it rather than guess
        entry.mountPoint = Unescape(fields[4]);
        entry.fsType = Unescape(fields[dash + 1]);
        entry.source = Unescape(fields[dash + 2]);
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

const MountEntry* FindMountFor(const std::vector<MountEntry>& mounts, const std::string& realPath,
                               unsigned major, unsigned minor) {
    const MountEntry* best = nullptr;
    bool bestSameDevice = false;
    for (const MountEntry& m : mounts) {
        if (!IsPrefixFolder(m.mountPoint, realPath)) continue;
        const bool sameDevice = m.major == major && m.minor == minor;
        if (best && bestSameDevice && !sameDevice) continue;
        if (!best || (sameDevice && !bestSameDevice) ||
            m.mountPoint.size() >= best->mountPoint.size()) {
            best = &m;
            bestSameDevice = sameDevice;
        }
    }
    return best;
}

}  // namespace plat

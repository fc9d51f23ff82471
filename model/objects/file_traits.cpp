// Key mode and sound pool marks from a file's name.
#include "model/objects/file_traits.h"

#include <fnmatch.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/path_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/file_traits_services.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "platform/text/nocase.h"

namespace {

IFileTraitsServices g_defaults;
std::atomic<IFileTraitsServices*> g_installed{nullptr};

// What the sound pool test read last: the patterns for one folder and the
// explorer's list for its folder. Both are read again only when the folder
// changes.
struct SoundPoolCache {
    std::mutex lock;
    bool patternsRead = false;
    std::string patternFolder;
    std::vector<std::string> patterns;
    bool listRead = false;
    std::string listFolder;
    std::vector<std::string> list;
};
SoundPoolCache g_cache;

// The name without folder and extension.
std::string BaseNameOf(const std::string& path) {
    std::string name = GetFileNameOfPath(path.c_str());
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// The stem of a base name: all but its last (UTF-8) character; false for
// a name of fewer than 2 characters.
bool StemOf(const std::string& base, std::string* stem) {
    size_t end = base.size();
    if (end == 0) return false;
    --end;
    while (end > 0 && (static_cast<unsigned char>(base[end]) & 0xC0) == 0x80) --end;
    if (end == 0) return false;
    *stem = base.substr(0, end);
    return true;
}

bool MatchesNamePattern(const std::string& name, const std::string& pattern) {
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

bool LiesWhereParts(IFileTraitsServices& services, const std::string& path) {
    if (services.IsOnCdRomDrive(path.c_str())) return true;
    const std::string content = services.ContentFolder();
    return !content.empty() && plat::StartsWithNoCase(path, content);
}

}  // namespace

IFileTraitsServices& FileTraitsServices() {
    IFileTraitsServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetFileTraitsServices(IFileTraitsServices* services) {
    g_installed.store(services, std::memory_order_release);
}

void ApplyFileTraitsToObject(PlayListEntry* ple, const char* /*text*/) {
    ApplyKeyModeFromFileName(ple);
    MarkSoundPoolPart(ple);
}

void ApplyKeyModeFromFileName(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Projekt == nullptr || ObjectMaterial(ple) == kMaterialTitle) return;
    const uint32_t mode = KeyModeFromFileName(ple->ple_SourceFileName);
    if (mode != 0) FileTraitsServices().SetObjectKeyMode(ple, mode);
}

void MarkSoundPoolPart(PlayListEntry* ple) {
    if (!IsSoundPoolPartFile(ple)) return;
    FileTraitsServices().TakeSoundPoolObject(ple);
    ple->ple_Flags2 |= PLE2_SOUND_POOL_PART;
}

bool IsSoundPoolPartFile(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return false;
    IFileTraitsServices& services = FileTraitsServices();
    const std::string path = services.GetObjectMediaPath(ple);
    if (path.empty() || !LiesWhereParts(services, path)) return false;

    const std::string name = GetFileNameOfPath(path.c_str());
    std::string stem;
    if (!StemOf(BaseNameOf(path), &stem)) return false;

    std::lock_guard<std::mutex> hold(g_cache.lock);
    const std::string folder = GetFolderOfPath(path.c_str());
    // Folders are told apart exactly: "Bass/" and "bass/" are two folders here.
    if (!g_cache.patternsRead || folder != g_cache.patternFolder) {
        g_cache.patterns = services.ReadInstrumentsWithoutHarmonies(path.c_str());
        g_cache.patternFolder = folder;
        g_cache.patternsRead = true;
    }
    for (const std::string& pattern : g_cache.patterns)
        if (MatchesNamePattern(name, pattern)) return false;

    const std::string explorerFolder = services.GetExplorerFolder();
    if (!g_cache.listRead || explorerFolder != g_cache.listFolder) {
        g_cache.list = services.ReadExplorerFileList();
        g_cache.listFolder = explorerFolder;
        g_cache.listRead = true;
    }
    bool present[8] = {};
    for (const std::string& listed : g_cache.list) {
        const std::string other = BaseNameOf(listed);
        std::string otherStem;
        if (!StemOf(other, &otherStem) || !plat::EqualsNoCase(otherStem, stem)) continue;
        const char last = other.back();
        // A file of the same stem that is not a numbered part: not an instrument's parts.
        if (last < '1' || last > '7') return false;
        present[last - '0'] = true;
    }
    return present[1] && present[2] && present[3];
}

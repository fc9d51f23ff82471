/*
 * Counts uses in one process-wide map, keyed by section and stored key and guarded by a mutex.
 * RecordFeatureUse picks the key's suffix from a thread-local flag, which MenuCommandScope sets
 * and puts back. A scope therefore affects only records made on its own thread.
 */
#include "core/usage/feature_use.h"

#include <map>
#include <mutex>
#include <utility>

namespace vidcraft {
namespace {

struct Use {
    int64_t count = 0;
    int first = 0;
    int second = 0;
};

struct Statistics {
    std::mutex lock;
    std::map<std::pair<std::string, std::string>, Use> uses;
};

Statistics& Stats() {
    // Never deleted, so threads still recording while static objects are destroyed find a valid
    // map.
    static Statistics* stats = new Statistics;  // lives until exit; used from any thread
    return *stats;
}

thread_local bool t_commandFromMenu = false;

}  // namespace

void RecordFeatureUse(const char* key, const char* section, int flags, int first, int second) {
    if (key == nullptr || *key == '\0' || section == nullptr || *section == '\0') return;
    std::string stored = key;
    if ((flags & kFeatureUseExactKey) == 0) stored += t_commandFromMenu ? "_MENU" : "_BUTTON";
    Statistics& stats = Stats();
    std::lock_guard<std::mutex> guard(stats.lock);
    Use& use = stats.uses[{section, std::move(stored)}];
    ++use.count;
    use.first = first;
    use.second = second;
}

int64_t FeatureUseCount(const std::string& section, const std::string& storedKey) {
    Statistics& stats = Stats();
    std::lock_guard<std::mutex> guard(stats.lock);
    // Looked up with find because operator[] would add an empty entry for each unknown key.
    auto it = stats.uses.find({section, storedKey});
    return it == stats.uses.end() ? 0 : it->second.count;
}

MenuCommandScope::MenuCommandScope(bool fromMenu) : previous_(t_commandFromMenu) {
    t_commandFromMenu = fromMenu;
}

MenuCommandScope::~MenuCommandScope() { t_commandFromMenu = previous_; }

void ResetFeatureUseStatistics() {
    Statistics& stats = Stats();
    std::lock_guard<std::mutex> guard(stats.lock);
    stats.uses.clear();
}

}  // namespace vidcraft

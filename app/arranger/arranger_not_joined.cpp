/*
 * Logs each pair of area and operation once per process; a mutex guards the set of pairs already
 * told, so threads may race here.
 */
#include "app/arranger/arranger_not_joined.h"

#include <mutex>
#include <set>
#include <string>

#include "core/log/logger.h"

void NoteArrangerNotJoined(const char* area, const char* what) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    // The line break keeps the two parts apart in the key, so "ab" with "c" and "a" with "bc"
    // count as different pairs.
    if (!told.insert(std::string(area) + '\n' + what).second) return;
    TraceLine("%s: %s is not available in this build yet\n", area, what);
}

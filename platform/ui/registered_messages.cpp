/*
 * Hands out message numbers from one process-wide table, where look-up and insertion happen under
 * a single hold of the lock, so that two threads bringing the same new name get one number.
 */
#include "platform/ui/registered_messages.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/text/nocase.h"

namespace {

constexpr UINT kFirst = 0xC000;
constexpr UINT kLast = 0xFFFF;

struct MessageNames {
    std::mutex lock;  // guards names and next
    std::map<std::string, UINT, plat::LessNoCase> names;
    UINT next = kFirst;
};

MessageNames& Names() {
    static MessageNames* names =
        new MessageNames;  // never destroyed: registered at static init, used until exit
    return *names;
}

}  // namespace

UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageNames& n = Names();
    std::lock_guard lk(n.lock);
    auto it = n.names.find(std::string_view(name));
    if (it != n.names.end()) return it->second;
    // After 0xFFFF is given out, next stays at 0x10000; names registered earlier are still
    // answered by the look-up above.
    if (n.next > kLast) {
        plat::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const UINT id = n.next++;
    n.names.emplace(name, id);
    return id;
}

bool plat::ui::RegisteredName(UINT id, std::string* name) {
    MessageNames& n = Names();
    std::lock_guard lk(n.lock);
    // The map is sorted by name, so finding a number means walking it.
    for (const auto& [text, number] : n.names)
        if (number == id) {
            if (name) *name = text;
            return true;
        }
    return false;
}

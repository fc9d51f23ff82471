/*
 * Translates between menu commands and mouse mode words through one table, and answers mode
 * questions for a given project. The current mode is a single atomic word shared by the program,
 * while the per-project switch is a set of project addresses behind a mutex. Queries combine the
 * two at the moment they are asked, so turning a project's switch off leaves the stored mode word
 * untouched.
 */
#include "model/views/mouse_mode.h"

#include <atomic>
#include <mutex>
#include <set>

#include "model/arrangement/project_teardown.h"

namespace {

struct ModeCommand {
    int32_t command;
    uint32_t mode;
};
constexpr ModeCommand kModes[] = {
    {482, 0x402}, {483, 0x2}, {484, 0x4}, {485, 0x4002}, {486, 0x2002}, {487, 0x8002},
    {kMouseCommandContextHelp, kMouseModeContextHelp},
};

std::atomic<uint32_t> g_mode{0x402};

std::mutex g_switchLock;  // guards g_intelligentOff
// Holds only projects whose switch is off, so a project not listed, including a new one, counts as
// on.
std::set<const ProjektInfo*> g_intelligentOff;

// Entries are keyed by address; without this removal, a later project allocated at the same
// address would start with its switch off.
void ForgetIntelligentSwitch(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_switchLock);
    g_intelligentOff.erase(pi);
}

[[maybe_unused]] const bool g_switchReleased = AddProjektReleaseHook(ForgetIntelligentSwitch);

}  // namespace

uint32_t MouseModeFromCommand(int32_t command) {
    for (const ModeCommand& m : kModes)
        if (m.command == command) return m.mode;
    return kMouseModeContextHelp;
}

// The whole word must match: 0x402 gives 482, but 0x400 alone is not in the table and gives 488.
int32_t CommandFromMouseMode(uint32_t mode) {
    for (const ModeCommand& m : kModes)
        if (m.mode == mode) return m.command;
    return kMouseCommandContextHelp;
}

uint32_t GetMouseMode() { return g_mode.load(); }
void SetMouseMode(uint32_t mode) { g_mode.store(mode); }

bool IsIntelligentEditing(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_switchLock);
    return g_intelligentOff.count(pi) == 0;
}

void SetIntelligentEditing(const ProjektInfo* pi, bool on) {
    std::lock_guard<std::mutex> lock(g_switchLock);
    if (on)
        g_intelligentOff.erase(pi);
    else
        g_intelligentOff.insert(pi);
}

bool IsMouseModeActive(uint32_t bits, const ProjektInfo* pi) {
    uint32_t mode = GetMouseMode();
    // Masks a local copy. With mode 0x402 and the switch off, the word becomes 0x2, so a query for
    // 0x400 fails while one for 0x2 still succeeds.
    if (pi != nullptr && !IsIntelligentEditing(pi)) mode &= ~kMouseModeIntelligent;
    return (mode & bits) != 0;
}

bool IsMouseModeCommandChecked(int32_t command, const ProjektInfo* pi) {
    if (command == kMouseCommandIntelligent && pi != nullptr && !IsIntelligentEditing(pi)) return false;
    return CommandFromMouseMode(GetMouseMode()) == command;
}

#include "platform/ui/global_atoms.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;

struct AtomEntry {
    std::string name;
    size_t count = 0;
};

struct AtomTable {
    std::mutex lock;  // guards both maps and next
    std::unordered_map<std::string, ATOM> byName;
    std::map<ATOM, AtomEntry> byAtom;
    UINT next = kFirstAtom;  // where the search for a free number starts
};

AtomTable& Atoms() {
    static AtomTable* table = new AtomTable;  // never destroyed: atoms may be asked for until exit
    return *table;
}

// A free number at or after `next`, wrapping once; 0 when all are taken.
ATOM FreeAtomNumber(AtomTable& t) {
    const UINT span = kLastAtom - kFirstAtom + 1;
    for (UINT i = 0; i < span; ++i) {
        const UINT candidate = kFirstAtom + (t.next - kFirstAtom + i) % span;
        if (t.byAtom.count(static_cast<ATOM>(candidate)) == 0) {
            t.next = candidate == kLastAtom ? kFirstAtom : candidate + 1;
            return static_cast<ATOM>(candidate);
        }
    }
    return 0;
}

}  // namespace

ATOM GlobalAddAtom(const char* name) {
    if (name == nullptr || *name == '\0') {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& t = Atoms();
    std::lock_guard lk(t.lock);
    if (const auto it = t.byName.find(name); it != t.byName.end()) {
        ++t.byAtom[it->second].count;
        return it->second;
    }
    const ATOM atom = FreeAtomNumber(t);
    if (atom == 0) {
        plat::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.byName.emplace(name, atom);
    t.byAtom.emplace(atom, AtomEntry{name, 1});
    return atom;
}

ATOM GlobalFindAtom(const char* name) {
    if (name == nullptr || *name == '\0') {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& t = Atoms();
    std::lock_guard lk(t.lock);
    const auto it = t.byName.find(name);
    if (it == t.byName.end()) {
        plat::SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return it->second;
}

ATOM GlobalDeleteAtom(ATOM atom) {
    AtomTable& t = Atoms();
    std::lock_guard lk(t.lock);
    const auto it = t.byAtom.find(atom);
    if (it == t.byAtom.end()) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    if (--it->second.count == 0) {
        t.byName.erase(it->second.name);
        t.byAtom.erase(it);
    }
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    if (!plat::ui::GlobalAtomName(atom, &name)) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (name.size() + 1 > static_cast<size_t>(size)) {
        plat::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<UINT>(name.size());
}

namespace plat::ui {

bool GlobalAtomName(ATOM atom, std::string* name) {
    AtomTable& t = Atoms();
    std::lock_guard lk(t.lock);
    const auto it = t.byAtom.find(atom);
    if (it == t.byAtom.end()) return false;
    if (name != nullptr) *name = it->second.name;
    return true;
}

size_t GlobalAtomCount(ATOM atom) {
    AtomTable& t = Atoms();
    std::lock_guard lk(t.lock);
    const auto it = t.byAtom.find(atom);
    return it == t.byAtom.end() ? 0 : it->second.count;
}

}  // namespace plat::ui

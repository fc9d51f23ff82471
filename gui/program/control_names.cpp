#include "gui/program/control_names.h"

#include <cstring>

#include "gui/program/control_name_tables.h"

namespace {

constexpr size_t kNameMax = 511;

// Unsigned byte order up to the first terminator, as strcmp.
int CompareBytes(const unsigned char* a, const unsigned char* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

}  // namespace

int LookupControlIdByName(const char* name) {
    if (name == nullptr || kControlIdsByNameCount == 0) return -1;
    const size_t length = std::strlen(name);
    if (length > kNameMax) return -1;  // refused, never cut
    unsigned char buffer[kNameMax + 1];
    for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(name[i]) ^ 0xFF;
    buffer[length] = 0;
    size_t lo = 0;
    size_t hi = kControlIdsByNameCount;
    size_t previous = 0;
    for (;;) {
        const size_t mid = (lo + hi) / 2;
        const int order =
            CompareBytes(buffer, reinterpret_cast<const unsigned char*>(kControlIdsByName[mid].name));
        if (order == 0) return kControlIdsByName[mid].id;
        if (order < 0) hi = mid;
        else lo = mid;
        if (mid == previous) return -1;
        previous = mid;
    }
}

std::string LookupControlNameById(int id) {
    if (kControlNamesByIdCount == 0) return {};
    size_t lo = 0;
    size_t hi = kControlNamesByIdCount;
    size_t previous = 0;
    for (;;) {
        const size_t mid = (lo + hi) / 2;
        const int32_t stored = kControlNamesById[mid].id;
        if (stored == id) {
            std::string name = kControlNamesById[mid].name;
            for (char& c : name) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xFF);
            return name;
        }
        if (id < stored) hi = mid;
        else lo = mid;
        if (mid == previous) return {};
        previous = mid;
    }
}

/*
 * Looks texts up by binary search in a constant table. The loaders differ in how they treat a
 * missing identifier: LoadStringLogged logs it and returns an empty text, LoadMessageText builds a
 * substitute that shows the number.
 */
#include "core/text/string_table.h"

#include <algorithm>

#include "core/log/logger.h"
#include "core/text/text_format.h"

// The entries live in string_table_data.cpp, sorted by identifier.
extern const ProgramString kProgramStrings[];
// The array is declared without a bound, so the span needs this count.
extern const size_t kProgramStringCount;

std::span<const ProgramString> ProgramStringCatalogue()
{
    return {kProgramStrings, kProgramStringCount};
}

const char* FindProgramString(long id)
{
    const auto table = ProgramStringCatalogue();
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const ProgramString& entry, long key) { return entry.id < key; });
    // lower_bound stops at the first identifier not below id, which may be a larger one, hence the
    // second test.
    if (it == table.end() || it->id != id) {
        return nullptr;
    }
    return it->text;
}

bool HasProgramString(long id)
{
    return FindProgramString(id) != nullptr;
}

std::string LoadStringLogged(long id)
{
    const char* text = FindProgramString(id);
    if (text == nullptr) {
        TraceLevel(5, "CString::LoadString failed with ID=%d!", static_cast<int>(id));
        return {};
    }
    return text;
}

std::string LoadMessageText(long id)
{
    const char* text = FindProgramString(id);
    if (text == nullptr) {
        return FormatText("Error #%ld", id);
    }
    return text;
}

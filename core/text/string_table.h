#pragma once
// The program's texts by string identifier: one compiled catalogue in place of
// a resource string table. Texts are UTF-8 and returned by value, so any
// thread may load them.

#include <span>
#include <string>

struct ProgramString {
    long id;
    const char* text;
};

// The text of an identifier, or null when the catalogue has none.
const char* FindProgramString(long id);
bool HasProgramString(long id);
// The text, or an empty text when there is none; a missing identifier is
// logged ("CString::LoadString failed with ID=%d!" at level 5).
std::string LoadStringLogged(long id);
// The text of a message, or "Error #<id>" when the catalogue has none, so a
// missing text still tells the user which message was meant.
std::string LoadMessageText(long id);

// The whole catalogue, in ascending identifier order.
std::span<const ProgramString> ProgramStringCatalogue();

#pragma once
// Handing things to the desktop: a document or address to its opener
// (xdg-open), a file to the mail program as an attachment (xdg-email). Both
// start their program with an argument vector found along PATH, never
// through a shell, and wait for it: true when it ended with exit code 0.

#include <string>

namespace plat {

// Opens an address or a document. Refused (false, nothing started): an empty
// target, one that starts with '-' (it would read as an option), or one that
// holds a line break or another control character.
bool OpenUrlOrDocument(const std::string& target);

// Opens a new mail with the file attached. Refused: a path that names no
// regular file. The path is handed on absolute.
bool SendMail(const std::string& attachment);

}  // namespace plat

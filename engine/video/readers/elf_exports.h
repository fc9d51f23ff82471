#pragma once
// Whether a file is a shared object that exports a function of a given name,
// found by reading its dynamic symbol table: the file is never loaded, so a
// media file or a hostile file named like a plug-in runs no code.

// True when `path` is a 64-bit little-endian ELF shared object whose dynamic
// symbols define `symbol` as a global function. Damaged files give false.
bool SharedObjectExports(const char* path, const char* symbol);

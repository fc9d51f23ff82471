#pragma once
// Binary values of INI files kept as Base64 text (export settings and the
// like). A file whose copy is held in memory by this process (the program's
// own INI file always is) is read and written through that copy, so a value
// written is read back at once; other files go through the profile functions.

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

// Reads the entry and decodes it into the buffer. *size gives the expected
// size (positive); with a null buffer it receives the decoded size instead.
// S_OK, or an error when file, section or key is empty, *size is not
// positive, the entry is missing, longer than the Base64 text of *size bytes,
// not Base64, or decodes to another size than *size.
HRESULT ReadIniBinary(const char* file, const char* section, const char* key, void* buffer, int* size);
// Encodes the data and writes it as the entry (the program's own INI file in
// memory, other files on disk at once). S_OK, or an error when file, section
// or key is empty, the data is null, the size negative or the write fails.
HRESULT WriteIniBinary(const char* file, const char* section, const char* key, const void* data, int size);

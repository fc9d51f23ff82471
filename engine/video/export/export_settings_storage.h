#pragma once
// Where export modules, capture controllers and the disc maker's encoder keep
// the settings blob of their IQZStatus: the default value of a registry key
// under the current user, a Base64 text in a settings file, or a Base64 text
// chunk in a RIFF file. Callers name the key, section or chunk; this fixes
// how a blob is stored under it. Also the two clean-ups that remove the
// program's registry settings when it unregisters itself.
//
// Every operation answers an HRESULT and never lets an error escape; a
// stored text is outside bytes, checked before it is decoded, and nothing is
// written past the caller's buffer.

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"
#include "platform/com/unknown.h"
#include "platform/riff/mmio.h"

// SetStatus's flag: back to the module's defaults.
inline constexpr uint32_t kSettingsResetFlag = 0x100000;

// Loads the blob stored as the default value of HKEY_CURRENT_USER\<subkey>
// into the module. 0 when loaded or when `flags` asked for a reset (the
// registry is then not read); 1 when the key is missing (the module is left
// as it is) or its value is missing, not binary or refused by the module
// (the module is reset); a failure code otherwise.
HRESULT VidXExportSettingsFromRegistry(IUnknown* module, const char* subkey, uint32_t flags);
// Stores the module's blob there; a module that cannot give it leaves the old value.
HRESULT VidXSaveSettingsToRegistry(IUnknown* module, const char* subkey, uint32_t flags);

// Reads the Base64 value of `key` in `section` of a settings file into
// `buffer` of *size bytes; with a null buffer *size (an upper bound) receives
// the decoded size. A text of 3 x *size - 2 characters or more is refused
// before it is decoded. The program's own settings file is found by its exact
// name, else without case.
HRESULT ReadBase64BlobFromIni(const char* file, const char* section, const char* key, void* buffer, int* size);
// The same for a text in memory (a RIFF chunk's).
HRESULT DecodeBase64Blob(const char* text, void* buffer, int* size);
// Writes the blob as Base64 text; the program's own settings file goes
// through the program's copy of it, so that what is written is read at once.
HRESULT WriteBase64BlobToIni(const char* file, const char* section, const char* key, const void* blob, int length);
// Writes the blob as one chunk of zero-terminated Base64 text at the file's position.
HRESULT WriteBase64BlobChunk(HMMIO file, FOURCC chunkId, const void* blob, int length);
// Reads it back: finds the chunk from the file's position on (inside the
// form `parent` when given), reads its text and decodes it as DecodeBase64Blob.
HRESULT ReadBase64BlobChunk(HMMIO file, const MMCKINFO* parent, FOURCC chunkId, void* buffer, int* size);

// Deletes HKEY_CURRENT_USER\Software\<company>\<internal name> with every key below it.
HRESULT RemoveProgramRegistrySettings();
// Deletes the export's registry settings: the export configuration's keys.
HRESULT RemoveExportRegistrySettings();

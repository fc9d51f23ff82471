#pragma once
// Putting media into an arrangement. Callers never place objects
// themselves: they hand one file, a list of files, a list of projects or a
// source range to an insert mode object (IAddFileToArrangement of
// file_to_add.h), which
// decides where the new objects go and what happens to the material that is
// already there. The program keeps one current insert mode (insert_mode.h);
// other objects come from the factory for a class identifier.
//
// User-interface thread only. HRESULTs: 0 success, 1 (S_FALSE) partial
// success or nothing to do, E_INVALIDARG, E_POINTER, E_OUTOFMEMORY,
// E_NOTIMPL, E_FAIL. Nothing is shown to the user here; diagnostics go to
// the log category "Arranger Insert Mode".

#include <cstdint>

#include "model/placement/file_to_add.h"
#include "platform/base/guid.h"

struct ProjektInfo;

// Insert modes.
inline constexpr int32_t kInsertModeAppend = 1;
inline constexpr int32_t kInsertModeInsert = 2;
inline constexpr int32_t kInsertModeInsertTrack = 3;
inline constexpr int32_t kInsertModeInsertRange = 4;
inline constexpr int32_t kInsertModeReplace = 5;
inline constexpr int32_t kInsertModeOverwrite = 6;
inline constexpr int32_t kInsertModeTemplate = 7;

// Class identifiers of the insert modes 1..7, and of the plain insert (no mode maps to it).
extern const CLSID CLSID_AddFileAppend;
extern const CLSID CLSID_AddFileInsert;
extern const CLSID CLSID_AddFileInsertTrack;
extern const CLSID CLSID_AddFileInsertRange;
extern const CLSID CLSID_AddFileReplace;
extern const CLSID CLSID_AddFileOverwrite;
extern const CLSID CLSID_AddFileTemplate;
extern const CLSID CLSID_InsertFileIntoArrangement;

struct CAddFileToArrangement {
    // Mode 1..7 to its class identifier; E_FAIL (logged) for any other mode.
    static HRESULT ModeToClassID(CLSID* classId, int32_t mode);
    // The reverse; E_FAIL (logged) for any other identifier.
    static HRESULT ClassIDtoMode(int32_t* mode, REFCLSID classId);
};

// The factory: an object for the identifier with one reference for the
// caller. E_POINTER for a null out pointer, E_INVALIDARG for an unknown
// identifier, E_OUTOFMEMORY.
HRESULT CreateAddFileToArrangement(REFCLSID classId, IAddFileToArrangement** out);


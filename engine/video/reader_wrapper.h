#pragma once
// The reader wrapper: what CreateReader hands out with flag 2. It owns one
// reader made by the module's factory and answers for it: the probe, the
// module's description (kept after the first answer) and, when the reader
// reads sound, the basic audio reader. A basic audio reader that was opened
// through the wrapper is closed with it.

#include <cstdint>

#include "engine/video/file_import_controller.h"

// Flag of the wrapper: the creator wished for a hardware-decoding reader.
inline constexpr uint32_t kReaderWrapperHardwareWish = 4;

// A wrapper with one reference over a fresh reader of `factory`, or null
// when the factory makes none. `flags` are CreateReader's.
IUnknown* CreateReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags);

// The wrapper's module id and flags (false when `object` is not a wrapper).
bool GetReaderWrapperInfo(IUnknown* object, GUID* moduleId, uint32_t* flags);

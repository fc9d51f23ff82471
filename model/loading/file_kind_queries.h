#pragma once
// Questions about a file's kind that go past the kind cache of
// model/media/file_kinds.h, and the checks of RIFF WAVE files that the
// importers run before they read one. Any thread may ask; messages go to
// the message layer by string identifier.

#include <cstdint>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/riff/mmio.h"

// The file import controller's kind for the path, asked directly (flag 1),
// past the cache; moduleId (may be null) receives the accepting module.
int32_t QueryImportFileInfo(const char* path, GUID* moduleId);
// Whether the controller's property word of that import module has bit 3
// (value 8); false when it knows no such module.
bool ImportModuleFlagBit3(const GUID& moduleId);

// Checks the RIFF file at its start: a "WAVE" form (or RF64) with a whole
// "fmt " chunk of PCM (1), IEEE float (3) or extensible (0xFFFE) format and
// a "data" chunk holding samples. 40 with the file inside the "data" chunk,
// else 0: no form says nothing, a form without a format ("Wave file
// corrupt!"), a format chunk cut short ("Failed to read format chunk!"),
// no "data" ("WAVE file has no data chunk!") or an empty one ("This file has
// no sample data!") say why; another format tag says nothing.
int32_t CheckWaveFile(HMMIO file, const char* name);

// The first 16 bytes of a wave file's format (a shorter chunk leaves the
// rest zero) and the size of its samples in bytes, after the checks of
// CheckWaveFile. 0, or E_INVALIDARG for a file that fails them, a sample
// size beyond 32 bits, or a null argument. The file is always closed again.
HRESULT ReadWaveFormatAndSize(const char* path, uint8_t format[16], uint32_t* dataSize);

// What a wave file holds.
struct WaveFileInfo {
    int32_t kind = 0;            // always 40
    int32_t bitsPerSample = 0;
    int32_t bytesPerSample = 0;  // 1 up to 8 bits, 2 up to 16, 4 up to 32
    int32_t channels = 0;
    uint32_t dataSize = 0;       // bytes of the "data" chunk
    int32_t sampleRate = 0;
    uint32_t materialFlags = 0;  // 0x60 mono, 0xA0 stereo, 0x20 more channels
};

// 0 with the record filled, or E_INVALIDARG for a null record, a file that
// fails the checks, or a format that cannot describe samples (no channels,
// no rate, 0 or more than 32 bits).
HRESULT GetWaveFileInfo(const char* path, WaveFileInfo* info);

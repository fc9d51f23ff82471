#pragma once
// The one global host object of the audio effects. Of its services only the
// pure ones exist yet: the host information record and the play buffer size;
// no host interface is handed out.

#include <cstdint>

// 400 bytes, zero-filled first.
struct AudioHostInfo {
    int32_t baseId;      // 2
    int32_t mainId;      // 2
    int32_t zero0;
    int32_t fileVersion; // 0
    int32_t zero1;
    int32_t interfaceMajor;  // 3
    int32_t interfaceMinor;  // 1
    int32_t languageId;      // primary language of the system (low 10 bits)
    int32_t zero2[2];
    char name[128];
    char version[232];
};
static_assert(sizeof(AudioHostInfo) == 400);

class CAudioHost {
public:
    // The audio engine's play buffer length in bytes; 0 until the engine
    // installs its answer (SetPlayBufferBytesSource).
    int32_t GetPlayBufferBytes() const;
    // Fills the record; nothing for null.
    void GetHostInfo(AudioHostInfo* info) const;
    // No host interface exists yet: null for every index.
    void* GetInterface(int32_t index) const;
};

CAudioHost* GetGlobalAudioHost();
// The audio engine's play buffer length (twice its buffer setting).
void SetPlayBufferBytesSource(int32_t (*source)());

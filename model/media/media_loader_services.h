#pragma once
// What loading files as objects asks of the project files: the readers of
// the program's own RIFF "KTRV" files (object, effect, transition, take and
// title files). The owner installs its implementation at start-up; until
// then, and in tests, the defaults answer as a program without those
// readers would: nothing is read.

#include <cstdint>

#include "platform/riff/mmio.h"

struct ProjektInfo;
struct PlayListEntry;

class IMediaLoaderServices {
public:
    virtual ~IMediaLoaderServices() = default;

    // Readers of "KTRV" files over an open file.
    virtual PlayListEntry* ReadObjectFile(const char* /*path*/, HMMIO /*file*/, ProjektInfo* /*pi*/,
                                          int32_t /*track*/, int32_t /*position*/, int32_t /*creationMode*/,
                                          uint32_t /*readerFlags*/) {
        return nullptr;
    }
    // Reads the effect settings of an audio, video or 3D effect file into the object; true when read.
    virtual bool LoadObjectEffectsFromFile(const char* /*path*/, HMMIO /*file*/, PlayListEntry* /*ple*/) {
        return false;
    }
    // Applies the transition of a transition file at the end of the left object.
    virtual void ApplyTransitionFile(ProjektInfo* /*pi*/, PlayListEntry* /*left*/, const char* /*path*/) {}
    // The number of object records of a take file (0 when unreadable).
    virtual int32_t GetTakeObjectCount(const char* /*path*/) { return 0; }
    // The value at offset 4 of a file's "SCOI" chunk (0 without the chunk).
    virtual int32_t GetScoiValue(const char* /*path*/) { return 0; }
    virtual bool HasScoiChunk(const char* /*path*/) { return false; }
};

// The installed services, or the process-wide defaults.
IMediaLoaderServices& MediaLoaderServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMediaLoaderServices(IMediaLoaderServices* services);

// The readers under their own names.
PlayListEntry* ReadObjectFile(const char* path, HMMIO file, ProjektInfo* pi, int32_t track, int32_t position,
                              int32_t creationMode, uint32_t readerFlags);
bool LoadObjectEffectsFromFile(const char* path, HMMIO file, PlayListEntry* ple);
void ApplyTransitionFile(ProjektInfo* pi, PlayListEntry* left, const char* path);
int32_t GetTakeObjectCount(const char* path);
int32_t GetScoiValue(const char* path);
bool HasScoiChunk(const char* path);

#include "model/records/sample_memory_playback.h"

ProjektInfo* GetPlayingProject() { return nullptr; }

bool IsPlaying(ProjektInfo* /*pi*/, uint32_t /*flags*/) { return false; }

void StopPlayback(uint32_t /*options*/) {}

void AbortPlayback() {}

int32_t GetPlayStartPosition(ProjektInfo* /*pi*/) { return -1; }

void MarkPlayingProjectChanged(ProjektInfo* /*pi*/, int32_t /*from*/, int32_t /*to*/) {}

#pragma once
// Which thread the audio output pump runs on. The pump's timer callback notes
// its thread on every tick (a store only when the thread changed) and
// stopping the pump forgets it; the audio host asks from any thread whether a
// call comes from the pump. The identifier is one atomic word, so readers on
// other threads never race with the pump.

#include "platform/base/wintypes.h"

// Called by the pump's tick: records the calling thread when it is not the
// one recorded.
void NoteAudioPumpThread();
// Called when the pump stops: no thread is the pump's any more.
void ForgetAudioPumpThread();
// True when the calling thread is the one the pump's tick last ran on.
bool IsAudioPumpThread();
// The recorded thread's identifier, 0 while none is.
DWORD AudioPumpThreadId();

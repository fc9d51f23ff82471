// Operations of the effect base whose parts are not built yet: the play
// cycle, backups, settings copies and latency. Each answers that nothing was done ("refused or not
// supported", -1; latency "not known", -4; "not found", -2) and changes nothing.
#include "engine/audio/audio_effect.h"

int64_t CAudioEffect::GetPosition(int32_t) { return 0; }  // nothing has been taken in or given out

IAudioEffect* CAudioEffect::BackupInChain(IAudioEffect*) { return nullptr; }
IAudioEffect* CAudioEffect::BackupAt(void*) { return nullptr; }
int32_t CAudioEffect::RestoreAudioEffectBackup(void*) { return -1; }
int32_t CAudioEffect::CopyEffectSettings(IAudioEffect* source) { return source == nullptr ? -3 : -1; }

int32_t CAudioEffect::DetermineLatency(bool) { return -4; }
int32_t CAudioEffect::GetLatencyBytes(bool, bool) { return -4; }
int32_t CAudioEffect::GetLatency(bool, bool) { return -4; }
int32_t CAudioEffect::RefreshPreviewOffset() { return -4; }

int32_t CAudioEffect::GlobalPlayStart(const AudioEffectInitData*) { return -1; }
int32_t CAudioEffect::GlobalPlayStop() { return -1; }
int32_t CAudioEffect::LocalPlayStart(uint32_t) { return -1; }
int32_t CAudioEffect::LocalPlayStop() { return -1; }
int32_t CAudioEffect::GetDefaultFormat(int32_t) { return -1; }
int32_t CAudioEffect::StartUserGlobal() { return -1; }
int32_t CAudioEffect::StopUserGlobal() { return -1; }
int32_t CAudioEffect::StartUserLocal() { return -1; }
int32_t CAudioEffect::StopUserLocal() { return -1; }
int32_t CAudioEffect::SetFillFunction(void*, int64_t, AudioFillCallback) { return -1; }
int32_t CAudioEffect::SetFillPosition(IAudioEffect*) { return -1; }
int32_t CAudioEffect::GetBufferedBytes(int32_t) { return 0; }  // nothing is queued
int32_t CAudioEffect::DoEffect(void*, int32_t, int32_t, void*, ChannelBufferSet*, int32_t) { return -1; }
int32_t CAudioEffect::DoAsynchronEffect(void*, int32_t, void*, ChannelBufferSet*) { return -1; }
int32_t CAudioEffect::FillAudioBufferAsynchron(void*, int32_t, void*, int64_t, int32_t, int32_t, AudioFillCallback) {
    return -1;
}
int32_t CAudioEffect::CopyMarkers(TAEMarker*, int32_t) { return -1; }
int32_t CAudioEffect::RequestSettingsChange(uint32_t) { return -1; }

void CAudioEffect::GetDrawRange(int32_t* first, int32_t* second) {
    if (first != nullptr) *first = static_cast<int32_t>(0x80000000u);
    if (second != nullptr) *second = static_cast<int32_t>(0x80000000u);
}


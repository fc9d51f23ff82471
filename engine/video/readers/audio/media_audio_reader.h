#pragma once
// The sound of media files with any number of audio streams (MP4, Matroska,
// transport streams ...) read through FFmpeg as 16-bit PCM: a module's audio
// reader (kind 12) whose stream parameters tell how many audio streams the
// file has and choose the one that is read.

#include <cstdint>

#include "engine/video/readers/audio_reader.h"
#include "platform/base/guid.h"

// {A25F9623-DCE1-4412-BB49-396960C700CC}
inline constexpr IID IID_IQZStreamParameters = {
    0xA25F9623, 0xDCE1, 0x4412, {0xBB, 0x49, 0x39, 0x69, 0x60, 0xC7, 0x00, 0xCC}};
// {C6597FEF-6430-49DD-99FF-5E94765E8B5B}: the audio stream parameters.
inline constexpr GUID kAudioStreamParameters = {
    0xC6597FEF, 0x6430, 0x49DD, {0x99, 0xFF, 0x5E, 0x94, 0x76, 0x5E, 0x8B, 0x5B}};
inline constexpr int32_t kAudioStreamCountParameter = 2;     // read only
inline constexpr int32_t kSelectedAudioStreamParameter = 5;  // 0-based among the audio streams

// Parameters named by a GUID and a number; every value is 4 bytes.
struct IQZStreamParameters : IUnknown {
    virtual HRESULT SetParameter(const GUID& name, int32_t number, const void* value, uint32_t size) = 0;
    virtual HRESULT GetParameter(const GUID& name, int32_t number, void* value, uint32_t size) = 0;

protected:
    ~IQZStreamParameters() = default;
};

// A new reader with one reference (null only when memory runs out). A
// chosen stream is read from the next Open on; reads that follow each
// other never seek.
IQZBasicAudioReader* CreateMediaAudioReader();

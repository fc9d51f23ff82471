// Result codes of the audio and timer calls, with the values the engine
// compares against.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

using MMRESULT = UINT;

namespace plat::audio {

inline constexpr MMRESULT kOk = 0;
inline constexpr MMRESULT kError = 1;
inline constexpr MMRESULT kBadDeviceId = 2;
inline constexpr MMRESULT kNotEnabled = 3;
inline constexpr MMRESULT kAllocated = 4;
inline constexpr MMRESULT kInvalidHandle = 5;
inline constexpr MMRESULT kNoDriver = 6;
inline constexpr MMRESULT kNoMemory = 7;
inline constexpr MMRESULT kNotSupported = 8;
inline constexpr MMRESULT kInvalidParam = 11;
inline constexpr MMRESULT kBadFormat = 32;
inline constexpr MMRESULT kStillPlaying = 33;
inline constexpr MMRESULT kUnprepared = 34;

// A short English text for the code, for the engine's error messages.
std::string ResultText(MMRESULT r);

}  // namespace plat::audio

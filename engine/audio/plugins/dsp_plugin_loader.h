#pragma once
// DSP plug-in libraries: shared objects "DSP_DLL_nn.so" in the folder
// "DspDll" beside the program, each exporting
//   extern "C" IAudioEffect* DspDllMain(int32_t type, AudioEffectInitData* init,
//                                       int32_t* major, int32_t* minor,
//                                       int32_t flags, int32_t* errorCode);
// A library is loaded once per effect type and kept until UnloadDspPlugins;
// a failed load or creation is reported once and the type is not tried again.

#include <cstdint>
#include <string>

#include "engine/audio/effect/audio_effect_interface.h"

struct AudioEffectInitData;

using DspDllMainFn = IAudioEffect* (*)(int32_t type, AudioEffectInitData* initData, int32_t* major,
                                       int32_t* minor, int32_t flags, int32_t* errorCode);

// The host interface version handed to the libraries: 3.0001.
inline constexpr int32_t kDspHostMajor = 3;
inline constexpr int32_t kDspHostMinor = 1;

// An effect from the type's library, or null (reported once per type).
// Types outside 0..1000 give null and leave nothing behind.
IAudioEffect* LoadDspPlugin(int32_t type, AudioEffectInitData* initData, int32_t flags);
// True when the type's library failed to load or to create (then not tried again).
bool DspPluginFailed(int32_t type);
// Frees every library once per successful load and clears the cache.
void UnloadDspPlugins();
// The folder of the libraries; default "DspDll" beside the program file.
void SetDspPluginFolder(const std::string& folder);
// "DSP_DLL_nn" of a type, "" for types without a library.
const char* DspLibraryName(int32_t type);
// Types whose failures are not reported.
bool IsQuietDspType(int32_t type);

// The error information of a failed load.
struct DspErrorInfo {
    int32_t major = 0;
    int32_t minor = 0;
    std::string path;
    int32_t systemError = 0;
};

// The short message for the user's box and the full report for the log
// ("Host Information", "Library Information", "Error message", closed by the
// 70-dash line); both empty when nothing is reported. The box text is shown
// in the program's message box (OK only), the report written to the
// "AudioEngine" log category and as a trace line.
struct DspErrorReport {
    std::string box;
    std::string log;
};
DspErrorReport ReportDspPluginError(int32_t code, const char* libraryName, int32_t type,
                                    const DspErrorInfo* info);
// The date line's time stamp of a file's last write in UTC:
// "dd.mm.yyyy-hh:mm:ss:mmmm" (milliseconds in four digits).
std::string DspFileTimeText(int64_t seconds, int64_t nanoseconds);

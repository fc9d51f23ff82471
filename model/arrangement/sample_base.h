#pragma once
// The one root record of the project model. It holds the lists of loaded
// wave projects and virtual projects (arrangements), the pages of the paged
// sample memory, lists of the audio and video engines, device counts, default
// rates and the program-wide objects (listener set, plug-in hosts). One global
// pointer reaches it; it is null before creation, after a failed allocation and
// after the exit clean-up.
//
// Each list is a NodeList with its signed 32-bit count directly behind it.
// Fields whose meaning belongs to the engines and the application keep their
// place and their value at creation.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/memory/node_list.h"

struct ProjektInfo;
class CGeneralProgramListenerAccu;
class QZ3dManagerCommunicator;
class CVFXPluginHost;
class EffectPageMessagingCenter;

// A list with its count behind it, for the lists kept in arrays.
struct CountedNodeList {
    NodeList list;
    int32_t count;
};

// The operating system version as the program's version tests read it: this
// build answers a fixed NT 6.1 so that every test takes its modern branch.
struct OsVersionRecord {
    uint32_t dwMajorVersion;
    uint32_t dwMinorVersion;
    uint32_t dwBuildNumber;
    uint32_t dwPlatformId;  // 2: NT
    char szCSDVersion[128];
};

inline constexpr int32_t kSampleBaseMemType = 1;
inline constexpr int kProgramTextLength = 1024;
inline constexpr int kNewProjectNameLength = 260;

struct SampleBase {
    NodeList sb_ProjektList;               // loaded wave projects, in loading order
    int32_t sb_ProjektCount;
    ProjektInfo* sb_CurrentWaveProjekt;    // wave project holding a video's decoded soundtrack
    NodeList sb_PLProjektList;             // loaded virtual projects
    int32_t sb_PLProjektCount;
    int32_t sb_Reserved1[4];
    NodeList sb_EntryList;                 // entries freed by the media loading
    int32_t sb_EntryCount;
    NodeList sb_PageList;                  // pages of the paged sample memory
    int32_t sb_PageCount;
    int32_t sb_MaxPages;                   // 8: pages are added beyond it only when forced
    int32_t sb_PageClock;                  // 0
    int32_t sb_Reserved2;
    int32_t sb_ViewValue;                  // 22, read by the arranger's views
    CountedNodeList sb_AudioOutLists[2];   // audio output buffer lists (lock mode -2, the output's lock)
    int32_t sb_AudioEngineValues[8];
    int32_t sb_DefaultRate;                // 44100, the rate of the audio output
    int32_t sb_WaveInDevices;
    int32_t sb_Reserved3;
    int32_t sb_WaveOutDevices;             // a stored play device at or above it counts as 0
    // The video engine's frame caches.
    NodeList sb_OutCacheList;
    int32_t sb_OutCacheCount;
    NodeList sb_OutCacheFreeList;
    int32_t sb_OutCacheFreeCount;
    int32_t sb_CacheFlags;
    NodeList sb_InCacheList;
    int32_t sb_InCacheCount;
    NodeList sb_InCacheFreeList;
    int32_t sb_InCacheFreeCount;
    int32_t sb_RenderSequence;             // -1 at start
    NodeList sb_PictureCacheList;
    int32_t sb_PictureCacheCount;
    uint8_t sb_EngineMaps[2][128];         // all 255 at creation
    NodeList sb_EngineList;
    int32_t sb_EngineCount;
    int32_t sb_EngineValue;                // 1; copied into every new virtual project
    int32_t sb_SharedValue;
    char sb_NewProjectName[kNewProjectNameLength];
    int32_t sb_Reserved4[2];               // 1 and 1000
    uint32_t sb_UiThreadId;                // stored by the application at start-up
    NodeList sb_WidgetList;
    int32_t sb_WidgetCount;
    OsVersionRecord sb_OsVersion;
    int32_t sb_AppState[2];                // second: application state read by the main frame
    char sb_ProgramText[kProgramTextLength];
    char sb_ProgramTextShort[kProgramTextLength];
    char sb_RegKey[kProgramTextLength];
    char sb_ProgName[kProgramTextLength];
    QZ3dManagerCommunicator* sb_3dManager;
    int32_t sb_Reserved5[2];
    CGeneralProgramListenerAccu* sb_ListenerAccu;
    CVFXPluginHost* sb_VfxPluginHost;
    void* sb_ProjectFileState;             // freed at exit by the project files part
    void* sb_ToolTip;                      // shared tool tip object
    uint8_t sb_Reserved24[24];
    int32_t sb_Reserved6[2];
    EffectPageMessagingCenter* sb_EffectPageCenter;
};

// The root pointer. Only CreateSampleBase and ReleaseSampleBase write it.
extern std::atomic<SampleBase*> g_SampleBase;
inline SampleBase* GetSampleBase() { return g_SampleBase.load(std::memory_order_acquire); }

// Creates the root record at start-up and gives the program settings their
// built-in defaults (before the settings loader reads the INI file over them).
// False when the record cannot be allocated (root pointer null), when a
// page cannot be created (the root stays published), or when a root exists.
bool CreateSampleBase();
// The exit clean-up: frees the created objects, every page (head first) and
// the record, and clears the root pointer. Nothing without a root.
void ReleaseSampleBase();

// The program's writable data folder (ends with '/'): where the program keeps
// what it would keep in its own installation folder.
std::string ProgramDataDirectory();

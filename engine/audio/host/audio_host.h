#pragma once
// The one global host object of the audio effects and of the DSP plug-ins.
// Plug-ins reach the program only through it: host information, language,
// folders, host switches and feature questions, logging, and a directory of
// further interfaces by index (samples and projects, progress, side-chain
// settings and visualisation (both answering "nothing offered"), surround
// set-up, tempo services, beat markers, audio objects, linked editing;
// engine/audio/host).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/ui/ui_types.h"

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

class IAudioEffect;
struct MenuModelItem;

// Directory indexes of CAudioHost::GetInterface.
enum AudioHostSlot : int32_t {
    kHostSlotGlobalSsb = 0,
    kHostSlotSampleAccess = 1,
    kHostSlotProjectAccess = 2,
    kHostSlotWorkSimpleAccess = 3,
    kHostSlotSideChainSettings = 4,
    kHostSlotFxVisuDialog = 5,
    kHostSlotSurroundAccess = 6,
    kHostSlotTimeStretchAccess = 7,
    kHostSlotBeatMarkerAccess = 9,
    kHostSlotAudioObjectAccess = 10,
    kHostSlotMultiSelectAccess = 11,
    kHostSlotCount = 13,
};

// The program-wide flag object plug-ins query (slot 0). One flag is known:
// group 6, bit 2048, which mirrors the program's option bit 0x400.
class CGlobalSsbInterface {
public:
    virtual ~CGlobalSsbInterface() = default;
    virtual int32_t GetGlobalFlag(int32_t group, int32_t bit) const;
    virtual void SetGlobalFlag(int32_t group, int32_t bit, bool on);
    // The option bits behind the flags (0x400 is the only one plug-ins reach).
    uint32_t OptionBits() const { return options_.load(std::memory_order_acquire); }

private:
    std::atomic<uint32_t> options_{0};
};

CGlobalSsbInterface* GetGlobalSsbInterface();

class CAudioHost {
public:
    CAudioHost() = default;
    ~CAudioHost();
    CAudioHost(const CAudioHost&) = delete;
    CAudioHost& operator=(const CAudioHost&) = delete;

    // The audio engine's play buffer length (IPlayBufferServices); 0 until
    // the engine installs its answer.
    int32_t GetPlayBufferBytes() const;
    // Fills the record; nothing for null.
    void GetHostInfo(AudioHostInfo* info) const;
    // The directory entry of the index; the directory is made on the first
    // request (once, whichever thread asks first); each slot holds the pointer
    // of its interface type (ISampleAccess*, IProjectAccess*, ...). Null
    // outside 0..12 and for the unused slots 8 and 12, and for every slot but
    // 0 while no accessors are installed (SetHostAccessMaker).
    void* GetInterface(int32_t index) const;

    // Features plug-ins may ask for: 0, 4, 5, 6, 8 and 9.
    static bool IsHostFeature(int32_t feature);
    // Capabilities 0, 1, 4 and 5; 6 and 7 depend on the engine's output mode,
    // which nothing reports yet, so they answer false.
    static bool IsHostCapability(int32_t capability);
    static int32_t ReportStatus(int32_t status) { return status; }
    // Four program-wide switches 0..3: any non-zero value turns one on; other
    // numbers change nothing and read as 0.
    void SetHostSwitch(int32_t index, int64_t value);
    int32_t GetHostSwitch(int32_t index) const;
    // The program's language (its UI is English, 1033) as a plug-in language code.
    static int32_t GetLanguageCode();
    // Language id to code: 1031 1, 1036 2, 1040 3, 1034/3082 4, 1041 5,
    // 1043 6, 1053 7, 1033 8, 1045 9, any other 0.
    static int32_t LanguageCodeOf(int32_t languageId);
    // The content folder's "fx-preset/<sub>/" into a 260-byte buffer; false
    // (and an empty buffer) without a content folder or for a null buffer.
    static bool GetPresetFolder(char* buffer, const char* subFolder);
    // Kind 0: the program folder + "DspDll/" into a 260-byte buffer, the
    // copied length; other kinds and a null buffer leave it unchanged, 0.
    static int32_t GetDspDllFolder(char* buffer, int32_t kind);
    // The text to the audio engine's log category; nothing for null.
    static void WriteLog(const char* text);
    // Operations the program does not offer: each shows "'<name>' not
    // available!" with one OK button and answers 0 (the box's answer for the
    // destructive-options one).
    static int32_t AddEffectDialogSystemMenu();
    static int32_t HandleEffectDialogSystemMenu();
    static int32_t OpenDestructEffectOptions();
    static bool ControlLimiterFromAudioFXMultibandDialog();
    // The virtual screen without the panels' edges (the work area where it
    // meets the primary screen); the given rectangle, null for null.
    static RECT* GetDesktopRect(RECT* rect);
    // Gives every loaded wave project the neutral plug-in mark -1: the
    // projects opened afterwards are those CloseTrackedProjects closes.
    // Nothing is marked while no accessors are installed.
    static void BeginProjectTracking();
    // Whether the effect still exists (true for null). Answered from the
    // registry of live effects, never by calling through the pointer, which
    // may point at freed memory.
    static bool IsEffectAlive(const IAudioEffect* effect);

    // Windows of plug-ins (engine/audio/windows): the frame window services
    // 0..8, and a copy of the plug-in's menu with its texts filled in shown
    // as a popup menu (true when an item was chosen).
    static intptr_t DspWindowService(int32_t service, void* window, intptr_t value, intptr_t unused, bool flag);
    static bool ShowPopupMenu(const MenuModelItem* menu, uint32_t flags, int32_t x, int32_t y, HWND owner,
                              const char* const* texts, int32_t textCount);

private:
    mutable std::once_flag directoryOnce_;
    mutable std::array<void*, kHostSlotCount> directory_{};
    mutable std::atomic<bool> directoryMade_{false};
    mutable void (*releaseDirectory_)(void** slots) = nullptr;
    std::array<std::atomic<bool>, 4> switches_{};
};

// The registry of live effects: every effect enters at construction and
// leaves at the start of its destruction.
void RegisterLiveEffect(const IAudioEffect* effect);
void UnregisterLiveEffect(const IAudioEffect* effect);

// Made on the first request, once, whichever thread asks first.
CAudioHost* GetGlobalAudioHost();

// The directory's further interfaces (every slot but 0) are the accessors over
// the program's projects, objects and chains (engine/audio/host/access), which
// install their maker at start-up (InstallHostAccess). fill makes a host's
// entries in slots 1..12, release deletes them with the host, and
// beginProjectTracking is BeginProjectTracking's work.
struct HostAccessMaker {
    void (*fill)(CAudioHost* host, void** slots);
    void (*release)(void** slots);
    void (*beginProjectTracking)();
};
// Null removes it; a host whose directory is made keeps its entries.
void SetHostAccessMaker(const HostAccessMaker* maker);
// What the host asks of the audio engine: its play buffer length (twice its
// buffer setting). The default knows no engine and answers 0.
class IPlayBufferServices {
public:
    virtual ~IPlayBufferServices() = default;
    virtual int32_t PlayBufferLength();
};
// Null puts the default back.
void SetPlayBufferServices(IPlayBufferServices* services);

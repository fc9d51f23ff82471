#pragma once
// What the document's audio commands ask of the audio tools around the
// arrangement: the effect rack of an object or of the master section, the
// mixer window, the tempo and loop finders, audio cleaning, the gater and
// freehand filter dialogs, the rhythmic envelope dialog, the synthesizer
// editors, the ducking dialog, the effect chain files and the effect menus.
//
// None of these tools is built yet: until they install their own, every
// default answers as a program without them (no window shown, no dialog
// confirmed, nothing changed) and names the missing tool in the log once.
// Tests install a recording fake. User-interface thread only.

#include <cstdint>
#include <span>

#include "platform/base/wintypes.h"

struct ProjektInfo;
struct PlayListEntry;
struct EnvelopeSettings;

// The rack's modules by number.
inline constexpr int kRackEqualizer = 1;
inline constexpr int kRackParametricEqualizer = 2;
inline constexpr int kRackReverbEcho = 3;
inline constexpr int kRackCompressor = 4;
inline constexpr int kRackTimeProcessor = 5;
inline constexpr int kRackWarper = 6;
inline constexpr int kRackOfflineEffects = 7;
inline constexpr int kRackAudioMeter = 8;
inline constexpr int kRackStereoFx = 9;
inline constexpr int kRackDehisser = 10;
inline constexpr int kRackDenoiser = 11;
inline constexpr int kRackMultibandCompressor = 12;
inline constexpr int kRackVocoder = 18;
inline constexpr int kRackModule19 = 19;

// Which rack window IsRackShown asks for.
inline constexpr int kRackShownMaster = 1;
inline constexpr int kRackShownMasteringSuite = 2;

class IAudioToolServices {
public:
    virtual ~IAudioToolServices() = default;

    // ---- the effect rack ----
    // The rack of the object's effect chain at the modules, in this order.
    virtual bool OpenObjectEffectRack(ProjektInfo* pi, PlayListEntry* ple, std::span<const int> modules, int flagA,
                                      int flagB);
    virtual bool OpenMasterEffectRack(ProjektInfo* pi, std::span<const int> modules, int mode);
    virtual bool OpenSurroundMasterRack(ProjektInfo* pi);
    virtual void CloseRack();
    // A rack window of the kind is shown.
    virtual bool IsRackShown(int kind);
    // A rack window is open (the pitch steps go to it then).
    virtual bool IsRackOpen();
    virtual void StepRackPitch(int semitones);
    virtual bool SaveObjectAudioEffects(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool LoadObjectAudioEffects(ProjektInfo* pi, PlayListEntry* ple);
    // The context the last effect or transition menu was shown in; 0 none.
    virtual int EffectMenuContext();
    virtual bool ApplyEffectMenuCommand(ProjektInfo* pi, UINT id);
    // The gater and the plug-in host's offline editing: true when ended with OK.
    virtual bool RunGaterDialog(ProjektInfo* pi);
    virtual bool RunOfflinePluginDialog(ProjektInfo* pi);

    // ---- mixer ----
    virtual bool ToggleMixerWindow();
    virtual bool IsMixerShown();
    // The mute bit of the project's master mixer channel.
    virtual bool IsMasterMuted(ProjektInfo* pi);
    virtual bool ToggleMasterMute(ProjektInfo* pi);

    // ---- tempo, loops, cleaning, synthesizers, ducking ----
    virtual bool OpenFindBpmDialog(ProjektInfo* pi);
    virtual bool OpenBpmWizard(ProjektInfo* mediaPi, ProjektInfo* pi, int mode);
    virtual bool OpenLoopFinder(ProjektInfo* pi);
    virtual bool OpenAudioCleaningDialog(ProjektInfo* pi);
    // The freehand filter: true when ended with OK.
    virtual bool RunFreehandFilterDialog(ProjektInfo* pi);
    // The rhythmic envelope dialog: true with its settings when ended with OK.
    virtual bool RunEnvelopeDialog(ProjektInfo* pi, EnvelopeSettings& settings);
    virtual bool OpenSynthesizerEditor(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool OpenDuckingDialog(ProjektInfo* pi, PlayListEntry* ple);

protected:
    // One log line per missing tool, at its first use.
    static void NotJoined(const char* what);
};

// The installed services, else the defaults.
IAudioToolServices& AudioToolServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetAudioToolServices(IAudioToolServices* services);

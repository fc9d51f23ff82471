#pragma once
// The shared rules that decide whether a document command is enabled or
// checked, and which object it works on: the object rule by kind, the audio
// object rule of the effect rack's commands, the storyboard guard of the
// marker commands, the option gate of computed states and the context-help
// mode that the first command after it ends. User-interface thread only.

#include <cstdint>

#include "model/objects/object_queries.h"
#include "platform/afx/cmd_target.h"

struct ProjektInfo;
struct PlayListEntry;

// Bit of the program's option flags: update handlers that compute an
// entry's state from the project set it only while the bit is set.
inline constexpr uint32_t kProgramOptionComputedStates = 0x80;

// Material masks of the rules beyond the object queries' (the kind flags
// of an object's media): sounding material that only offers tempo
// processing, and what the volume steps work on.
inline constexpr uint32_t kMaterialTempoOnly = 0x08;
inline constexpr uint32_t kMaterialVolumeSteps = 0x802b;

// Ends the application's context-help mode: 1 when it was on, else 0.
int LeaveContextHelpMode();

// Enable(on) while the option bit of computed states is set; otherwise the
// entry stays as it is.
void EnableIfComputedStates(CCmdUI& ui, bool on);

// The object rule of the commands by kind (1..19). With ui it also enables
// the entry with the result. *object (may be null) gets the object the
// command works on: it may be null, and may fail the kind's test.
int CheckObjectCommand(CCmdUI* ui, int kind, ProjektInfo* pi, UINT id, PlayListEntry** object);

// The update rule of the audio object commands of the effect rack (the
// entry's own id picks the material mask). A null ui does nothing.
void UpdateAudioObjectCommand(CCmdUI* ui, ProjektInfo* pi);

// The update rule of the chapter and jump marker commands: disabled while
// the project is shown in a storyboard draw mode, else enabled.
void EnableOutsideStoryboard(CCmdUI* ui, ProjektInfo* pi, UINT id);

// Whether the effect rack offers the command (five of its commands it never does).
bool IsRackCommandOffered(UINT id);

// What the rules ask outside the model. The default: no disc burning
// program is found while the disc subsystem is absent.
class ICommandAvailabilityServices {
public:
    virtual ~ICommandAvailabilityServices() = default;
    virtual bool IsDiscBurnerFound() { return false; }
};
ICommandAvailabilityServices& CommandAvailabilityServices();
// Null restores the default; the caller keeps ownership.
void SetCommandAvailabilityServices(ICommandAvailabilityServices* services);

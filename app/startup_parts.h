#pragma once
// The parts of the program's wiring, each installing into a wiring record
// what it undoes at tear-down. StartProgram runs them all in one record; the
// application's start-up steps run each in the step it belongs to.

#include <iosfwd>

#include "app/program_wiring.h"

namespace vidcraft {

// Writes the settings file back and lets go of it (a later start reads afresh).
void ReleaseProgramSettingsFile();
// The settings file as core's application services, the requesters and dialogs of core.
void InstallCoreWiring(ProgramWiring& wiring);
// The skinned GUI library, its controls and the program's dialog services.
void InstallGuiWiring(ProgramWiring& wiring);
// The palette effect and the performance counters.
void CreateEffectsWiring(ProgramWiring& wiring);
// The libraries' indexes of seams and the engines' hooks on the model's records.
void InstallEngineWiring(ProgramWiring& wiring);
// The model's root record; false (with the reason on err, nothing left made) when it cannot be made.
bool CreateRootWiring(ProgramWiring& wiring, std::ostream& err);
void Start3dManagerWiring(ProgramWiring& wiring);
// The picture caches and thumbnails listen to the root's playback and projects.
void AddRootListeners();
// The working folders and the settings the engines keep in the settings file.
void LoadEngineFileSettings();
void SaveEngineFileSettings();
// The same with the effect curve colours, which the application's settings
// load and save handle themselves (StartProgram's pair).
void LoadProgramFileSettings();
void SaveProgramFileSettings();
void ConfigureProgramFrameCache();
// Output, sound and playback linked to the frame cache; their workers end first at tear-down.
void LinkEnginesWiring(ProgramWiring& wiring);
void ReopenDebugDialogsWiring(ProgramWiring& wiring);
void StartMainFrameTimerWiring(ProgramWiring& wiring);
void StartShortcutsWiring(ProgramWiring& wiring);
// The curve clipboard, the plug-in manager's choices and search folders.
void FinishWiring(ProgramWiring& wiring);

}  // namespace vidcraft

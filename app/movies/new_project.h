#pragma once
// New movies: the one way a new movie project is made and shown. The
// creation parameters come from the program's settings unless the caller
// brings its own; the application's File New shows the project in a new
// document (its child frame and view), and the fresh project then gets its
// view mode, panes, grid, markers and links. Also the small functions that
// turn settings into parameters and copy those of a project. User-interface
// thread.

#include <cstdint>

struct ProjektInfo;
struct ProjektParams;

// Option bits of CreateNewProject and ShowNewProject.
inline constexpr uint32_t kNewProjectNoMarkers = 0x1;   // no START and END markers
inline constexpr uint32_t kNewProjectAddToDisc = 0x4;   // the movie joins the disc project

// pi_Flags bits of the auto-save settings.
inline constexpr uint32_t kProjectAutoSave = 0x4000000;
inline constexpr uint32_t kProjectAutoSaveOverwrite = 0x8000000;
inline constexpr uint32_t kProjectAutoSaveNumbered = 0x10000000;
// si_TrackFlags bit of the tracks a new movie marks.
inline constexpr uint32_t kNewMovieTrackMark = 0x100;
// The project events of a new movie: about to change the current one, shown.
inline constexpr int kProjectEventNewProject = 37;
inline constexpr int kProjectEventProjectShown = 25;

// Makes a new movie and shows it: `base` (may be null) only chooses the
// project folder, `params` null derives them from the settings. The new
// project, shown and unchanged, or null when File New made none (the menu
// bar of the main window is removed either way).
ProjektInfo* CreateNewProject(ProjektInfo* base, uint32_t options, const ProjektParams* params);
// The creation parameters from the settings, with the default name (".ZUZ")
// and the projects' folder for `base`; false for a null record. The name and
// folder live in program-wide buffers until the next call.
bool DeriveNewProjectParams(ProjektParams* params, const ProjektInfo* base);
// The style index of the "TrackNumber" setting (8 tracks for any value
// outside 0..6, and whenever the root's mode value is 2 or 3).
uint32_t DefaultTrackStyle();
// The parameters a copy of the project is made with; false when either is null.
bool ProjektParamsFromProject(ProjektParams* params, const ProjektInfo* pi);
// The format, flags and states a copy takes over from its source.
void CopyProjectSettings(ProjektInfo* target, const ProjektInfo* source);
// The new-project options of the settings applied to a project made elsewhere.
void ApplyNewProjectOptions(ProjektInfo* pi);
// The draw mode an arranger view uses: the first mode without storyboard
// slots that carries bit 0x10000, else the last without slots; 0 when that
// is unused or out of range.
int FindArrangerViewMode();
// A virtual project marks its first track, and every track for the styles
// 1, 2, 3, 8, 12 and 13.
void MarkNewProjectTracks(ProjektInfo* pi);
// The steps that make a freshly shown project ready (markers, tiling, the
// layout, the disc project, the mixer, the undo snapshot, the placeholder).
void ShowNewProject(ProjektInfo* pi, uint32_t options);

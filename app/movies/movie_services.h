#pragma once
// What new and opened movies ask of parts of the program that are not built
// yet: the main screen's mode, the MIDI synchronisation of a project, the
// mixer's master switch, the placeholder picture of a new movie, the tempo
// display and the media explorer's marks of used files. Until each part
// installs its answer, the defaults answer as a program without it (the
// edit screen, nothing synchronised, no placeholder object) and tell the log
// once that it is not joined.

struct ProjektInfo;

class IMovieServices {
public:
    virtual ~IMovieServices() = default;
    // The main screen's mode (0 edit, 1 disc, 2 disc audio, 3 import); the
    // program has only the edit screen until the screen modes are built.
    virtual int GetMainScreenMode() { return 0; }
    // The project's MIDI synchronisation made and applied (forced).
    virtual void InitProjectMidiSync(ProjektInfo* pi);
    virtual void ApplyProjectMidiSync(ProjektInfo* pi, bool force);
    // The mixer's master switch follows the project's master channel.
    virtual void RefreshMixerForProject(ProjektInfo* pi);
    // The placeholder picture inserted as an object (the change counter
    // lowered again); null when it could not be.
    virtual ProjektInfo* AddNewProjectPlaceholder(ProjektInfo* pi);
    // The text of the project's effective tempo refreshed.
    virtual void FormatProjektTempo(ProjektInfo* pi);
    // The media explorer marks the files the loaded movies use.
    virtual void RefreshExplorerUsedMarks();
};

IMovieServices& MovieServices();
// Null restores the defaults. The caller keeps ownership.
void SetMovieServices(IMovieServices* services);

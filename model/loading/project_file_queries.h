#pragma once
// Small questions answered out of project files without loading them (the
// physical files of an object file, a project's description), and small
// helpers on projects and texts.

#include <cstdint>
#include <string>
#include <vector>

#include "model/projects/project_lists.h"

struct PlayListEntry;
struct ProjektInfo;

// The "file" records of an object file's "phys" lists (each read up to its
// 2296 bytes; empty long names take the short ones). False when the file is
// no object file, a record is short, or there is none.
bool ReadPhysicalFileList(const std::string& path, std::vector<FilePhysical>& records);
// The number of "file" records of an object file; 0 when none.
int32_t CountPhysicalFiles(const std::string& path);
// True when the object file lists exactly one file whose name ends in ".HDP",
// ".WAV" or ".SYN" (without regard to case).
bool IsSingleAudioFileObject(const std::string& path);
// True when the project holds exactly one object on all its tracks and its
// media is audio or sound-producing (material bits 0x8023).
bool IsSingleSoundObjectProject(ProjektInfo* pi);

// The display text of a virtual or movie project file: the summary of its
// information chunks and its description, separated by a line break; empty
// for other files. Reading stops at the description chunk.
std::string ReadProjectDescription(const std::string& path);
// The summary text of the information values and text; the settings dialogs
// install the formatter. Without one there is no summary.
using ProjectInfoTextFormatter = std::string (*)(int32_t value1, int32_t value2, const std::string& text);
void SetProjectInfoTextFormatter(ProjectInfoTextFormatter formatter);
// A description longer than 100 characters without a line break is broken
// at the last blank at or before each 100th character; a rest of at most 100
// characters stays whole.
std::string WrapDescription(const std::string& text);

// count no-break spaces (U+00A0), the text, count no-break spaces again.
void PadWithNoBreakSpaces(std::string& text, int count);

// The beat-marker tempo sync of an object (a parameter of its tempo-pitch
// effect, which the audio engine owns). Until the engine installs its answer
// no object has that sync, and nothing is switched.
class IObjectTempoSyncServices {
public:
    virtual ~IObjectTempoSyncServices() = default;
    virtual bool IsBeatMarkerSyncOn(PlayListEntry* ple);
    virtual void SetBeatMarkerSync(PlayListEntry* ple, bool on);
};
IObjectTempoSyncServices& ObjectTempoSyncServices();
// Installs the engine's answer (null: none).
void SetObjectTempoSyncServices(IObjectTempoSyncServices* services);

// Reads the marker names and the tempo of the object's source wave project
// again from its files after an outside editor changed them: the cue labels
// name the markers of their cue points, the tempo record replaces the
// project's; a tempo that changed is reported (the objects keep the old one
// until they are imported again). The project's beats are removed first.
// 1 when the files were read; 0 when the object has no source project or
// the source names no files.
int ReloadSourceMarkersAndTempo(PlayListEntry* ple);

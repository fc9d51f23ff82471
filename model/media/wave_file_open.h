#pragma once
// Opening a media file as a wave project: before media becomes an object it
// is opened as a wave project, reusing one that is loaded already, copying
// files from discs and write-protected network folders to a local folder
// first and taking the companions of a wave file along (the audio project
// ".HDP" of the same name and the overview file "H0").

#include <cstdint>
#include <string>

struct ProjektInfo;

// Option bits of OpenMediaFileAsWaveProject (bits by number).
inline constexpr uint32_t kWaveOpenNoCopy = 1u << 16;         // do not copy from discs or network folders
inline constexpr uint32_t kWaveOpenFlag20 = 1u << 17;         // opener flag 0x20
inline constexpr uint32_t kWaveOpenLookupByKind = 1u << 18;   // look up loaded projects only where the kind needs it
inline constexpr uint32_t kWaveOpenNoTempoFit = 1u << 19;     // do not fit the project to the target's tempo
inline constexpr uint32_t kWaveOpenFlag80 = 1u << 20;         // opener flag 0x80
inline constexpr uint32_t kWaveOpenFlag01 = 1u << 21;         // opener flag 0x01

// The project type the opener is asked for.
inline constexpr int32_t kOpenProjectTypeWave = 32;

// Kinds that are never looked up among the loaded projects (48, 51, 111,
// 117, 202) give false; every other kind true.
bool NeedsProjectLookup(int32_t kind);

// Opens the media file as a wave project for the target project T (may be
// null). path may be rewritten to the local copy that was opened. value is
// handed to the opener; lookup asks for loaded projects to be reused;
// options are the bits above. The wave project, or null. Paths of 260
// characters or more are refused.
ProjektInfo* OpenMediaFileAsWaveProject(std::string& path, int32_t value, ProjektInfo* target, bool lookup,
                                        uint32_t projectFlags, uint32_t options);

// The program's own reading of a wave file ("RIFF" or "RF64" form "WAVE",
// 8, 16, 24 bits or float) as a wave project. A mono or stereo file of plain
// PCM or float format is opened where it lies; a file of more channels, or
// one in the extensible format, is split into stereo pair projects in the
// audio temporary folder (SplitMultichannelWav) and the first pair is
// returned. Null, with the reason shown, when the file cannot be read.
ProjektInfo* OpenWaveFileAsProjekt(const std::string& path);

// A wave file opened for a quick look (the media preview): the project reads
// the file where it lies and is named "<title>.PRV", a name that is never
// saved. tryLoaded first takes a loaded wave project of the file. Other
// files need the import reader (throughReader), which this build does not
// have: null, as for a file that cannot be read.
ProjektInfo* LoadWaveProjectQuick(const char* path, bool tryLoaded, bool throughReader, ProjektInfo* parent);
// The project's file name and original name get the extension ".PRV".
void RenameToPreview(ProjektInfo* pi);

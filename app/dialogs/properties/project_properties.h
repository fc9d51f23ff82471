#pragma once
// A movie's properties as the project properties dialog edits them: what its
// pages show (name, folder, track count choice, autosave, fill-screen, the
// video format texts) and writing the edited values back: the name gets
// ".ZUZ" when it has none, the track count grows or shrinks to the choice,
// autosave sets or clears its three bits, and the video format changes only
// for valid numbers (a size above 0, a frame rate that parses, a ratio within
// 0.1 to 10). The movie is marked changed only when its record differs
// afterwards. User-interface thread.

#include <cstdint>
#include <string>

struct ProjektInfo;

// The track counts the radios offer, by choice 0..7.
inline constexpr int kPropertyTrackCounts[8] = {4, 8, 16, 32, 48, 64, 96, 99};
// pi_Flags: autosave on, and whether the program's autosave was active then.
inline constexpr uint32_t kProjectAutosave = 0x4000000;
inline constexpr uint32_t kProjectAutosaveActive = 0x8000000;
inline constexpr uint32_t kProjectAutosaveInactive = 0x10000000;
// pi_Flags2: new pictures are fitted to fill the screen.
inline constexpr uint32_t kProjectFillScreen = 0x100;
// The aspect ratios a movie may take.
inline constexpr double kMinMovieAspect = 0.1;
inline constexpr double kMaxMovieAspect = 10.0;

struct ProjectPropertyValues {
    std::string name;
    std::string folder;
    int trackChoice = -1;  // 0..7, -1 none
    bool presetsForNewMovies = false;
    bool autosave = false;
    bool fillScreen = false;
    std::string width;
    std::string height;
    std::string ratio;
    std::string frameRate;
};

// The tracks the count choice is about: those of no special mixer kind.
int32_t CountChoosableTracks(const ProjektInfo* pi);
// The radio of a count; -1 for any count that is not one of the eight.
int TrackChoiceOfCount(int32_t count);

// The values the pages start with.
ProjectPropertyValues ReadProjectProperties(const ProjektInfo* pi);
// Writes the values the user confirmed back to the movie. True when the
// movie's record changed (it is then marked changed).
bool ApplyProjectProperties(ProjektInfo* pi, const ProjectPropertyValues& values);

// The name as stored: ".ZUZ" appended when the file name has no extension.
std::string ProjectFileNameWithExtension(const std::string& name);

#pragma once
// The header, settings and master-section chunks of a virtual project file
// ("KTRV" form): writing them in their fixed order, and reading them back
// into a project. The writer puts the lists of a virtual project (physical
// files, tracks, ranges, markers, place holders, project_lists.h) between
// the header and "PROI"; the reader here passes them over: loading a whole
// project is project_file.h's.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/records/file_project_header.h"
#include "model/records/file_project_info.h"
#include "model/records/file_settings_chunks.h"
#include "model/records/opaque_chunk.h"
#include "model/records/surround_record.h"
#include "platform/riff/mmio_file.h"

struct ProjektInfo;

inline constexpr size_t kMasterEqualiserCount = 5;
inline constexpr uint32_t kSimpleEqualiserSize = 16;
inline constexpr uint32_t kParametricEqualiserSize = 60;
inline constexpr uint32_t kCompressorSize = 116;

// SaveVIPInFile's save flags.
inline constexpr uint32_t kSaveWithoutPhysicalFiles = 0x4;

// One MIDI sub-project of a virtual project: its "mprj" chunk (header,
// events, system-exclusive list) kept as read, checked for sizes on reading.
// The program has no MIDI editing, so the sub-project is carried through
// load and save unchanged; one marked excluded is left out of the file.
struct MidiSubProjectChunk {
    OpaqueChunk chunk;
    bool excluded = false;
    bool operator==(const MidiSubProjectChunk&) const = default;
};

// True when the bytes of an "mprj" chunk hold only children that fit their
// parents and an event count in "mphd" the chunk can hold ("mevt" chunks
// of 40 bytes each): a reader sizing an event array by it stays bounded.
bool IsSoundMidiSubProject(const std::vector<uint8_t>& mprj);

// What a project keeps for its file beside its record: the words and records
// the project record has no field for, and the chunks of parts that read and
// write them themselves (kept as bytes until those parts take them over).
struct ProjectFileSettings {
    // Preset number, option word, second flag word and disc template of the
    // header; the other header fields come from the project.
    FileProjectHeader header;
    // The view and setting words of "PROI"; the fields the project record
    // holds (tempo, rate, bar, flags ...) come from the project.
    FileProjectInfo info;
    std::array<std::optional<CarriedRecord>, kCarriedRecordSlots> carried;
    int32_t backupState = 0;
    // The master section: equalisers and compressor as the mixer holds them.
    std::array<std::array<uint8_t, kSimpleEqualiserSize>, kMasterEqualiserCount> simpleEq{};
    std::array<std::array<uint8_t, kParametricEqualiserSize>, kMasterEqualiserCount> parametricEq{};
    std::array<uint8_t, kCompressorSize> compressor{};
    std::optional<OpaqueChunk> pluginChain;   // "mdrx"
    std::optional<SurroundRecord> surround;   // "surr"
    std::vector<OpaqueChunk> masterEffects;   // the master "AUFX" chunk(s)
    std::vector<OpaqueChunk> thumbnail;       // "tmpd", "tmbi", "tmbd"
    std::string description;                  // "dcrt", UTF-8
    std::array<DvdAudioTrackSlot, kDvdAudioSlotCount> audioSlots;
    std::vector<MidiSubProjectChunk> midiProjects;  // "mpli", virtual projects only

    ProjectFileSettings();
    bool operator==(const ProjectFileSettings&) const = default;
};

// The project's file settings, made with the defaults on first use and
// released with the project.
ProjectFileSettings& GetProjectFileSettings(const ProjektInfo* pi);

// The project's header record: the defaults, then every field from the
// project (length, tracks, rate, frame rate, tempo, frame size, used tracks,
// names), the program kind 16, this program's version block and today's
// date from the project clock.
FileProjectHeader BuildFileProjectHeader(const ProjektInfo* pi);
// The project's "PROI" record, its save time from the project clock.
FileProjectInfo BuildFileProjectInfo(const ProjektInfo* pi);

// Writes the project's chunks into the open file at its position (inside a
// "KTRV" form or a movie file's list): "SVIP", for a virtual project its
// lists ("phys" unless kSaveWithoutPhysicalFiles, "mpli" with the MIDI
// sub-projects not marked excluded, "trks", "brcs", "crss",
// "phol"), "PROI", "ofnm" (wave
// projects), "mpri", "atcr", "baup", the master section (not for the project
// bin's own project), the thumbnail chunks, "dcrt", the eight "maud", then
// LIST "INFO" (when a text is set), "tuvo" and "dspm".
// 1 on success, 0 at the first failure (its text in *error).
int SaveVIPInFile(ProjektInfo* pi, const std::string& fileName, plat::MmioFile& file,
                  uint32_t saveFlags, std::string* error = nullptr);

// Writes a "KTRV" file holding SaveVIPInFile's chunks through the crash-safe
// writer: the old file stays until the new one is complete.
bool SaveVirtualProjectRiff(ProjektInfo* pi, const std::string& path, uint32_t saveFlags,
                            std::string* error = nullptr);

// Reads the header, settings and master chunks of a "KTRV" file into the
// project: header and "PROI" corrected as a reader does, the rest into the
// project's file settings. Chunks of the lists are passed over. Nothing of
// the project changes unless the whole read succeeds; a short read, an
// oversized "dcrt", a "maud" slot outside 0..7, an "mprj" whose sizes or
// event count run past its bytes, a file without "SVIP" or a
// settings chunk before it, and too many used tracks (load flag 0x200 skips
// that check) fail with their text in *error.
bool ReadVirtualProjectFile(ProjektInfo* pi, const std::string& path, uint32_t loadFlags,
                            std::string* error = nullptr);
// The same over the children of an open list (a "KTRV" form or a movie
// file's project list) the file is descended into.
bool ReadVirtualProjectChunks(ProjektInfo* pi, const std::string& path, plat::MmioFile& file, const MMCKINFO& parent,
                              uint32_t loadFlags, std::string* error = nullptr);
// The end of a whole load, once the objects are in: a movie whose file was
// saved in multicam mode opens with the mode off, left through the project
// host as the user's leaving leaves it (the target and what stands on the
// overview's tiles back to full frame, the borders off). The file keeps no
// source marks, so the host resets only what it can tell; without a host
// the objects stay as saved. The mode is off afterwards in any case.
void LeaveMulticamModeOfLoad(ProjektInfo* pi);

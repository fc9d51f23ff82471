#pragma once
// The lists of a virtual project file between its header and "PROI": the
// physical files ("phys", one "file" record per wave project the project
// uses), the tracks ("trks": one "trck" per track, then "mtrc" for the
// master track), the ranges ("brcs") and the markers ("crss").

#include <cstdint>
#include <string>
#include <vector>

#include "model/projects/object_file.h"
#include "platform/riff/mmio_file.h"

struct ProjektInfo;

inline constexpr size_t kFilePhysicalSize = 2296;
inline constexpr size_t kFileRangeSize = 292;
inline constexpr size_t kFileCursorSize = 128;
// A project never holds more tracks than this, whatever its file says.
inline constexpr int32_t kMaxProjectTracks = 99;

// One "file" record.
struct FilePhysical {
    std::string shortFolder;   // 130
    std::string shortName;     // 98
    std::string shortVolume;   // 30
    int16_t mediaKind = 1;
    std::string sourceFolder;  // folder of the media's source file, no trailing slash
    std::string sourceName;
    int16_t loaded = 0;        // in memory only
    double frameRate = -1.0;
    double bpmAdaptRealtime = 0.0;
    double pitch = 0.0;
    double bpmMultipleToVip = 0.0;
    double bpmInitial = 0.0;
    double bpm = 0.0;
    uint32_t flags = 0;        // 1: parent video path follows; 2: second flag word has 0x80
    std::string parentVideo;
    std::string folder;
    std::string fileName;
    std::string volume;

    bool operator==(const FilePhysical&) const = default;
};

// Copies the long names into empty short fields where they fit.
void MirrorFilePhysicalNames(FilePhysical& record);
// Empty long names take the short ones.
void RestoreFilePhysicalNames(FilePhysical& record);
// The tempos as a loaded media project takes them: invalid tempos become 0;
// without a valid real-time tempo the multiple is 0 too (no adaption, as a
// freshly opened media project has it), with one a multiple of 0 becomes 1.
// The writer stores them so too, so a second save writes what the first did.
// A pitch that is not a number is 0 and any other is held to -12..12
// semitones; a frame rate that is not a finite number is "none" (-1).
void NormaliseFilePhysicalTempo(FilePhysical& record);
std::vector<uint8_t> EncodeFilePhysical(const FilePhysical& record);
FilePhysical DecodeFilePhysical(const uint8_t* data, size_t size);

// The wave projects the virtual project uses (objects of its tracks, master
// track and place-holder list), in the order of the program's list. With
// `objects`, the objects of each track and master track met on the way, for
// the writer (ObjectWriteIndex::SetTrackObjects).
PhysicalProjectTable CollectUsedSources(ProjektInfo* vip, std::vector<TrackObjectList>* objects = nullptr);
// The record that describes the wave project.
FilePhysical MakeFilePhysical(const ProjektInfo* media);

// Writers: 1 on success, 0 at the first failure (text in *error).
int WritePhysicalList(const PhysicalProjectTable& sources, const std::string& fileName, plat::MmioFile& file,
                      std::string* error = nullptr);
int WriteTrackList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file,
                   const ObjectWriteIndex& index, std::string* error = nullptr);
int WriteRangeList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file,
                   std::string* error = nullptr);
int WriteCursorList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file,
                    std::string* error = nullptr);

// Readers of the lists the file is descended into; false on a short read or
// damaged child (the load then fails).
bool ReadPhysicalList(plat::MmioFile& file, const MMCKINFO& list, std::vector<FilePhysical>& records);
bool ReadRangeList(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& list);
bool ReadCursorList(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& list);
// Reads "trck" lists into the project's tracks in order (lists beyond the
// track count are passed over) and "mtrc" into the master track.
bool ReadTrackList(ProjektInfo* vip, const std::string& fileName, plat::MmioFile& file, const MMCKINFO& list,
                   const ObjectLoadContext& context, uint32_t loadFlags);

#pragma once
// Movie project files (".MVP"): several arrangements in one file. A "KTRV"
// form holds "MVPH", then LIST "MVPL" with one LIST "VIPL" per movie, "BINL"
// per project bin project and "MENL" per disc menu project (each holding
// what SaveVIPInFile writes), LIST "SDIP" with the disc project's data
// (disc/disc_project_list.h), LIST "BDIL" with the bin's folder entries kept
// as bytes, and "DTIO" (the disc template choice).

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/file_project_header.h"
#include "model/records/opaque_chunk.h"

struct ProjektInfo;

inline constexpr uint32_t kMovieListsMovies = 0x1;  // "VIPL"
inline constexpr uint32_t kMovieListsMenus = 0x2;   // "MENL"
inline constexpr size_t kDiscTemplateInfoSize = 144;

// What a movie file holds besides its projects.
struct MovieFileContents {
    std::vector<ProjektInfo*> movies;
    std::vector<ProjektInfo*> binProjects;
    std::vector<ProjektInfo*> menus;
    uint32_t discFlags2 = 0;            // "MVPH" second word
    int32_t templateChoice[2] = {-1, -1};
    std::string templateName;           // at most 127 bytes
    int32_t templateValue = 0;
    std::vector<OpaqueChunk> binFolders;  // "BDIR" chunks, written back unchanged
    uint32_t discInfoOption = 0;          // handed to the disc project when it writes "DPIN"
};

// Writes the movie file through the crash-safe writer (the old file stays
// until the new one is complete). False with the text in *error.
bool SaveMovieProjectFile(const MovieFileContents& contents, const std::string& path, uint32_t saveFlags = 0,
                          std::string* error = nullptr);

// One project of a movie file: its header and its number among the lists
// the selection takes (from 0, in file order).
struct VipInformation {
    FileProjectHeader header;
    int32_t id = 0;
};
// The headers of the selected lists; empty for a missing or damaged file.
std::vector<VipInformation> ReadVipInformationList(const std::string& path, uint32_t selection);
// The bin's folder entries and the template choice of the file, and its
// disc data handed to the disc project (load flag kLoadSkipDiscData passes
// "MVPH" and "SDIP" over). False, with the text in *error, when it is not a
// movie file or is damaged.
bool ReadMovieFileSettings(const std::string& path, MovieFileContents& out, uint32_t loadFlags = 0,
                           std::string* error = nullptr);

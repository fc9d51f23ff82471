#pragma once
// LIST "SDIP" of a movie file: the disc project's authoring information
// ("DPIN") and its texts ("DPLS", "DPES", "DPSH"), whose contents belong to
// the disc maker (disc_project_services.h). The list is written only when
// there is a disc project; a read checks every size against the list and
// the file, and the caller hands the data over once the whole file is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/projects/disc/disc_project_services.h"
#include "platform/riff/mmio_file.h"

// Load flag: "MVPH" and "SDIP" of a movie file are passed over.
inline constexpr uint32_t kLoadSkipDiscData = 0x10000;
// No chunk of the list is larger; a larger one is refused unread.
inline constexpr int64_t kMaxDiscChunkBytes = 16 << 20;

// Writes the list at the file's position when there is a disc project:
// with `withMovies` (the file holds shown movies) "DPIN" and then the texts
// the disc project gives, in the order "DPLS", "DPES", "DPSH"; without
// movies the list is empty. Nothing is written without a disc project.
// False on a failed write or when the disc project gives nothing to write
// (text in *error).
bool WriteDiscProjectList(plat::MmioFile& file, bool withMovies, uint32_t infoOption, const std::string& path,
                          std::string* error = nullptr);

// What a movie file's list holds, read and checked but not yet handed over.
struct DiscFileData {
    bool present = false;                       // the file has the list
    std::optional<std::vector<uint8_t>> info;  // "DPIN"
    DiscTexts texts;
};

// Reads the list the file is descended into: each chunk is read whole. A
// chunk running past the list or the file, or one over kMaxDiscChunkBytes,
// fails the read. Nothing is handed to the disc project here, so a file
// damaged anywhere leaves it as it was.
bool ReadDiscProjectList(plat::MmioFile& file, const MMCKINFO& list, const std::string& path, DiscFileData& out,
                         std::string* error = nullptr);

// Hands what the whole file's read gave to the disc project: "DPIN", then the
// texts. Information it cannot take fails unless it can make its information
// anew. Without a disc project, or without the list in the file, nothing is
// handed over (logged).
bool HandDiscDataOver(const DiscFileData& data, const std::string& path, std::string* error = nullptr);

#pragma once
// LIST "SDIP" of a movie file: the disc project's authoring information
// ("DPIN") and its texts ("DPLS", "DPES", "DPSH"), whose contents belong to
// the disc maker (disc_project_services.h). The list is written only when
// there is a disc project; a read checks every size against the list and
// the file before anything is handed over.

#include <cstddef>
#include <cstdint>
#include <string>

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

// Reads the list the file is descended into. Each text is read whole, and
// "DPIN" goes to the disc project as it comes; after the list the texts are
// handed to the disc project. A chunk running past the list or the file, or
// a text over kMaxDiscChunkBytes, fails the read; a "DPIN" the disc project
// cannot take fails it unless the disc project can make its information
// anew. Without a disc project the list is checked the same way and then
// left unused (logged).
bool ReadDiscProjectList(plat::MmioFile& file, const MMCKINFO& list, const std::string& path,
                         std::string* error = nullptr);

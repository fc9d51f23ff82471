#pragma once
// The program's one Exif walker: finds the APP1 "Exif" block of a JPEG file
// and reads the tags the picture code uses from its TIFF directories.

#include <cstdint>
#include <span>

#include "platform/image/picture.h"

namespace vidcraft::image {

struct ExifInfo {
  bool found = false;            // an APP1 Exif block with a TIFF header
  int orientation = 0;           // tag 274; 0 when absent
  uint64_t thumbnail_offset = 0; // from the start of the file; 0 when there is none
  uint64_t thumbnail_length = 0;
};

// Examines up to 20 marker segments; more than six padding bytes before a
// marker end the search. Directories are followed to a depth of 5 (first, Exif
// 34665, interoperability 40965 and the next-directory links); entries and
// directories that run past the block are skipped. Never reads outside `jpeg`.
ExifInfo ReadExif(std::span<const uint8_t> jpeg);

// The value of an Exif number format (1 to 12) as a double; 0 for unknown
// formats and for fractions with a zero denominator.
double ExifNumber(const uint8_t* value, int format, bool big_endian);
// Bytes per component of a number format; 0 for unknown formats.
int ExifFormatSize(int format);

}  // namespace vidcraft::image

#pragma once
// Picture files by content: which kind a file is, and packed 24-bit bitmaps
// written back as BMP or JPEG files. Decoding goes through platform/image
// only (libjpeg-turbo, libpng, libtiff, giflib and its BMP reader).

#include <cstdint>
#include <string>

#include "engine/video/frames/video_frame.h"
#include "model/thumbnails/thumbnails_dib.h"

struct PlayListEntry;

namespace vidcraft::video {

enum class PictureFormat : int {
    None = 0,     // not a picture (or a kind without a reader here)
    Bmp = 1,      // Windows or OS/2 bitmap (40- or 12-byte header)
    Jpeg = 2,     // a JPEG whose frame header gives a size
    Library = 3,  // PNG, TIFF or GIF through their libraries
};

// The format of the file's content. The extensions ".qzc" and ".qzc2" are
// never pictures; a JPEG is not taken from a file named ".psd", ".tif" or
// ".tiff". A BMP header of another size than 40 or 12 is not a BMP (traced).
PictureFormat DetectPictureFormat(const std::string& path);
bool IsPictureFile(const std::string& path);

// True for a JPEG picture smaller than maxSize bytes (-1: any size). A JPEG
// the content test would not take by its name (".tif", ".psd") still counts
// unless libraryOnly asks for the JPEG reader's own answer alone.
bool IsJpegPictureFile(const std::string& path, int64_t maxSize, bool libraryOnly);
// IsJpegPictureFile on the object's media file: its project's folder and
// file name, both set; false for an object without them.
bool IsObjectJpegPicture(const PlayListEntry* ple, int64_t maxSize, bool libraryOnly);

// The picture as a frame owning its bitmaps (memory type 17), with one
// reference; null when it cannot be read. Opening failures stay quiet; the
// load flags come back as LoadPictureAsDIB leaves them, LOADPIC_QUIET_OPEN
// as the caller gave it. A header-only answer makes no frame.
IQZVideoFrame* LoadPictureAsVideoFrame(const std::string& path, uint32_t* flags);

// Writes "BM", the 40-byte header and as many pixel bytes as its image size
// field says, no palette (16-, 24- and 32-bit bitmaps). 0, or E_FAIL
// (0x80004005) for a missing argument, a header this code cannot size or a
// file that cannot be written.
int32_t SaveDIBAsBMPFile(const std::string& path, const BitmapInfoHeader* header, const uint8_t* pixels);
// Writes a 24-bit bottom-up bitmap as JPEG: the given quality when above 0,
// else the scanner's JPEG quality setting when above 0, else 75. False for a
// missing argument, another depth or a failed write (traced).
bool SaveDIBAsJPEGFile(const std::string& path, const BitmapInfoHeader* header, const uint8_t* pixels,
                       int quality);

// The file name's extension from its last dot, in lower case ("" when none).
std::string LowerExtension(const std::string& path);

// The scanner settings' JPEG quality (kept with the program settings once
// those carry it); 0 means "not set".
void SetScannerJpegQuality(int quality);
int ScannerJpegQuality();

}  // namespace vidcraft::video

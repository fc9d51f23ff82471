#pragma once
// Any supported picture, by content: the entry point of the picture file code.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/jpeg.h"
#include "platform/image/picture.h"

namespace vidcraft::image {

// Decodes the first picture of a BMP, JPEG, PNG, TIFF or GIF file in memory.
// Not a picture: Status::Unsupported.
Status DecodePicture(std::span<const uint8_t> bytes, const LoadOptions& options, Picture& out);

// Reads and decodes a file; Status::CannotOpen when it cannot be read.
Status LoadPictureFile(const std::string& path, const LoadOptions& options, Picture& out);

// Writes the bytes to a new or truncated file; every byte or Status::WriteFailed.
Status WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

Status SaveBmpFile(const std::string& path, const Picture& picture);
Status SavePngFile(const std::string& path, const Picture& picture);
Status SaveTiffFile(const std::string& path, const Picture& picture);
Status SaveGifFile(const std::string& path, const Picture& picture);  // see EncodeGifPicture
Status SaveJpegFile(const std::string& path, const Picture& picture, const JpegSaveOptions& options);

}  // namespace vidcraft::image

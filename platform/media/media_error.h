#pragma once
// Result of every media call: a code a caller can branch on and a text for
// the user (with FFmpeg's own reason appended where it gave one).

#include <string>

namespace plat::media {

enum class MediaErrc {
    Ok = 0,
    FileNotFound,     // no such file, or not a regular file
    CannotRead,       // the file exists but could not be opened or read
    NotMedia,         // no demuxer recognises the file (or it is empty)
    Damaged,          // the container or stream data is broken or truncated
    NoStream,         // the file has no stream of the kind asked for
    NoDecoder,        // the installed FFmpeg has no decoder for the stream
    NoProgress,       // the decoder took many packets without giving a frame
    OutOfRange,       // a frame or sample number past the end
    PoolExhausted,    // every frame of the pool is still held by the caller
    InvalidArgument,
    NotAvailable,     // the function is not provided on this system
    NoEncoder,        // the installed FFmpeg has no such encoder
    CannotWrite,      // the output file cannot be created or written
    DiskFull,         // the disk, the user's quota or the largest file size is reached
    FileExists,       // a file of the name is there and was not to be replaced
};

struct MediaError {
    MediaErrc code = MediaErrc::Ok;
    std::string text;

    explicit operator bool() const { return code != MediaErrc::Ok; }
    static MediaError None() { return {}; }
};

// "file not found", "not a media file", ... : one fixed phrase per code.
const char* MediaErrcName(MediaErrc code);

// An error with the fixed phrase, the file name and a detail (may be empty).
MediaError MakeMediaError(MediaErrc code, const std::string& path, const std::string& detail = {});

}  // namespace plat::media

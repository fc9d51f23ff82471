/*
 * Turns an error code into its fixed phrase and joins phrase, file name and detail into the text
 * for the user.
 */
#include "platform/media/media_error.h"

namespace plat::media {

const char* MediaErrcName(MediaErrc code) {
    // Without a default label, a compiler that checks enum switches can point out a code that has
    // no phrase.
    switch (code) {
        case MediaErrc::Ok: return "no error";
        case MediaErrc::FileNotFound: return "file not found";
        case MediaErrc::CannotRead: return "file cannot be read";
        case MediaErrc::NotMedia: return "not a media file";
        case MediaErrc::Damaged: return "damaged media file";
        case MediaErrc::NoStream: return "no such stream";
        case MediaErrc::NoDecoder: return "no decoder for the stream";
        case MediaErrc::NoProgress: return "decoder makes no progress";
        case MediaErrc::OutOfRange: return "position past the end";
        case MediaErrc::PoolExhausted: return "all frames are in use";
        case MediaErrc::InvalidArgument: return "invalid argument";
        case MediaErrc::NotAvailable: return "not available";
        case MediaErrc::NoEncoder: return "no encoder for the format";
        case MediaErrc::CannotWrite: return "file cannot be written";
        case MediaErrc::DiskFull: return "not enough space on the disk";
        case MediaErrc::FileExists: return "a file of that name exists";
    }
    return "unknown media error";
}

MediaError MakeMediaError(MediaErrc code, const std::string& path, const std::string& detail) {
    // Empty parts drop their punctuation too: NoStream with "a.mov" and "no video stream" gives
    // "no such stream: a.mov (no video stream)".
    std::string text = MediaErrcName(code);
    if (!path.empty()) text += ": " + path;
    if (!detail.empty()) text += " (" + detail + ")";
    // The code alone decides whether this tests as an error; Ok stays false despite its text.
    return {code, std::move(text)};
}

}  // namespace plat::media

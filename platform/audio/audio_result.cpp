/*
 * Turns a result code into a fixed English sentence through one switch; a code needs its own case
 * here to get a specific text.
 */
#include "platform/audio/audio_result.h"

namespace plat::audio {

std::string ResultText(MMRESULT r) {
    switch (r) {
        case kOk: return "No error.";
        case kError: return "Unspecified error.";
        case kBadDeviceId: return "The device identifier is out of range.";
        case kNotEnabled: return "The driver failed to enable.";
        case kAllocated: return "The device is already in use.";
        case kInvalidHandle: return "The device handle is invalid.";
        case kNoDriver: return "No sound device is present, or it was removed.";
        case kNoMemory: return "Unable to allocate or lock memory.";
        case kNotSupported: return "The function is not supported.";
        case kInvalidParam: return "An invalid parameter was passed.";
        case kBadFormat: return "The device does not support this wave format.";
        case kStillPlaying: return "The buffer is still playing.";
        case kUnprepared: return "The buffer has not been prepared.";
        // The number is kept in the text, so a code without a case, such as 12, gives "Unknown
        // audio error 12."
        default: return "Unknown audio error " + std::to_string(r) + ".";
    }
}

}  // namespace plat::audio

/*
 * Judges a path by its extension alone and never opens the file. WMA is tested apart from the
 * list, because its answer hangs on whether a decoder is present. CanDecodeAudioFile only puts a
 * message in front of the quiet check, so both give the same answer for the same path.
 */
#include "engine/video/readers/audio/audio_file_checks.h"

#include <strings.h>

#include <cstring>

#include "core/messages/message_box.h"
#include "platform/media/media_probe.h"

namespace {

constexpr long kMissingWmaDecoderMessage = 1728;

// The extension without its dot; empty when the name has none.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/a.b/song" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot + 1);
}

// Whole items only: "P3" is not "MP3", and an empty extension matches nothing.
bool ListedExtension(const std::string& ext) {
    if (ext.empty()) return false;
    const char* item = kDecodableAudioExtensions;
    for (;;) {
        const char* end = std::strchr(item, '|');
        const size_t length = end != nullptr ? static_cast<size_t>(end - item) : std::strlen(item);
        // The lengths must agree first, or "MP" would pass as the start of "MP3".
        if (length == ext.size() && strncasecmp(item, ext.c_str(), length) == 0) return true;
        if (end == nullptr) return false;
        item = end + 1;
    }
}

bool IsWma(const std::string& ext) { return strcasecmp(ext.c_str(), "WMA") == 0; }
bool HasWmaDecoder() { return plat::media::HasDecoder("wmav2"); }

}  // namespace

bool IsDecodableAudioFile(const std::string& path) {
    const std::string ext = ExtensionOf(path);
    // The list contains WMA too, so this test has to come before it; otherwise a missing decoder
    // would go unnoticed.
    if (IsWma(ext)) return HasWmaDecoder();
    return ListedExtension(ext);
}

bool CanDecodeAudioFile(const std::string& path) {
    const std::string ext = ExtensionOf(path);
    if (IsWma(ext) && !HasWmaDecoder()) {
        ShowMessageID(kMissingWmaDecoderMessage, 0);
        return false;
    }
    return IsDecodableAudioFile(path);
}

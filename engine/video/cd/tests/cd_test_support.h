/*
 * Gives a CD test a known starting state and puts the changed global state back afterwards.
 * CdEnvironment does its work in constructor and destructor, so a test declares it first and
 * everything declared later ends before the restoring begins. WaveData stands alone and walks the
 * chunks of a finished wave file.
 */
#pragma once
// What the CD import tests share: a disc image as the drive, the program's
// configuration folder in a temporary place, recorded message boxes,
// scripted requesters, fresh settings, and a reader of wave files' data.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services_memory.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/cd/cd_track_list.h"
#include "model/records/program_settings.h"
#include "platform/cd/tests/cd_image_fixture.h"
#include "platform/base/tests/file_bytes.h"

namespace cd_test {

class CdEnvironment {
public:
    CdEnvironment() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vidcraft-cdcfg-XXXXXX";
        const char* made = mkdtemp(pattern);
        config_ = made != nullptr ? made : "/tmp";
        // The old value is copied because setenv may invalidate the returned pointer. The flag
        // keeps an unset variable apart from an empty one.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            oldConfig_ = old;
            hadConfig_ = true;
        }
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        InMemoryAppServices().Reset();
        ProgramSettingsAccess()->CDImportDriveIndex = 0;
        ProgramOptionFlags = 0;
        SetRequesterUi(&requester);
    }
    ~CdEnvironment() {
        // The global pointer refers to a member, so it is cleared before the members go.
        SetRequesterUi(nullptr);
        InMemoryAppServices().Reset();
        ProgramSettingsAccess()->CDImportDriveIndex = 0;
        ProgramOptionFlags = 0;
        if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        // With an error code remove_all reports failure without throwing, which would end the
        // program in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(config_, ec);
    }
    CdEnvironment(const CdEnvironment&) = delete;
    CdEnvironment& operator=(const CdEnvironment&) = delete;

    const std::string& ConfigFolder() const { return config_; }
    bool Shown(const std::string& text) const {
        for (const auto& box : boxes.ui.shown)
            if (box.text == text) return true;
        return false;
    }

    message_box_test::ScopedMessageBoxRecorder boxes;
    HeadlessRequesterUi requester;

private:
    std::string config_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

// The bytes of a wave file's "data" chunk ("" when there is none).
inline std::string WaveData(const std::string& path) {
    std::string bytes = test_files::ReadFileBytes(path);
    // Chunks begin after the 12 bytes of the RIFF header, each with a four-byte name and a
    // four-byte size.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        // Sizes are stored low byte first. The cast to uint8_t keeps bytes from 0x80 up from being
        // extended as negative numbers.
        const uint32_t size = static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8 |
                              static_cast<uint8_t>(bytes[at + 6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 7])) << 24;
        if (bytes.compare(at, 4, "data") == 0) return bytes.substr(at + 8, size);
        // Chunks start at even offsets: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

}  // namespace cd_test

// Scanners and cameras as the program's TWAIN-shaped source connection asks
// for them, over SANE (libsane, loaded at run time): loading the source
// manager, listing and opening sources, and a native transfer of one frame
// as a packed 24-bit bitmap. Without libsane nothing loads and the program
// says "Unable to load Twain Driver.".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::devices {

inline constexpr const char* kTwainLoadFailedText = "Unable to load Twain Driver.";

class SaneTwain {
public:
    SaneTwain() = default;
    ~SaneTwain();
    SaneTwain(const SaneTwain&) = delete;
    SaneTwain& operator=(const SaneTwain&) = delete;

    // Loads libsane and starts it; true at once when loaded already.
    bool InitTwain();
    void ReleaseTwain();
    bool IsTwainLoaded() const { return library_ != nullptr; }

    // The names of the sources SANE finds (devices such as "test:0").
    std::vector<std::string> Sources();
    // Opens the source of the name (empty: the first one found).
    bool OpenSource(const std::string& name);
    void CloseSource();
    bool IsSourceOpen() const { return device_ != nullptr; }

    // One frame from the open source as a packed bitmap: the 40-byte header
    // and 24-bit bottom-up rows padded to 4 bytes (grey and 16-bit frames
    // converted). False when the source fails or its frame cannot be taken;
    // LastResult() then holds SANE's status.
    bool NativeTransfer(std::vector<uint8_t>& dib);
    int LastResult() const { return lastResult_; }

    // For tests: the library file loaded in place of "libsane.so.1".
    static void SetLibraryNameForTests(const char* name);

    // Once per process, before the first source is started: lets the C
    // library load what a thread's end through pthread_exit needs, so that a
    // backend's reader cancelled on its way out holds no loader lock.
    static void LoadThreadUnwinder();

private:
    struct Api;
    void* library_ = nullptr;
    Api* api_ = nullptr;
    void* device_ = nullptr;
    int lastResult_ = 0;
};

}  // namespace plat::devices

#pragma once
// The main frame's scanner: a source connection over SANE (bind, default and
// chosen source, acquire) that posts every picture it takes to its owner
// window as kMsgScannedPicture with the packed bitmap in wParam (the bitmap
// stays the scanner's until the next acquire or the scanner's end), and what
// the owner does with a picture that arrived: made 24-bit, saved as BMP or
// JPEG under the scan settings' name in the scan folder, and inserted into
// the project as an object. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/devices/sane_twain.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;

// A picture arrived: wParam the packed bitmap, lParam unused.
inline constexpr UINT kMsgScannedPicture = 0x410;

// The answers of Acquire.
inline constexpr int kAcquireFailed = 0;
inline constexpr int kAcquireRetry = 1;
inline constexpr int kAcquireNothing = 2;
inline constexpr int kAcquirePictures = 3;

class CTwain {
public:
    // Loads the scanner library for the owner window; true at once when
    // bound already, false (nothing loaded) without libsane.
    bool Bind(HWND owner);
    bool IsLoaded() const { return sane_.IsTwainLoaded(); }
    // The first source the system finds becomes the source; false without one.
    bool LookUpDefaultSource();
    // The sources to choose from (empty when nothing is loaded).
    std::vector<std::string> Sources();
    // The source of the name (one of Sources) becomes the source.
    bool SelectSource(const std::string& name);
    bool KnowsSource() const { return !source_.empty(); }
    const std::string& Source() const { return source_; }
    // Takes `count` pictures (-1: what one scan gives, one frame) from the
    // source, each posted to the owner. kAcquirePictures when pictures were
    // taken; kAcquireNothing when the source gave none; kAcquireFailed when
    // nothing is loaded or the source does not open.
    int Acquire(int count);
    // SANE works synchronously: no window message is the scanner's.
    bool FilterMessage(const MSG*) const { return false; }
    // The size of a picture this scanner posted and still holds; 0 for any
    // other address.
    size_t PictureBytes(const void* picture) const;
    void Release();

private:
    plat::devices::SaneTwain sane_;
    HWND owner_ = nullptr;
    bool bound_ = false;
    std::string source_;
    std::list<std::vector<uint8_t>> pictures_;
};

// Binds the scanner before the source choice; without the scanner library
// the message "Unable to load Twain Driver." is shown and false returned, so
// that scanning stays disabled (no source is known).
bool BindScannerOrSay(CTwain& twain, HWND owner);

// Where and how an arrived picture is saved: the scan folder, the base name,
// kScanFormatBmp or kScanFormatJpeg, the automatic numbering.
struct ScanSaveSettings {
    std::string folder;
    std::string name;
    int format = 1;
    bool autoName = false;
};

enum class ScanStoreResult {
    kSaved,
    kNotConvertible,  // compressed, or no 24-bit picture could be made: message 4269 shown
    kNotSaved,        // no free name, or the file could not be written
};

// Makes the packed bitmap (`bytes` long) 24-bit and saves it; `savedPath`
// receives the file. A compressed or unconvertible picture shows message
// 4269 and writes nothing.
ScanStoreResult StoreScannedPicture(const uint8_t* packed, size_t bytes, const ScanSaveSettings& settings,
                                    std::string& savedPath);
// Inserts the saved picture into the project on track 0 at the automatic
// place; `alternateFlags` takes the second set of insert flags. The new object, or null.
PlayListEntry* InsertScannedPicture(ProjektInfo* pi, const std::string& path, bool alternateFlags);

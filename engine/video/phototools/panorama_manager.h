#pragma once
// The wrapper of the outside panorama library "panokit": looked for only in
// the program's module folders (absent: logged once, and creating a
// panorama fails), fed with the pictures exported as BMP files into a
// private temporary folder, and its result rows collected into a picture
// written as JPEG.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/phototools/panorama_library.h"

struct PlayListEntry;
struct IQZVideoFrame;

namespace plat {
class Module;
}

// The folders the panorama library is looked for in (default: the program's
// folder and its "Plugins" folder); tests set their own.
void SetPanoramaModuleFolders(std::vector<std::string> folders);
std::vector<std::string> GetPanoramaModuleFolders();
// The root of the private temporary folder (default: the user's cache
// folder + "/vidcraft"); tests set their own. Empty restores the default.
void SetPanoramaCacheRoot(std::string root);
// An object's picture at its media size in RGB24 (one reference), or null.
// Default: the picture object's loaded frame. Empty restores the default.
using PanoramaPictureSource = std::function<IQZVideoFrame*(PlayListEntry* object)>;
void SetPanoramaPictureSource(PanoramaPictureSource source);
IQZVideoFrame* GetPanoramaPicture(PlayListEntry* object);

// The mark of the objects a panorama was made from (in ple_Flags).
inline constexpr uint32_t kPlePanoramaMark = 0x10000;

// Text identifiers the library's texts are handed under.
inline constexpr int32_t kPanoTextIds[] = {6000, 6001, 6004, 6007, 6011, 6012, 6013, 6014};

class CPanoramaManager {
public:
    CPanoramaManager();
    ~CPanoramaManager();
    CPanoramaManager(const CPanoramaManager&) = delete;
    CPanoramaManager& operator=(const CPanoramaManager&) = delete;

    bool IsUsable() const { return usable_; }
    // "<cache root>/PanTool", made private (0700) on first use; "" when it
    // cannot be made safely (a link or someone else's folder stands there).
    std::string GetTempFolder();
    // Deletes the files in the temporary folder; links are removed, never followed.
    void ClearTempFolder();
    // Writes the object's picture as a BMP into the temporary folder.
    bool ExportObjectPicture(PlayListEntry* object, std::string* path);
    // Joins the objects (at most six) into `destination` (JPEG, quality 85).
    bool CreatePanorama(const std::vector<PlayListEntry*>& objects, const std::string& destination);

    // Progress as the library reports it (the status bar's part).
    int32_t LastProgressStep() const { return lastStep_; }
    const std::string& ProgressText() const { return progressText_; }
    // Rows the library asked for, in order (for the tests of the row order).
    const std::vector<int32_t>& RequestedRows() const { return requestedRows_; }

private:
    static void OnProgressStep(int32_t step, int32_t count);
    static void OnProgressEnd();
    static void OnNothing();
    static void OnProgressText(const char* text);
    static const char* OnGetTempFolder();
    static uint8_t* OnRow(int32_t row);
    void StorePendingRow();

    std::unique_ptr<plat::Module> library_;
    PanoInterface record_{};
    bool usable_ = false;
    std::string tempFolder_;
    std::string progressText_;
    bool progressOpen_ = false;
    int32_t lastStep_ = -1;
    std::vector<uint8_t> result_;  // 24-bit bottom-up rows
    int32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> rowBuffer_;
    int32_t pendingRow_ = -1;
    std::vector<int32_t> requestedRows_;
};

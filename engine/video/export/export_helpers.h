#pragma once
// The free functions around an export: the program-wide count of running
// exports, the range question, numbered file names for split or repeated
// output (and claiming one without replacing a file that appeared meanwhile),
// field interleaving, frame buffer sizes, free-space checks, opening the
// finished file in a player, the location kind of a path and the small value
// forwarders the export configuration uses.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;

namespace video_export {

// True raises the count (the first export stops a running DV live output and
// flushes the frame caches); false lowers a positive count (the last one
// restarts the live output it stopped). The play unit's export flag follows.
void SetExportRunning(bool running);
bool IsExportRunning();
int32_t ExportRunningCount();

// The range an export of the project takes: the markers' range or the whole
// content, asking the user when the markers hold only a part (unless
// `doNotAsk`). Nothing written with a null argument.
void AskExportRange(ProjektInfo* project, int64_t* start, int64_t* length, bool doNotAsk);

// The next free numbered name for `path` ("movie.avi" → "movie_001.avi",
// "movie_007.avi" → "movie_008.avi"), tried up to number 1000; with
// `deleteExisting` an existing file that can be deleted counts as free.
// E_POINTER for null, E_FAIL when no number is free (the last try is kept).
HRESULT MakeNumberedFileName(std::string* path, bool deleteExisting);
// Moves the finished file `written` to `*target` without ever replacing a
// file: when a file of that name appeared meanwhile, the next free number is
// taken, and `*target` tells where the file went. E_FAIL when no name was
// free or the move failed (`written` stays).
HRESULT ClaimNumberedFileName(const std::string& written, std::string* target);

// Copies the even rows (or with `secondField` the odd rows) of `source` into
// `destination`, height / 2 rows of the bitmap's row size.
void CombineFields(const BITMAPINFOHEADER* header, uint8_t* destination, const uint8_t* source, bool secondField);

// Bytes of a frame buffer: RGB24 (0), YV12 and YUY2; 0 for another subtype
// or a size that is not positive.
inline constexpr uint32_t kSubtypeRgb24 = 0;
inline constexpr uint32_t kSubtypeYv12 = 0x32315659;
inline constexpr uint32_t kSubtypeYuy2 = 0x32595559;
int64_t GetFrameBufferSize(uint32_t subtype, int32_t width, int32_t height, bool rowAlign);

// Windows Media rights-management errors.
bool IsWmDrmError(HRESULT hr);
bool IsAiffFileName(const char* path);
// False for the kinds whose output is not a file (0x20000, 0x100000).
bool ExportKindIsFile(uint32_t formatCode);

// How a finished file is opened: the program and its arguments, started
// without a shell. Tests install a fake that records the call.
using ExportFileOpener = std::function<bool(const std::vector<std::string>& argv)>;
void SetExportFileOpener(ExportFileOpener opener);  // empty: posix_spawnp
// The player command that replaces the lookup (empty: none).
void SetExternalPlayerOverride(const std::string& command);
// Opens the file: in the external player when one is known and the file is
// neither ".mov" nor ".qzv" (unless `skipPlayer`), else, with `shellOpen`,
// with the desktop's opener (xdg-open). E_INVALIDARG for null, E_FAIL when
// nothing opened it.
HRESULT OpenExportedFile(const char* path, bool skipPlayer, bool shellOpen);
inline HRESULT OpenExportedFileDefault(const char* path) { return OpenExportedFile(path, false, true); }
// For tests: forget the looked-up player and the logged absences.
void ResetExportFileOpening();

// Whether the volume of `path` has room for `bytesNeeded` (a negative need
// counts as 20 MiB): S_OK or 0x80040007. E_POINTER for null, E_INVALIDARG
// for an empty path or folder. `countdown` (frames until the next check):
// free / 20 MiB × 20 / 3, at most 600, above 60 MiB free, else 20.
HRESULT CheckOutputDiskSpace(const char* path, int32_t* countdown, int64_t bytesNeeded);
// The largest file the path's volume takes; 0 for null or empty.
int64_t GetMaxFileSizeOfPath(const char* path);

// Location kinds: "fs::" 1, "db::" 2, "oa::" 3, "cl::" 4, "vb::" 5, "vi::" 6,
// 0 without a prefix at the very start.
int StripFileSystemPrefix(const char* path);

// "%02d:%02d:%02d" of the milliseconds.
std::string FormatMillisecondsHMS(int64_t milliseconds);

// The export configuration's value functions.
bool IsNearlySameValue(double a, double b);
bool IsInvalidVideoSizeAligned4(int32_t width, int32_t height);
std::string FormatExportAspectRatio(double ratio);
std::string FormatConfigAspectRatio(double ratio);
bool IsInvalidConfigAspectRatio(double ratio);
int32_t ClampInt(int32_t value, int32_t low, int32_t high);

}  // namespace video_export

#pragma once
// The checks the export configuration, the disc maker and the capture run
// against an exporter before an export (aspect ratio, AC-3 audio, disc
// space), the aspect-ratio questions of the export helper, and the folder
// and file functions of the export.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/export/video_export.h"

struct ProjektInfo;

namespace video_export {

// 0 when the export fits the project (or was adapted to it), 1 when the
// project's format differs and was not adapted or the exporter's format is
// unusable, else an error code (E_FAIL without project or exporter).
HRESULT CheckAspectRatio(ProjektInfo* project, IQZVideoExport* exporter, bool adapt);
// The export info, and for an MPEG exporter its AC-3 parameter: the last
// call's result.
HRESULT CheckAudioAc3(IQZVideoExport* exporter, uint32_t exporterFlags);
// Whether the volume of `path` takes the export at the exporter's bit rate
// (an unknown rate counts as 20 MiB): 0 or 0x80040007; E_FAIL without
// project, exporter or path.
HRESULT CheckAvailableDiscSpace(ProjektInfo* project, IQZVideoExport* exporter, const char* path, bool range);

namespace CExportHelper {
// The exporter's answer to "is this aspect ratio accepted".
HRESULT SupportAspectRatio(IQZVideoExport* exporter, double aspectRatio);
// 1 when the exporter does not accept the project's aspect ratio, 0 when it
// does, else the failure.
HRESULT HasFixedAspectRatio(IQZVideoExport* exporter);
}  // namespace CExportHelper

// Asks whether to go on although videos (their names in `videoNames`; none:
// the project's sound) are not ready for surround sound, with Cancel and
// Ignore and a "don't show again" box: true (stop) unless Ignore was chosen.
bool ShowSurroundNotReadyWarning(const std::vector<std::string>& videoNames);
// For an exporter that records bottom field first, offers to correct it to
// top field first ("Correct" sets it through the exporter's settings and
// answers that result; E_FAIL without a settings face). 0 for Ignore or
// another field order; the export info's failure as it came.
HRESULT CheckCaptureInterlaceAndShowWarning(IQZVideoExport* exporter);

bool PathExists(const char* path);
bool DeleteExportFile(const char* path);
// A folder that exists; a trailing separator is ignored. "X:" names no drive
// here and is no folder.
bool IsExistingFolder(const char* path);
// Makes every missing level; true when the folder exists at the end.
bool CreateExportFolder(const char* path);

}  // namespace video_export

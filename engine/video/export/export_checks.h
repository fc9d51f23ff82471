#pragma once
// The checks the export configuration, the disc maker and the capture run
// against an exporter before an export (aspect ratio, AC-3 audio, disc
// space), the aspect-ratio questions of the export helper, and the folder
// and file functions of the export.

#include <cstdint>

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

bool PathExists(const char* path);
bool DeleteExportFile(const char* path);
// A folder that exists; a trailing separator is ignored. "X:" names no drive
// here and is no folder.
bool IsExistingFolder(const char* path);
// Makes every missing level; true when the folder exists at the end.
bool CreateExportFolder(const char* path);

}  // namespace video_export

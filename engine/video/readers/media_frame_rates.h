#pragma once
// The frame rates of media and of the arrangement: a media project's rate
// from its reader's stream information (kept in the project, pi_FrameRate;
// render threads read and write it without a lock, so every access is
// atomic), the arrangement's highest, and which clips follow that rate
// because they belong to effect plug-ins.

#include <cstdint>
#include <string>

#include "engine/video/readers/import_module_interfaces.h"

struct ProjektInfo;

// The material flags of a media project's media (0x10 video, 0x2000 picture, 0x10000 title).
uint32_t MediaProjectMaterial(ProjektInfo* media);
// The stream information of a video media's reader; false for other media,
// without a reader or when the reader does not answer.
bool ReadMediaStreamInfo(ProjektInfo* media, StreamInfo* info);
// The stream information of a reader's stream face; false without one or
// when it does not answer.
bool QueryStreamInfo(IUnknown* reader, StreamInfo* info);
// The stored rate when not 0 (any stored value of a project that is not
// media), else read and stored; 0 when unknown (nothing stored).
double GetFrameRate(ProjektInfo* project);
double ReadMediaFrameRate(ProjektInfo* media);

// The highest frame rate of an arrangement: the loading project's when one
// is being loaded; 29.97 or 25 (by the user's country) without a project or
// for a wave project; else the largest of the project's own rate and every
// object reader's (twice for readers of media type 8).
double GetHighestVideoFrameRate(ProjektInfo* project);

// 1 when a folder named "Plugins" among the path's folders holds video
// effect descriptions ("*.vfx", extension in any case; links are not
// followed), else 0.
int HasVfxFilesInPluginsFolder(const char* path);
// A clip that belongs to effect plug-ins: under the content folder (names
// compared exactly), or in a "Plugins" folder with effect descriptions.
// Such clips take the arrangement's frame rate.
bool IsPlugInClip(const std::string& path, const std::string& contentFolder);
// The same with the program's content folder.
bool IsPlugInClip(const std::string& path);

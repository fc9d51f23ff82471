#pragma once
// Whether smart rendering applies to a project for an exporter, as the disc
// maker and the export configuration ask before they export: whether any
// piece of the movie is copied, and whether its Dolby Digital sound should
// be copied too. The export engine's whole-movie MPEG copy itself is a step
// of CExportEngine (export_mpeg_smart_copy.cpp).

#include "engine/video/export/video_export.h"
#include "platform/base/hresult.h"

struct ProjektInfo;

// The question asked when a copied movie's Dolby Digital sound would be
// encoded again, and its remembered answer's key.
inline constexpr long kStringAc3WouldBeEncoded = 7340;
inline constexpr long kStringCopyMode = 7339;
inline constexpr long kStringHelpButton = 2728;
inline constexpr long kStringContinue = 1633;
inline constexpr const char* kAc3CopyQuestionKey = "TEXT_DONT_SHOW_AGAIN_ADAPT_VK4SR_FOR_AC3_SOURCE";

// `project` against `exporter`: *smartRenderOn 1 when smart rendering is
// on, *copyMode 1 when the user chose to keep the sound as it is. Smart
// rendering off (or an exporter without the setting) answers 0 with both 0.
// Without a project, or for all projects, the disc's project list is asked,
// which is not available in this build (E_NOTIMPL, logged).
HRESULT CheckProjectSmartRenderMode(ProjektInfo* project, IQZVideoExport* exporter, int* smartRenderOn, int* copyMode,
                                    bool allProjects);

// One project: *hasCopySegments 1 when any piece of it is copied,
// *wholeCopyWithSound 1 when the whole of it is copied with sound that can
// be copied (and no surround mixing changes it).
HRESULT CheckProjectSmartRenderModeForOne(ProjektInfo* project, IQZVideoExport* exporter, int* hasCopySegments,
                                          int* wholeCopyWithSound, bool allProjects);

#pragma once
// One picture per arrangement for the project bin, the project loader and
// the project dialogs: a picture file chosen by the user, the arrangement's
// frame at a chosen position, or by default its first frame that is not
// black (searched from the first visual object's start in steps of 1, 2,
// 4 ... seconds, for at most 60 seconds). The made picture is kept with the
// arrangement until it is to be made again.
//
// The arrangement's own thumbnail records live here, keyed by arrangement,
// until the project record carries one; the record and its picture go with
// the arrangement (ArrangementThumbnailListener).

#include <cstdint>
#include <string>

#include "engine/video/geometry/object_geometry.h"

#include "core/events/program_listener.h"

struct IQZVideoFrame;
struct ProjektInfo;

// VipThumbnail::kind
inline constexpr int32_t kVipThumbnailAutomatic = 0;
inline constexpr int32_t kVipThumbnailPictureFile = 1;
inline constexpr int32_t kVipThumbnailPosition = 2;
// VipThumbnail::flags
inline constexpr uint32_t kVipThumbnailRemake = 0x1;
// pi_VideoFlags: the automatic thumbnail is to be made again.
inline constexpr uint32_t kVipThumbnailStale = 0x80000;
// pi_VideoFlags: a moved picture file is also looked for in the core's further folder.
inline constexpr uint32_t kVipThumbnailSearchFurther = 0x100000;
// The automatic search gives up this long after the first object's start.
inline constexpr int64_t kVipThumbnailSearchMs = 60000;

struct VipThumbnail {
    IQZVideoFrame* frame = nullptr;  // one reference held
    int32_t kind = kVipThumbnailAutomatic;
    std::string path;                // picture file (kind 1)
    int32_t position = 0;            // arrangement position in samples (kind 2)
    uint32_t flags = 0;
};

// The arrangement's own record (made on first use); null for null.
VipThumbnail* GetVipThumbnailRecord(ProjektInfo* arrangement);
// Releases the arrangement's picture and forgets its record.
void ReleaseVipThumbnail(ProjektInfo* arrangement);
void ReleaseAllVipThumbnails();

// 60 x 45 for the project bin's internal project, else the settings
// "Project"/"ProjectThumbnailX" and "ProjectThumbnailY" (128 each by default).
FrameSize GetVipThumbnailSize(ProjektInfo* arrangement);
// A picture file that does not exist is looked for in the arrangement's
// folder (and the further folder when asked); found, the record's path is
// corrected, else the record becomes automatic.
void CheckThumbnailPictureFile(ProjektInfo* arrangement, VipThumbnail* record);
// The arrangement's thumbnail with one reference for the caller, or null; made
// again when the record has none or asks for it. The record defaults to the
// arrangement's own; the made picture is always kept in the arrangement's own.
IQZVideoFrame* GetThumbnailFromVIP(ProjektInfo* arrangement, VipThumbnail* record = nullptr);

// Releases an arrangement's record when the arrangement is removed; added
// to the program's project listeners at start-up.
IProjectListener& ArrangementThumbnailListener();

// The folder tried after the arrangement's own for moved picture files
// (kept by the core services); empty when none.
void SetThumbnailFurtherFolder(const std::string& folder);

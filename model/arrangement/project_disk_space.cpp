/*
 * Compares the bytes a new project's channel files need with the free space of the target volume.
 * CheckDiskSpaceForProjekt first settles the folder and asks for its free space, then gets the
 * need from DiskBytesForProjekt, and puts a question to the user only when the space falls short.
 * Nothing is reserved, so the result describes the moment of the call.
 */
#include "model/arrangement/project_disk_space.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/fs/volume.h"

namespace {

constexpr long kStringDiskSpaceShort = 1611;
constexpr long kStringPathNotFound = 1778;
constexpr long kStringContinue = 1633;
constexpr int32_t kIconStyleExclamation = 0x30;
constexpr int64_t kMegaByte = 1048576;

// The volume's mount point names the "drive" in the question.
std::string DriveOf(const std::string& folder) {
    plat::VolumeInfo info;
    return plat::GetVolumeInfo(folder, info) && !info.mountPoint.empty() ? info.mountPoint : folder;
}

}  // namespace

int64_t DiskBytesForProjekt(const ProjektParams& params) {
    if (params.pp_TrackCount <= 0 || params.sp_Size <= 0) return 0;
    const int64_t channels = (params.sp_Flags & SI_FLAG_STEREO) != 0 ? 2 : 1;
    // Bits are rounded up to whole bytes and kept within 1 to 4: 12 and 16 bits take 2 bytes, 24
    // bits take 3. Two stereo tracks of 48000 frames at 16 bits thus need 2 x 48000 x 2 x 2 =
    // 384000 bytes.
    const int64_t bytes = std::clamp((params.sp_Bits + 7) / 8, 1, 4);
    // Tracks x frames fits in 64 bits; a figure beyond that fits on no disk.
    int64_t total = int64_t{params.pp_TrackCount} * params.sp_Size;
    if (__builtin_mul_overflow(total, channels * bytes, &total)) return INT64_MAX;
    return total;
}

bool CheckDiskSpaceForProjekt(void* /*window*/, const ProjektParams* params, int /*a*/, int /*b*/) {
    if (params == nullptr) return false;
    const std::string folder =
        params->pp_DirName != nullptr && params->pp_DirName[0] != '\0' ? params->pp_DirName : ".";
    plat::FreeSpace space;
    if (!FreeSpaceSource().GetFreeSpace(folder, space)) {
        const std::string text =
            FormatRuntimeArgs("%s: %s !", folder, LoadMessageText(kStringPathNotFound));
        ShowMessage(text.c_str());
        return false;
    }
    // The unsigned figure is capped before the cast, since a larger one would turn negative and
    // look like a full disk.
    const int64_t free = static_cast<int64_t>(std::min<uint64_t>(space.availableToUser, INT64_MAX));
    const std::string drive = DriveOf(folder);
    TraceLine("Diskfree %s: %lld MBytes\n", drive.c_str(), static_cast<long long>(free / kMegaByte));
    const int64_t needed = DiskBytesForProjekt(*params);
    if (free >= needed) return true;
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringDiskSpaceShort).c_str(), drive,
                                               FormatThousands64(free), FormatThousands64(needed));
    // Only the first button, answer 1, lets the creation go on.
    return AskTwoButtonsSecondDefault(text.c_str(), kStringContinue, kStringCancel, kIconStyleExclamation) == 1;
}

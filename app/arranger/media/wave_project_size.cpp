/*
 * Works out how many bytes a wave project needs and decides whether the file system of its folder
 * has room for them. A size comes either from an open project or from the parameters of one not
 * yet made, and both paths end in the same arithmetic unless the samples live in an external media
 * file. The room check resolves the folder to an existing ancestor, asks that for free space, and
 * puts a question to the user when the margin is not met. A true answer therefore means enough
 * room or the user's consent.
 */
#include "app/arranger/media/wave_project_size.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/fs/file_info.h"
#include "platform/fs/volume.h"

namespace {

constexpr long kStringDiskSpaceShort = 1611;
constexpr long kStringContinue = 1633;
constexpr long kStringCancelButton = 1583;
constexpr long kStringPathNotFound = 1778;
constexpr int32_t kExclamationStyle = 0x30;
constexpr int64_t kWaveHeaderBytes = 36;
constexpr int64_t kChannelHeaderBytes = 40;

// Zero marks a width outside 1 to 32 bits and makes the whole estimate 0; 24 bits take 4 bytes,
// not 3.
int64_t BytesPerSampleOf(int32_t bits) {
    if (bits <= 0 || bits > 32) return 0;
    return bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
}

// Saturates instead of wrapping: no file of that size fits anywhere.
int64_t Times(int64_t a, int64_t b) {
    int64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? INT64_MAX : out;
}
int64_t Plus(int64_t a, int64_t b) {
    int64_t out = 0;
    return __builtin_add_overflow(a, b, &out) ? INT64_MAX : out;
}

}  // namespace

// For 16 bits, 2 channels, 44100 frames, an existing disk project: 176400 data bytes, plus 176400
// / 128 = 1378, plus 36, gives 177814.
int64_t WaveFileSizeEstimate(int32_t bits, int32_t channels, int64_t frames, uint32_t createFlags, bool existing) {
    const int64_t b = BytesPerSampleOf(bits);
    if (b == 0 || channels <= 0 || frames <= 0) return 0;
    int64_t s = Times(Times(b, channels), frames);
    if ((createFlags & SI_FLAG_STEREO) != 0) s = Times(s, 2);
    // Leaves before any header is added: 2048 data bytes give 16 + 256 = 272.
    if ((createFlags & SI_FLAG_EXTERNAL_READER) != 0) return Plus(s / 128, s / 8);
    // Must precede the headers, since the 1/128 share is taken from sample data alone.
    if ((createFlags & SI_FLAG_DISK) != 0) s = Plus(s, s / 128);
    if (existing) s = Plus(s, kWaveHeaderBytes);
    if ((createFlags & SI_FLAG_DISK) != 0 && (createFlags & SI_FLAG_WAVFILE) != 0)
        s = Plus(s, Times(channels, kChannelHeaderBytes));
    return s;
}

int64_t EstimateWaveProjectFileSize(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // A media file's real size replaces the arithmetic, with negative sizes counted as 0. Without
    // a file name, the flag is masked out below so the project is sized by its samples.
    if ((pi->pi_CreateFlags & SI_FLAG_EXTERNAL_READER) != 0 && first != nullptr) {
        const std::string media = SampleDataFileName(first);
        if (!media.empty()) return std::max<int64_t>(0, plat::FileSizeOf(media));
    }
    const int32_t channels = pi->pi_SampleInfoCount;
    const int32_t bits = first != nullptr ? first->si_Bits : 16;
    const uint32_t flags = pi->pi_CreateFlags & ~SI_FLAG_EXTERNAL_READER;
    // Feeds the trace lines only; the returned size also honours the per-channel header flag.
    const int64_t data = WaveFileSizeEstimate(bits, channels, pi->pi_Size, flags & ~SI_FLAG_WAVFILE, true);
    const int64_t all = WaveFileSizeEstimate(bits, channels, pi->pi_Size, flags, true);
    TraceLine("ProjectSize %lld\n", static_cast<long long>(data));
    TraceLine("WaveHeader %ld\n", static_cast<long>(kChannelHeaderBytes));
    TraceLine("Complete Size1 %lld\n", static_cast<long long>(Plus(data, Times(channels, kChannelHeaderBytes))));
    return all;
}

int64_t EstimateNewWaveProjectFileSize(const ProjektParams& params) {
    return WaveFileSizeEstimate(params.sp_Bits, params.pp_TrackCount, params.sp_Size, params.sp_Flags, false);
}

std::string NearestExistingFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    // Normalising first removes ".." parts, so each parent step below really climbs one folder.
    path = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) return {};
    for (;;) {
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        if (std::filesystem::exists(status)) {
            // A plain file in the way ends the search: for "plain.txt/sub" the climb stops at
            // "plain.txt" and the result is empty.
            if (!std::filesystem::is_directory(status)) return {};
            std::string found = path.string();
            while (found.size() > 1 && found.back() == '/') found.pop_back();
            return found;
        }
        std::filesystem::path parent = path.parent_path();
        // The root is its own parent, which would otherwise loop forever.
        if (parent == path || parent.empty()) return {};
        path = parent;
    }
}

bool CheckRoomForBytes(const std::string& folder, int64_t bytes) {
    const std::string shown = folder.empty() ? std::string(".") : folder;
    const std::string existing = NearestExistingFolder(folder);
    plat::FreeSpace space;
    if (existing.empty() || !FreeSpaceSource().GetFreeSpace(existing, space)) {
        ShowMessage(FormatRuntimeArgs("%s: %s !", shown, LoadMessageText(kStringPathNotFound)).c_str());
        return false;
    }
    // Clamped before the cast, so a huge unsigned value cannot turn negative and look like a full
    // disk.
    const int64_t free = static_cast<int64_t>(std::min<uint64_t>(space.availableToUser, INT64_MAX));
    TraceLine("Diskfree %s: %lld MBytes\n", existing.c_str(), static_cast<long long>(free / 1048576));
    TraceLine("ProjektSize f\xC3\xBCr %s %lld\n", shown.c_str(), static_cast<long long>(bytes));
    // With a margin of 1000, 177814 bytes pass at 178814 free and ask at 178813.
    if (free >= Plus(std::max<int64_t>(0, bytes), kDiskSpaceMargin)) return true;
    // Only the question names the file system: by its mount point.
    plat::VolumeInfo volume;
    const std::string drive =
        plat::GetVolumeInfo(existing, volume) && !volume.mountPoint.empty() ? volume.mountPoint : existing;
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringDiskSpaceShort).c_str(), drive,
                                               FormatThousands64(free), FormatThousands64(bytes));
    // Button 1 is Continue; any other answer refuses.
    return AskTwoButtonsSecondDefault(text.c_str(), kStringContinue, kStringCancelButton, kExclamationStyle) == 1;
}

// The parameters supply the folder even when an open project supplies the size, so null is refused
// in both cases.
bool CheckDiskSpaceForProject(ProjektInfo* existing, const ProjektParams* params) {
    if (params == nullptr) return false;
    const int64_t bytes = existing != nullptr ? EstimateWaveProjectFileSize(existing)
                                              : EstimateNewWaveProjectFileSize(*params);
    return CheckRoomForBytes(params->pp_DirName != nullptr ? params->pp_DirName : "", bytes);
}

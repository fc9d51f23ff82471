// The stereo wave projects that a multichannel wave file is split into.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_disk_space.h"
#include "model/arrangement/project_info.h"
#include "model/media/wave_split.h"
#include "platform/text/nocase.h"

namespace {

constexpr long kStringAlreadyOpen = 1495;
constexpr uint32_t kPairFlagsMono = 0x62;    // disk, wave file, one channel
constexpr uint32_t kPairFlagsStereo = 0xA2;  // disk, wave file, two channels

std::string FolderWithSlash(const char* folder) {
    std::string text = ToForwardSlashes(folder != nullptr ? folder : "");
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

// The same file: equal names without regard to case (as the program always
// compared them), or one file reached under two names.
bool IsSameFile(const std::string& a, const std::string& b) {
    if (plat::EqualsNoCase(a, b)) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string PairFileName(const std::string& folder, const std::string& base, int32_t pair, int32_t pairCount,
                         const std::string& source) {
    char number[16] = "";
    if (pairCount > 1) std::snprintf(number, sizeof number, "_%02d", static_cast<int>(pair + 1));
    std::string name = base + number + ".WAV";
    // Never write over the file being read.
    if (IsSameFile(folder + name, source)) name = base + number + "_import.WAV";
    return name;
}

void DeletePairProjects(ProjektInfo** projects, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (projects[i] != nullptr) DeleteProjekt(projects[i]);
        projects[i] = nullptr;
    }
}

}  // namespace

bool CreateChannelPairProjects(int32_t pairCount, const char* folder, const char* source, ProjektInfo** projects,
                               const char* baseName, int64_t frames, std::vector<uint8_t>* buffers, int32_t bits,
                               int32_t rate, int32_t formatBits, int kind) {
    if (pairCount <= 0 || projects == nullptr || buffers == nullptr || source == nullptr || baseName == nullptr)
        return false;
    for (int32_t i = 0; i < pairCount; ++i) projects[i] = nullptr;
    // A pair project holds frames x 2 values in 32 bits.
    if (frames < 0 || frames > INT32_MAX / 2) {
        TraceLevel(4, "CreateChannelPairProjects: %lld frames are too many for %s\n", static_cast<long long>(frames),
                   source);
        return false;
    }
    const std::string dir = FolderWithSlash(folder);
    const std::string sourcePath = ToForwardSlashes(source);
    std::vector<std::string> names;
    for (int32_t i = 0; i < pairCount; ++i) {
        names.push_back(PairFileName(dir, baseName, i, pairCount, sourcePath));
        const std::string path = dir + names.back();
        if (path.size() >= static_cast<size_t>(kProjektPathSize)) {
            TraceLevel(4, "CreateChannelPairProjects: path too long: %s\n", path.c_str());
            return false;
        }
    }
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = 1;
    p.pp_DirName = dir.c_str();
    p.sp_Size = static_cast<int32_t>(frames);
    p.sp_Bits = bits;
    p.pp_Rate = rate;
    p.sp_Flags = kind == kChannelPairKindMono ? kPairFlagsMono : kPairFlagsStereo;
    p.pp_Tempo = 120.0;
    p.pp_Ticks = 384;
    // A target that is loaded, or that the user does not want overwritten,
    // stops the split before any file is touched.
    for (const std::string& name : names) {
        p.pp_FileName = name.c_str();
        if (FindWaveProjektByParams(&p) != nullptr) {
            const std::string text = FormatRuntimeArgs(LoadMessageText(kStringAlreadyOpen).c_str(), dir + name);
            ShowMessage(text.c_str());
            return false;
        }
    }
    for (const std::string& name : names) {
        if (CheckWriteTarget((dir + name).c_str())) return false;
    }
    for (int32_t i = 0; i < pairCount; ++i) {
        p.pp_FileName = names[static_cast<size_t>(i)].c_str();
        if (i == 0) {
            // The space for all pairs, in the file's own format.
            ProjektParams all = p;
            all.pp_TrackCount = pairCount;
            all.sp_Bits = formatBits;
            if (!CheckDiskSpaceForProjekt(nullptr, &all, 1, 1)) return false;
        }
        projects[i] = CreateProjekt(&p, CPO_KEEP_DRAW_MODE_OPTION);
        if (projects[i] == nullptr) {
            DeletePairProjects(projects, i);
            return false;
        }
        buffers[i].assign(kChannelPairBufferBytes, 0);
    }
    return true;
}

// Importing a wave file into block memory.

#include "model/media/wave_import_memory.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/media/wave_split_layout.h"
#include "model/projects/wave/overview_building.h"

namespace {

// Copies the samples of a mono or stereo integer wave file into the memory blocks of a new
// project. The file's layout is read and checked before anything is created, so a refused format
// leaves nothing to undo. One forward pass over the sample data then fills the project's blocks in
// list order, with ConvertInto changing each block from file form to memory form. The overview
// data comes last because it is computed from the filled blocks.
constexpr long kCannotBeRead = 2027;  // "The file format of\n%s\ncannot be read!"
constexpr int32_t kIntegerFormat = 1;

// Taking the field as an array reference keeps its full size for sizeof; longer text is cut and
// the field still ends in a null.
void StorePath(char (&field)[kProjektPathSize], const std::string& text) {
    std::snprintf(field, sizeof field, "%s", text.c_str());
}

// `count` values of `fileBytes` bytes each into the block's memory layout.
void ConvertInto(uint8_t* memory, const uint8_t* file, int64_t count, int32_t fileBytes) {
    // Unsigned 8-bit silence is 128 and must become 0: file bytes 0, 128 and 255 turn into -128, 0
    // and 127.
    if (fileBytes == 1) {
        for (int64_t i = 0; i < count; ++i) memory[i] = static_cast<uint8_t>(file[i] - 128);
    } else if (fileBytes == 2) {
        std::memcpy(memory, file, static_cast<size_t>(count) * 2);
    } else {
        auto* out = reinterpret_cast<float*>(memory);
        for (int64_t i = 0; i < count; ++i) {
            // The three bytes go into the top of a 32-bit word so that the shift back by 8 extends
            // the sign: FF FF FF becomes 0xFFFFFF00 and then -1, and 00 00 80 becomes -8388608. A
            // float holds every 24-bit integer exactly.
            const uint8_t* b = file + 3 * i;
            const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 8 | static_cast<uint32_t>(b[1]) << 16 |
                                                   static_cast<uint32_t>(b[2]) << 24) >> 8;
            out[i] = static_cast<float>(v);
        }
    }
}

}  // namespace

ProjektInfo* ImportWaveIntoMemory(const std::string& path, const std::string& folder) {
    WaveFileLayout layout;
    if (!ReadWaveFileLayoutOf(path.c_str(), layout)) return nullptr;
    const int32_t fileBytes = layout.bits / 8;
    // The limit on frames times channels keeps the later cast to the 32-bit sp_Size lossless; a
    // stereo file may have at most 1073741823 frames.
    const bool readable = layout.plainTag == kIntegerFormat && (layout.bits == 8 || layout.bits == 16 || layout.bits == 24) &&
                          (layout.channels == 1 || layout.channels == 2) && layout.frames * layout.channels <= INT32_MAX;
    if (!readable) {
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kCannotBeRead).c_str(), path).c_str());
        return nullptr;
    }
    const PathParts parts = SplitPathParts(path);
    const std::string name = parts.title + ".RAP";
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = 1;
    p.pp_FileName = name.c_str();
    p.pp_DirName = folder.c_str();
    p.sp_Size = static_cast<int32_t>(layout.frames);
    p.sp_Bits = layout.bits;
    p.pp_Rate = layout.rate;
    p.sp_Flags = SI_FLAG_RAM | (layout.channels == 2 ? SI_FLAG_STEREO : 0u);
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    std::ifstream in(path, std::ios::binary);
    in.seekg(layout.dataOffset);
    std::vector<uint8_t> buffer;
    SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) {
        // Block sizes count memory bytes, which differ from file bytes for 24-bit data: at 4
        // memory bytes per value, a block of 65536 bytes takes 16384 values, or 49152 bytes of the
        // file.
        const int64_t values = be->be_ByteCount / si->si_MemBytesPerSample;
        buffer.resize(static_cast<size_t>(values * fileBytes));
        // A failed open or seek also ends here, because the stream then refuses the read.
        if (be->be_Memory == nullptr || !in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()))) {
            TraceLevel(4, "ImportWaveIntoMemory: %s is shorter than its data chunk says\n", path.c_str());
            DeleteProjekt(pi);
            return nullptr;
        }
        ConvertInto(be->be_Memory, buffer.data(), values, fileBytes);
    }
    StorePath(pi->pi_SourceFileName, path);
    StorePath(pi->pi_OriginalFileNameForHDP, path);
    BuildSubSampleDataForProjekt(pi, 0, pi->pi_Size);
    return pi;
}

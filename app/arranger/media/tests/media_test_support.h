#pragma once
// Small readers the media tests share: a channel's 16-bit values through
// its sample pointer, and a file's bytes.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace media_test {

inline std::vector<int16_t> ChannelValues(SampleInfo* si) {
    std::vector<int16_t> out;
    VPointer* vp = si != nullptr ? CreateVPointer(si, 0, VP_READ, 2) : nullptr;
    for (int64_t i = 0; vp != nullptr && i < si->si_Size; ++i)
        out.push_back(static_cast<int16_t>(ReadSampleAsShort(vp)));
    FreeVPointer(vp);
    return out;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace media_test

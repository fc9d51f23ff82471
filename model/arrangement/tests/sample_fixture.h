#pragma once
// Samples made by tests from their values: in RAM blocks, or on a raw
// channel data file in a temporary folder paged in through the page cache,
// with hand-built overview samples when asked. The fixture owns the sample
// root and the project and frees everything it made.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace sample_fixture {

class SampleFixture {
public:
    SampleFixture() {
        owned_ = GetSampleBase() == nullptr && CreateSampleBase();
        pi_ = std::make_unique<ProjektInfo>();
        ListInit(&pi_->pi_SampleInfoList, &pi_->pi_SampleInfoCount);
        ListInit(&pi_->pi_CursorList, &pi_->pi_CursorCount);
    }
    ~SampleFixture() {
        for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) DeleteSample(pi_.get(), *it);
        if (owned_) ReleaseSampleBase();
    }
    SampleFixture(const SampleFixture&) = delete;
    SampleFixture& operator=(const SampleFixture&) = delete;

    ProjektInfo* Project() { return pi_.get(); }
    std::string Path(const std::string& name) const { return folder_.File(name); }

    // A RAM sample of the values (interleaved when stereo); bits 8, 16 or 32 (floats).
    SampleInfo* Ram(int32_t bits, const std::vector<float>& values, bool stereo = false) {
        SampleParams p = Params(values.size(), bits, SI_FLAG_RAM | (stereo ? SI_FLAG_STEREO : 0u), stereo);
        SampleInfo* si = CreateSample(pi_.get(), &p, "", 0);
        if (si == nullptr) return nullptr;
        samples_.push_back(si);
        Fill(si, values);
        return si;
    }
    // A disk sample over a raw data file holding the values as `bits`-bit
    // little-endian integers (8 or 16).
    SampleInfo* Disk(int32_t bits, const std::vector<float>& values, const std::string& name, bool stereo = false) {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (float v : values) {
            const int32_t i = static_cast<int32_t>(v);
            const char bytes[2] = {static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF)};
            out.write(bytes, bits == 8 ? 1 : 2);
        }
        out.close();
        SampleParams p = Params(values.size(), bits, SI_FLAG_DISK | SI_FLAG_EXISTING | (stereo ? SI_FLAG_STEREO : 0u),
                                stereo);
        SampleInfo* si = CreateSample(pi_.get(), &p, path.c_str(), 1);
        if (si != nullptr) samples_.push_back(si);
        return si;
    }
    // A RAM overview of `of` (one level deeper) holding the values.
    SampleInfo* AttachOverview(SampleInfo* of, const std::vector<float>& values) {
        const bool stereo = (of->si_Flags & SI_FLAG_STEREO) != 0;
        SampleInfo* ov = Ram(of->si_MemBytesPerSample == 4 ? 32 : of->si_MemBytesPerSample * 8, values, stereo);
        if (ov == nullptr) return nullptr;
        ov->si_OverviewLevel = of->si_OverviewLevel + 1;
        of->si_Overview = ov;
        return ov;
    }

    static void Fill(SampleInfo* si, const std::vector<float>& values) {
        if (values.empty()) return;
        VPointer* vp = CreateVPointer(si, 0, VP_WRITE, si->si_MemBytesPerSample);
        ASSERT_NE(vp, nullptr);
        for (float v : values) WriteSampleFromFloat(vp, v);
        FreeVPointer(vp);
    }

private:
    static SampleParams Params(size_t values, int32_t bits, uint32_t flags, bool stereo) {
        SampleParams p;
        p.Init();
        p.sp_Size = static_cast<int32_t>(stereo ? values / 2 : values);
        p.sp_Bits = bits;
        p.sp_Flags = flags;
        return p;
    }

    bool owned_ = false;
    std::unique_ptr<ProjektInfo> pi_;
    std::vector<SampleInfo*> samples_;
    logger_test::TempFolder folder_;
};

}  // namespace sample_fixture

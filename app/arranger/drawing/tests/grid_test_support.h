#pragma once
// A movie of one track at 48000 samples, 25 frames a second and 120 beats a
// minute for the grid and ruler tests, with its START and END markers set
// where a test wants them.

#include <gtest/gtest.h>

#include <utility>

#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace grid_test {

inline constexpr int32_t kRate = 48000;

class GridProjectFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Grid");
        p.pp_Rate = kRate;
        p.pp_TrackCount = 1;
        pi_ = CreateProjekt(&p, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Periods = kRate;
        pi_->pi_FrameRate = 25.0;
        pi_->pi_BPM = 120.0;
    }
    // The markers are moved in place: no range rule of the cursor entries applies.
    void SetRange(int32_t start, int32_t end) {
        for (auto [kind, at] : {std::pair{MARKER_START, start}, std::pair{MARKER_END, end}}) {
            MarkerListEntry* m = FindCursorEntry(pi_, kind, nullptr);
            if (m == nullptr)
                m = SetCursorEntry(pi_, kind == MARKER_START ? "Start" : "End", kind, at, 0);
            ASSERT_NE(m, nullptr);
            m->mle_StartSample = at;
        }
    }

    ProjektInfo* pi_ = nullptr;
};

}  // namespace grid_test

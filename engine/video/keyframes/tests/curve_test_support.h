#pragma once
// Shared by the key-frame curve tests: an object of 300 samples on a track of
// the test project, with a rubber pointer on one of its curves and helpers to
// lay points straight into the curve store.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/video/keyframes/rubber_pointer.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace curve_test {

inline constexpr int32_t kEffect = 30;
inline constexpr int32_t kMediaStart = 500;
inline constexpr int32_t kLength = 300;

class CurveFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        object_ = AddObject(1000, 1000 + kLength, kMediaStart);
        ASSERT_NE(object_, nullptr);
        pointer_.Attach(object_, kEffect);
    }

    // Points at relative positions (sample-exact on 300 samples) and values.
    void Lay(std::initializer_list<std::pair<double, double>> keys) {
        vidcraft::video::keyframes::RubberPairs pairs;
        for (const auto& [x, v] : keys) pairs.push_back({x, v});
        pointer_.SetKeys(pairs);
        pointer_.Attach(object_, kEffect);
    }
    vidcraft::video::keyframes::RubberPairs Keys() {
        vidcraft::video::keyframes::RubberPairs out;
        pointer_.GetKeys(out);
        return out;
    }
    double ValueAt(double r) {
        pointer_.SetPosition(r);
        return pointer_.GetValue();
    }
    const ObjectCurve* Curve() { return ORFXFindCurve(object_, kEffect); }

    PlayListEntry* object_ = nullptr;
    vidcraft::video::keyframes::CRubberPointerOnPLE pointer_;
};

}  // namespace curve_test

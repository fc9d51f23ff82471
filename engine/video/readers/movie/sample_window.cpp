/*
 * Keeps the time span of the last picture on a grid of whole frame durations and judges wanted
 * times against it. Reset fixes the base that Advance adds to later picture times, so it must
 * follow each seek. ReadBudget turns the place found by Locate into a read count or a seek.
 */
#include "engine/video/readers/movie/sample_window.h"

#include <cmath>
#include <limits>

int64_t SampleWindow::Quantise(int64_t t) const {
    if (frameDuration_ <= 0) return t;
    int64_t q = t / frameDuration_;
    // Division truncates towards zero: with a duration of 400000, -1 gives 0 and is lowered to
    // -400000.
    if (t < 0 && q * frameDuration_ != t) --q;  // rounded down, also before the base
    return q * frameDuration_;
}

void SampleWindow::Reset(int64_t time) {
    const int64_t t = frameDuration_ > 0 ? Quantise(time) : 0;
    previousStart_ = -1;
    start_ = base_ = t;
    end_ = t + frameDuration_;
}

bool SampleWindow::Advance(int64_t sampleStart, int64_t sampleEnd) {
    const int64_t heldPrevious = previousStart_;
    previousStart_ = start_;
    start_ = base_ + Quantise(sampleStart);
    end_ = base_ + Quantise(sampleEnd);
    // Both times can round to the same frame; the window is then widened to one frame duration.
    if (end_ == start_) end_ = start_ + frameDuration_;
    return start_ != heldPrevious;
}

SampleWindow::Place SampleWindow::Locate(int64_t target, int64_t* aheadBy) const {
    if (aheadBy != nullptr) *aheadBy = 0;
    // With a zero frame duration Reset leaves an empty window; leaving here also keeps the
    // division below from dividing by zero.
    if (end_ == start_) return Place::Behind;
    if (target >= start_ && target < end_) return Place::Inside;
    if (target < start_) return target > previousStart_ ? Place::JustBehind : Place::Behind;
    const int64_t width = end_ - start_;
    if (target < end_ + width) return Place::Next;
    if (aheadBy != nullptr) *aheadBy = (target - end_) / width;
    return Place::Ahead;
}

std::optional<int64_t> SampleWindow::ReadBudget(int64_t target, bool unlimited) const {
    int64_t k = 0;
    switch (Locate(target, &k)) {
        case Place::Inside: return 0;
        case Place::Behind:
        case Place::JustBehind: return std::nullopt;
        case Place::Next: return unlimited ? std::numeric_limits<int64_t>::max() : 2;
        case Place::Ahead:
            // The limit holds for unlimited reads too. Window 4000000 to 4400000, target 6400000:
            // k is 5, so 7 reads; k of 11 means a seek.
            if (k > 10) return std::nullopt;
            return unlimited ? std::numeric_limits<int64_t>::max() : k + 2;
    }
    return std::nullopt;
}

std::optional<double> SnapFrameRate(double rate) {
    // 29.97 and 59.94 stand for the NTSC rates 30000/1001 and 60000/1001.
    static const struct {
        double nominal;
        double value;
    } kClose[] = {{12.0, 12.0}, {12.5, 12.5}, {15.0, 15.0}, {24.0, 24.0},  {25.0, 25.0},
                  {29.97, 30000.0 / 1001.0}, {30.0, 30.0}, {60.0, 60.0}};
    for (const auto& standard : kClose) {
        // The bands around 29.97 and 30 do not overlap, so their order is free.
        if (std::fabs(rate - standard.nominal) < 0.01) return standard.value;
    }
    // 60 is tested above: the wide band below would otherwise take it and
    // play such files 0.1 % slow.
    if (std::fabs(rate - 59.94) < 0.3) return 60000.0 / 1001.0;
    return std::nullopt;
}

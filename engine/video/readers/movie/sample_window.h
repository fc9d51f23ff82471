#pragma once
// How the movie reader maps wanted times onto the pictures its sample source
// hands out: the window of the last picture (its start and end, quantised to
// whole frame durations and counted from the last seek's base), where a
// target lies relative to it, and how many pictures may be read forward
// before a seek is cheaper. Also the snap of measured frame rates onto the
// standard ones. Times are in 100-ns units.

#include <cstdint>
#include <optional>

class SampleWindow {
public:
    enum class Place { Behind, JustBehind, Inside, Next, Ahead };

    explicit SampleWindow(int64_t frameDuration = 0) : frameDuration_(frameDuration) {}

    void SetFrameDuration(int64_t duration) { frameDuration_ = duration; }
    int64_t FrameDuration() const { return frameDuration_; }

    // After every successful seek to `time` (and at the open).
    void Reset(int64_t time);
    // Takes a picture (start, end counted from the last seek); true when the
    // window moved, false when the picture started where the previous one did.
    bool Advance(int64_t sampleStart, int64_t sampleEnd);
    // Where `target` lies; `aheadBy` receives the whole windows beyond the next one.
    Place Locate(int64_t target, int64_t* aheadBy = nullptr) const;

    // The read budget for reaching `target` from here: 0 when it is inside,
    // nullopt when a seek is needed, else the number of pictures that may be
    // read (unlimited with `unlimited`).
    std::optional<int64_t> ReadBudget(int64_t target, bool unlimited) const;

    int64_t Start() const { return start_; }
    int64_t End() const { return end_; }
    int64_t PreviousStart() const { return previousStart_; }
    int64_t Base() const { return base_; }

private:
    int64_t Quantise(int64_t t) const;

    int64_t frameDuration_ = 0;
    int64_t previousStart_ = -1;
    int64_t start_ = 0;
    int64_t end_ = 0;
    int64_t base_ = 0;
};

// The standard rate a measured rate stands for: 12, 12.5, 15, 24, 25, 29.97
// and 30 within 0.01, 60 within 0.01, then 59.94 within 0.3; nullopt when
// none fits. 29.97 and 59.94 give the exact NTSC rates (30000/1001, 60000/1001).
std::optional<double> SnapFrameRate(double rate);

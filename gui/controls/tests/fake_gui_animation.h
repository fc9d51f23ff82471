#pragma once
// An image animation for the button's tests: every step writes a fixed
// pattern (the step number) over the image's pixels; it counts as fully
// faded in after `fullAfter` steps and ends `endAfter` steps after it was
// told to fade out. It keeps what it was handed and asked.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gui/controls/button_animation.h"

namespace button_test {

struct FakeAnimationLog {
    int made = 0;
    std::vector<int32_t> types;
    int inits = 0, steps = 0, resets = 0, fadeOuts = 0;
    int32_t width = 0, height = 0, interval = 0, parameter1 = 0, parameter2 = 0, bitCount = 0;
    uint8_t firstScratchByte = 0;
};

class FakeGuiAnimation : public CGUIAnimation {
public:
    FakeGuiAnimation(FakeAnimationLog& log, int fullAfter, int endAfter)
        : log_(log), fullAfter_(fullAfter), endAfter_(endAfter) {}
    bool Init(std::span<uint8_t> pixels, std::span<uint8_t> scratch, std::span<uint8_t>, int32_t width, int32_t height, int32_t interval,
              int32_t parameter1, int32_t parameter2, int32_t bitCount) override {
        ++log_.inits;
        pixels_ = pixels.data();
        bytes_ = static_cast<size_t>(((bitCount * width + 31) / 32) * 4) * static_cast<size_t>(height);
        log_.width = width, log_.height = height, log_.interval = interval;
        log_.parameter1 = parameter1, log_.parameter2 = parameter2, log_.bitCount = bitCount;
        log_.firstScratchByte = scratch[0];
        level_ = 0;
        fadingOut_ = false;
        outSteps_ = 0;
        return true;
    }
    bool Step() override {
        ++log_.steps;
        if (fadingOut_ && ++outSteps_ >= endAfter_) return true;
        if (!fadingOut_) ++level_;
        std::memset(pixels_, 0x40 + (log_.steps & 0x3F), bytes_);
        return false;
    }
    void Reset() override {
        ++log_.resets;
        level_ = 0;
    }
    void FadeOut() override {
        ++log_.fadeOuts;
        fadingOut_ = true;
    }
    bool IsFullyFadedIn() const override { return level_ >= fullAfter_; }

private:
    FakeAnimationLog& log_;
    int fullAfter_;
    int endAfter_;
    uint8_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    int level_ = 0;
    bool fadingOut_ = false;
    int outSteps_ = 0;
};

// Installs a maker of fake animations for its lifetime.
class FakeAnimationMaker {
public:
    explicit FakeAnimationMaker(int fullAfter = 3, int endAfter = 2) {
        previous_ = SetGuiAnimationFactory([this, fullAfter, endAfter](int32_t type) {
            ++log.made;
            log.types.push_back(type);
            return std::make_unique<FakeGuiAnimation>(log, fullAfter, endAfter);
        });
    }
    ~FakeAnimationMaker() { SetGuiAnimationFactory(previous_); }
    FakeAnimationLog log;

private:
    GuiAnimationFactory previous_;
};

}  // namespace button_test

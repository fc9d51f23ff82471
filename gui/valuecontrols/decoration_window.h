#pragma once
// The decoration window of the drawing layer: a constant-alpha layered
// window owned by the window it decorates, filled with one colour, that
// passes the mouse through where layering is available. Its position
// (screen), size, alpha and colour are observable properties. The blend
// effect fades it in and out.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/animation/animation_manager.h"
#include "gui/drawing/layered_windows.h"

class CQZ_DecorationWindow : public CQZ_ConstantAlphaWindow {
public:
    using Self = CQZ_DecorationWindow;
    // Makes the window over `decorated` (owned by its top-level window; none
    // for null), at alpha 0: check with m_hWnd whether it was made.
    explicit CQZ_DecorationWindow(CWnd* decorated);

    // The colour's components; the window's alpha is its constant alpha,
    // the colour's own alpha is only kept. Setting it repaints the window.
    RGBAColor<short> GetColor() const { return color_; }
    virtual void SetColor(short red, short green, short blue, short alpha);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Self* self_ = nullptr;
    RGBAColor<short> color_{20, 20, 20, 255};

public:
    conceptual::Property<Self, RGBAColor<short>, conceptual::kReadWrite> propColor;
};

// What can be done to a decoration window: show it and hide it.
class IQZDecorationWindowEffect {
public:
    virtual ~IQZDecorationWindowEffect() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// Fades a decoration window in and out by an animation of its alpha named
// "opacityanimation" on the library's 30 ms timer: Show shows the window and
// brings its alpha from where it is to the target alpha, Hide brings it back
// to the alpha the window had when the effect was made and hides the window
// when that fade has ended. A Show or Hide replaces a fade still running
// (of any window: the name is shared), starting from the alpha reached.
// With Animated off both set the alpha at once and Hide leaves the window
// shown. Settings take effect at the next Show or Hide.
class CQZDecorationWindowBlendEffect : public IQZDecorationWindowEffect,
                                       public qzlibs::animation::IAnimationBaseEventListener {
public:
    using Self = CQZDecorationWindowBlendEffect;
    using Window = std::shared_ptr<CQZ_DecorationWindow>;
    // Without a window Show and Hide do nothing.
    CQZDecorationWindowBlendEffect(Window window, bool fadeOutOnDestruction);
    // Hides first when shown and asked to at construction. The effect then
    // leaves the fade it last started, which runs on without it: the window
    // reaches its first alpha but is not hidden.
    ~CQZDecorationWindowBlendEffect() override;
    CQZDecorationWindowBlendEffect(const Self&) = delete;
    Self& operator=(const Self&) = delete;

    void Show() override;
    void Hide() override;

    virtual void SetTargetAlpha(uint8_t alpha) { targetAlpha_ = alpha; }
    virtual uint8_t GetTargetAlpha() const { return targetAlpha_; }
    virtual void SetBlendInDuration(uint32_t ms) { blendInDuration_ = ms; }
    virtual uint32_t GetBlendInDuration() const { return blendInDuration_; }
    virtual void SetBlendInDelay(uint32_t ms) { blendInDelay_ = ms; }
    virtual uint32_t GetBlendInDelay() const { return blendInDelay_; }
    virtual void SetBlendOutDuration(uint32_t ms) { blendOutDuration_ = ms; }
    virtual uint32_t GetBlendOutDuration() const { return blendOutDuration_; }
    virtual void SetBlendOutDelay(uint32_t ms) { blendOutDelay_ = ms; }
    virtual uint32_t GetBlendOutDelay() const { return blendOutDelay_; }
    virtual void SetAnimated(bool on) { animated_ = on; }
    virtual bool GetAnimated() const { return animated_; }
    // The steps a finished fade-in should have taken (its duration over the
    // timer period) and those its fades took since the last Show.
    virtual double GetExpectedSteps() const { return expectedSteps_; }
    virtual double GetPerformedSteps() const { return performedSteps_; }

    // Puts both counters as a caller that keeps its own statistics has them.
    void SetStepCounters(int32_t expected, int32_t performed)
    {
        expectedSteps_ = expected;
        performedSteps_ = performed;
    }
    bool IsShown() const { return shown_; }
    uint8_t GetInitialAlpha() const { return initialAlpha_; }

    void OnAnimationStep(qzlibs::animation::AnimationBaseEventSender* sender,
                         const qzlibs::animation::AnimationEventInfo* info) override;
    void OnAnimationFinished(qzlibs::animation::AnimationBaseEventSender* sender,
                             const qzlibs::animation::AnimationEventInfo* info) override;

private:
    Self* self_ = nullptr;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;
    Prop<uint8_t> TargetAlpha;
    Prop<uint32_t> BlendInDuration;
    Prop<uint32_t> BlendInDelay;
    Prop<uint32_t> BlendOutDuration;
    Prop<uint32_t> BlendOutDelay;
    Prop<bool> Animated;
    Prop<double, conceptual::kReadOnly> ExpectedSteps;
    Prop<double, conceptual::kReadOnly> PerformedSteps;

private:
    using Fade = qzlibs::animation::Animation<int16_t, CQZ_LayeredWindow>;
    // Moves the alpha to `to` on the timer, or at once when not animated.
    void Blend(int16_t to, uint32_t duration, uint32_t delay);
    // Leaves the last fade and takes it off the timer.
    void StopFade();

    Window window_;
    uint8_t targetAlpha_ = 100;
    uint8_t initialAlpha_ = 0;
    uint32_t blendInDuration_ = 200;
    uint32_t blendInDelay_ = 0;
    uint32_t blendOutDuration_ = 200;
    uint32_t blendOutDelay_ = 0;
    bool shown_ = false;
    bool animated_ = true;
    bool fadeOutOnDestruction_ = false;
    int32_t performedSteps_ = 0;
    int32_t expectedSteps_ = 0;
    // The fade this effect listens to last; empty once that fade is gone.
    std::weak_ptr<qzlibs::animation::AnimationBaseEventSender> lastFade_;
};

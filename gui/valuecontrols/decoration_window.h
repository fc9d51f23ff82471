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
    // for null): check with m_hWnd whether it was made.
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

// Fades a decoration window: blend-in shows it and brings its alpha from 0
// to the target, blend-out brings it down and hides it, both on the
// animation timer. While the animate switch is off both take effect at
// once; the last blend's expected and drawn frames are what the animation
// reported (0 and 0 for a blend made at once).
class CQZDecorationWindowBlendEffect : public qzlibs::animation::IAnimationBaseEventListener {
public:
    using Self = CQZDecorationWindowBlendEffect;
    explicit CQZDecorationWindowBlendEffect(std::shared_ptr<CQZ_DecorationWindow> surface);
    // Ends a fade still running: the surface keeps the alpha it reached.
    ~CQZDecorationWindowBlendEffect() override;
    CQZDecorationWindowBlendEffect(const Self&) = delete;
    Self& operator=(const Self&) = delete;

    // 1 when the blend was made, 0 without a surface window.
    int BlendIn();
    int BlendOut();
    // What the animation reports when a fade ends.
    void RecordFrames(double expected, double drawn);
    // Whether a fade is under way.
    bool IsFading() const;

    // The fade's animation: steps are counted, the end records the frames
    // (and hides the surface after a blend-out).
    void OnAnimationStep(qzlibs::animation::AnimationBaseEventSender* sender,
                         const qzlibs::animation::AnimationEventInfo* info) override;
    void OnAnimationFinished(qzlibs::animation::AnimationBaseEventSender* sender,
                             const qzlibs::animation::AnimationEventInfo* info) override;

    uint8_t GetTargetAlpha() const { return targetAlpha_; }
    void SetTargetAlpha(uint8_t alpha) { targetAlpha_ = alpha; }
    uint32_t GetBlendInDuration() const { return blendIn_; }
    void SetBlendInDuration(uint32_t ms) { blendIn_ = ms; }
    uint32_t GetBlendInDelay() const { return blendInDelay_; }
    void SetBlendInDelay(uint32_t ms) { blendInDelay_ = ms; }
    uint32_t GetBlendOutDuration() const { return blendOut_; }
    void SetBlendOutDuration(uint32_t ms) { blendOut_ = ms; }
    uint32_t GetBlendOutDelay() const { return blendOutDelay_; }
    void SetBlendOutDelay(uint32_t ms) { blendOutDelay_ = ms; }
    bool GetAnimate() const { return animate_; }
    void SetAnimate(bool on) { animate_ = on; }
    double GetExpectedFrames() const { return expected_; }
    double GetDrawnFrames() const { return drawn_; }
    int BlendsMade() const { return blends_; }

private:
    Self* self_ = nullptr;
    std::shared_ptr<CQZ_DecorationWindow> surface_;
    uint8_t targetAlpha_ = 255;
    uint32_t blendIn_ = 0, blendInDelay_ = 0, blendOut_ = 0, blendOutDelay_ = 0;
    // Fades run on the animation timer; off, blends take effect at once.
    bool animate_ = true;
    double expected_ = 0, drawn_ = 0;
    int blends_ = 0;
    using Fade = qzlibs::animation::Animation<int16_t, CQZ_LayeredWindow>;
    void StartFade(int16_t from, int16_t to, uint32_t duration, uint32_t delay, bool hideAtEnd);
    void DropFade();
    std::unique_ptr<Fade> fade_;
    std::string fadeName_;
    uint32_t fadeDuration_ = 0;
    int fadeSteps_ = 0;
    bool hideAtEnd_ = false;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;
    Prop<uint8_t> propTargetAlpha;
    Prop<uint32_t> propBlendInDuration;
    Prop<uint32_t> propBlendInDelay;
    Prop<uint32_t> propBlendOutDuration;
    Prop<uint32_t> propBlendOutDelay;
    Prop<bool> propAnimate;
    Prop<double, conceptual::kReadOnly> propExpectedFrames;
    Prop<double, conceptual::kReadOnly> propDrawnFrames;
};

#pragma once
// The decoration window of the drawing layer: a layered top-level window
// owned by the window it decorates, filled with one colour and shown with a
// constant alpha, that passes the mouse through. Its position (screen), size,
// alpha and colour are observable properties. The blend effect fades it in
// and out.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/animation/animation_manager.h"
#include "gui/observers/property.h"
#include "platform/afx/wnd.h"

class CQZ_DecorationWindow : public CWnd {
    DECLARE_DYNAMIC(CQZ_DecorationWindow)
    DECLARE_MESSAGE_MAP()
public:
    using Self = CQZ_DecorationWindow;
    // Makes the hidden window, owned by the top-level window of `decorated`
    // (none for null): check with m_hWnd whether it was made.
    explicit CQZ_DecorationWindow(CWnd* decorated);
    ~CQZ_DecorationWindow() override;

    CQZPoint<int> GetPosition() const;
    void SetPosition(int x, int y);
    CQZSize<int> GetSize() const;
    void SetSize(int cx, int cy);
    // 0 (invisible) to 255 (opaque); other values are held at the nearer end.
    int16_t GetAlpha() const { return alpha_; }
    void SetAlpha(int16_t alpha);
    RGBAColor<short> GetColor() const { return color_; }
    void SetColor(short red, short green, short blue, short alpha);

    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();

private:
    Self* self_ = nullptr;
    int16_t alpha_ = 0;
    RGBAColor<short> color_{20, 20, 20, 255};

public:
    template <typename T>
    using Prop = conceptual::Property<Self, T, conceptual::kReadWrite>;
    Prop<CQZPoint<int>> propPosition;
    Prop<CQZSize<int>> propSize;
    Prop<int16_t> propAlpha;
    Prop<RGBAColor<short>> propColor;
};

// Gives the surface the window region of `window`: false (and nothing done)
// when either window is missing or the window has no region.
bool CopyWindowRegionToDecoration(CWnd* window, CQZ_DecorationWindow* surface);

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
    using Fade = qzlibs::animation::Animation<int16_t, CQZ_DecorationWindow>;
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

#pragma once
// The darkening overlay: a dark, partly transparent decoration window laid
// over a window while it is disabled, blended in by Darken(true) and out by
// Darken(false). It also watches how smoothly the blend-ins ran and switches
// the fading off where they drew too few of their frames.

#include <cstdint>
#include <memory>

#include "gui/observers/property.h"
#include "gui/valuecontrols/decoration_window.h"

class CQZ_DarkenWndProvider {
public:
    using Self = CQZ_DarkenWndProvider;
    using Surface = std::shared_ptr<CQZ_DecorationWindow>;
    CQZ_DarkenWndProvider();
    virtual ~CQZ_DarkenWndProvider();
    CQZ_DarkenWndProvider(const Self&) = delete;
    Self& operator=(const Self&) = delete;

    // A hidden surface of alpha 0 with its blend effect; with a window it
    // takes that window's screen rectangle and region.
    virtual void CreateSurface(CWnd* window);
    // The result of destroying the surface window (0 without a surface).
    virtual int DestroySurface();
    // The colour reaches only a surface that exists.
    virtual void SetBlendParameters(uint32_t blendInDuration, uint32_t blendInDelay, uint32_t blendOutDuration,
                                    uint32_t blendOutDelay, uint8_t targetAlpha, COLORREF colour);
    // The new state word.
    virtual uint32_t Enable(bool on);
    virtual bool IsEnabled() const { return (state_ & kEnabled) != 0; }
    virtual bool QueryOption() { return false; }
    // On (and enabled): blends in; otherwise blends out. 1 when the blend
    // started, 0 without surface or effect.
    virtual int Darken(bool on);
    virtual void HideSurface();

    bool HasSurface() const { return surface_ != nullptr; }
    bool IsDarkened() const { return (state_ & kDarkened) != 0; }
    void SetSurfaceSize(const CQZSize<int>* size);
    void SetSurfacePosition(const CQZPoint<int>* point);
    void CopyRegionToSurface(CWnd* window);
    void BringSurfaceToTop();
    // After more blend-ins than the check limit: true (fading switched
    // off) when the last blend drew too few of its frames, or always for a
    // threshold of 0; else the fading is switched on and the answer false.
    bool CheckBlendSpeed(double threshold);
    void ResetBlendCheck(int32_t limit);

    Surface GetSurface() const { return surface_; }
    CQZDecorationWindowBlendEffect* GetBlendEffect() const { return effect_.get(); }
    uint8_t GetTargetAlpha() const { return targetAlpha_; }
    uint32_t GetBlendInDuration() const { return blendIn_; }
    uint32_t GetBlendOutDuration() const { return blendOut_; }
    int32_t GetDarkenCount() const { return darkenCount_; }

private:
    static constexpr uint32_t kEnabled = 0x1;
    static constexpr uint32_t kDarkened = 0x2;
    Self* self_ = nullptr;

public:
    conceptual::Property<Self, Surface, conceptual::kReadOnly> propSurface;

private:
    Surface surface_;
    uint8_t targetAlpha_ = 130;
    uint32_t blendIn_ = 600, blendInDelay_ = 0, blendOut_ = 300, blendOutDelay_ = 0;
    std::shared_ptr<CQZDecorationWindowBlendEffect> effect_;
    uint32_t state_ = kEnabled;
    int32_t darkenCount_ = 0;
    int32_t checkLimit_ = 1;
};

#pragma once
// A small icon next to or over a control's face, taken from a strip whose
// frames lie side by side: one frame shown, or a range of frames stepped on
// the control's timer 6238. CQZAnimatedIcon holds the strip and the frame
// sequence; CQZAnimatedIconControl is the part a control carries to own one
// icon and give it a window (client rectangle, timer, invalidation).
//
// Drawing into a memory render context goes through the context's device
// context, which the caller takes from the context.

#include <cstdint>
#include <memory>

#include "gui/designs/icon_animation.h"
#include "gui/observers/property.h"
#include "platform/afx/gdi_objects.h"

class CQZ_DIB;
class CQZ_DIBBase;
class CQZAnimatedIconControl;

// Flags of an icon.
inline constexpr uint32_t QZICON_FLG_DRAW_TRANSPARENT = 0x1;  // key colour 0xFF00FF left out
inline constexpr uint32_t QZICON_FLG_DRAW_PERPIXELALPHA = 0x2;

// The timer an icon animation steps on.
inline constexpr uintptr_t kAnimatedIconTimer = 6238;

// An icon animation is the designs' record: first frame, last frame
// (`second`), cycles (0: without end), hold (`third`, non-zero keeps the
// current frame) and the interval in ms (`fourth`).

class IQZAnimatedIcon {
public:
    virtual ~IQZAnimatedIcon() = default;
    // False for a null image or rectangle or a frame count of 0; on any
    // failure the icon's own image is deleted.
    virtual bool SetImage(const CQZ_DIBBase* image, const RECT* source, uint32_t frames, uint32_t flags) = 0;
    virtual CQZ_DIB* GetImage() const = 0;
    virtual uint32_t GetFrameCount() const = 0;
    // Answers the old margins.
    virtual CQZRect<int> SetOffset(const CQZRect<int>& margins) = 0;
    virtual CQZRect<int> GetOffset() const = 0;
    // Answers the old frame.
    virtual int32_t SetFrame(int32_t frame) = 0;
    virtual int32_t GetFrame() const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual uint32_t GetFlags() const = 0;
    // The current frame at the icon rectangle's top-left corner: blended by
    // the image's alpha into a render context's device context, or with the
    // key colour left out.
    virtual void DrawToRC(CDC* contextDC) = 0;
    virtual void Draw(CDC* dc) = 0;
    virtual uintptr_t GetTimerId() const = 0;
    // False when last < first or a frame is not below the frame count.
    virtual bool SetAnimation(const QZIconAnimation& animation) = 0;
    // The timer's id (the running one's when it runs), 0 without a control.
    virtual uintptr_t StartAnimation() = 0;
    virtual void StopAnimation(bool reset) = 0;
    virtual void Step() = 0;
};

class CQZAnimatedIcon : public IQZAnimatedIcon {
public:
    explicit CQZAnimatedIcon(CQZAnimatedIconControl* control);
    ~CQZAnimatedIcon() override;
    CQZAnimatedIcon(const CQZAnimatedIcon&) = delete;
    CQZAnimatedIcon& operator=(const CQZAnimatedIcon&) = delete;

    bool SetImage(const CQZ_DIBBase* image, const RECT* source, uint32_t frames, uint32_t flags) override;
    CQZ_DIB* GetImage() const override { return image_.get(); }
    uint32_t GetFrameCount() const override { return frames_; }
    CQZRect<int> SetOffset(const CQZRect<int>& margins) override;
    CQZRect<int> GetOffset() const override { return offset_; }
    int32_t SetFrame(int32_t frame) override;
    int32_t GetFrame() const override { return frame_; }
    void SetFlags(uint32_t flags) override { flags_ = flags; }
    uint32_t GetFlags() const override { return flags_; }
    void DrawToRC(CDC* contextDC) override;
    void Draw(CDC* dc) override;
    uintptr_t GetTimerId() const override { return timer_; }
    bool SetAnimation(const QZIconAnimation& animation) override;
    uintptr_t StartAnimation() override;
    void StopAnimation(bool reset) override;
    void Step() override;

    const QZIconAnimation& GetAnimation() const { return animation_; }
    int32_t GetCyclesDone() const { return cyclesDone_; }

private:
    // Where the current frame goes and which part of the strip it is; false
    // when nothing is to be drawn.
    bool FramePlace(int* x, int* y, int* srcX, int* width, int* height) const;

    CQZAnimatedIconControl* control_ = nullptr;
    std::unique_ptr<CQZ_DIB> image_;
    CQZRect<int> offset_{0, 0, 0, 0};
    uint32_t frames_ = 0;
    int32_t frame_ = 0;
    int32_t cyclesDone_ = 0;
    QZIconAnimation animation_;
    uintptr_t timer_ = 0;
    uint32_t flags_ = QZICON_FLG_DRAW_TRANSPARENT;
};

class IQZAnimatedIconControl {
public:
    virtual ~IQZAnimatedIconControl() = default;
    virtual bool SetIconImage(const CQZ_DIBBase* image, const RECT* source, uint32_t frames, uint32_t flags) = 0;
    virtual CQZ_DIB* GetIconImage() = 0;
    virtual uint32_t GetIconFrameCount() = 0;
    virtual CQZRect<int> SetIconOffset(const CQZRect<int>& margins) = 0;
    virtual CQZRect<int> GetIconOffset() = 0;
    virtual int32_t SetIconFrame(int32_t frame) = 0;
    virtual int32_t GetIconFrame() = 0;
    // The client rectangle shrunk by the margins; false without a rectangle,
    // a window or an icon.
    virtual bool GetIconRect(RECT* rect) = 0;
    virtual bool InvalidateIcon() = 0;
    virtual uintptr_t StartIconTimer(uintptr_t id, UINT interval) = 0;
    virtual bool StopIconTimer(uintptr_t id) = 0;
    virtual bool SetIconAnimation(const QZIconAnimation& animation) = 0;
    virtual uintptr_t StartIconAnimation() = 0;
    virtual void StopIconAnimation(bool reset) = 0;
    virtual IQZAnimatedIcon* CreateIcon() = 0;
};

// The window is the one of the object this part belongs to (a CWnd).
class CQZAnimatedIconControl : public IQZAnimatedIconControl {
public:
    CQZAnimatedIconControl() = default;
    ~CQZAnimatedIconControl() override;
    CQZAnimatedIconControl(const CQZAnimatedIconControl&) = delete;
    CQZAnimatedIconControl& operator=(const CQZAnimatedIconControl&) = delete;

    bool SetIconImage(const CQZ_DIBBase* image, const RECT* source, uint32_t frames, uint32_t flags) override;
    CQZ_DIB* GetIconImage() override;
    uint32_t GetIconFrameCount() override;
    CQZRect<int> SetIconOffset(const CQZRect<int>& margins) override;
    CQZRect<int> GetIconOffset() override;
    int32_t SetIconFrame(int32_t frame) override;
    int32_t GetIconFrame() override;
    bool GetIconRect(RECT* rect) override;
    bool InvalidateIcon() override;
    uintptr_t StartIconTimer(uintptr_t id, UINT interval) override;
    bool StopIconTimer(uintptr_t id) override;
    bool SetIconAnimation(const QZIconAnimation& animation) override;
    uintptr_t StartIconAnimation() override;
    void StopIconAnimation(bool reset) override;
    IQZAnimatedIcon* CreateIcon() override;

    IQZAnimatedIcon* GetIcon() const { return icon_.get(); }
    // Draws the icon into the render context's device context (blended
    // with QZICON_FLG_DRAW_PERPIXELALPHA, else keyed).
    void DrawIcon(CDC* contextDC);
    // Steps the icon when `id` is its running timer; the control passes every WM_TIMER.
    void OnIconTimer(uintptr_t id);

private:
    IQZAnimatedIcon& EnsureIcon();
    HWND Window();

    std::unique_ptr<IQZAnimatedIcon> icon_;
};

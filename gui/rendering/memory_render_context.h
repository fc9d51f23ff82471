#pragma once
// Memory render contexts: an off-screen 32-bit top-down picture with its own
// memory device context. A skinned control paints itself into its context,
// the drawing manager composes the contexts of a dialog's controls into the
// dialog's context, and the context tells whether a point of it is drawn
// (alpha not 0), so that controls with transparent parts are hit only there.
// Copies of a context share one state. The picture is made once per size;
// drawing passes only select and deselect it.

#include <cstdint>
#include <memory>

#include "gui/controls/base/visibility_mask.h"
#include "gui/observers/property.h"
#include "platform/afx/gdi_objects.h"

// Draw modes: 3 alpha-blends, 4 draws nothing, others copy.
inline constexpr int kRcDrawCopy = 1;
inline constexpr int kRcDrawBlend = 3;
inline constexpr int kRcDrawNothing = 4;
// Option bits.
inline constexpr unsigned long kRcOptionDirect = 0x1;  // no picture: the target DC is handed out
inline constexpr unsigned long kRcOptionAlpha = 0x2;   // per-pixel alpha, composed by blending

struct QZBlendParams {
    int32_t mode = kRcDrawCopy;
    uint8_t alpha = 255;
};

class IQZMemoryRC {
public:
    virtual ~IQZMemoryRC() = default;
    virtual void BeginDraw(CDC* target) = 0;
    virtual void EndDraw() = 0;
    virtual bool Draw(CDC* target, const RECT* destination, const QZBlendParams* params) = 0;
    virtual bool DrawMode(CDC* target, const RECT* destination, int mode) = 0;
    virtual CDC* GetDC() = 0;
    virtual bool IsBuffered() const = 0;
    virtual void SetAlpha(bool on) = 0;
    virtual bool HasAlpha() const = 0;
    virtual void Clear() = 0;
};

class CQZControlRC : public IQZMemoryRC {
public:
    using Mask = std::shared_ptr<CVisibilityMask>;
    CQZControlRC();
    // Shares the other's state.
    CQZControlRC(const CQZControlRC& other);
    CQZControlRC& operator=(const CQZControlRC&) = delete;
    ~CQZControlRC() override;

    void BeginDraw(CDC* target) override;
    void EndDraw() override;
    bool Draw(CDC* target, const RECT* destination, const QZBlendParams* params) override;
    bool DrawMode(CDC* target, const RECT* destination, int mode) override;
    CDC* GetDC() override;
    bool IsBuffered() const override;
    void SetAlpha(bool on) override;
    bool HasAlpha() const override;
    void Clear() override;
    virtual void SetOptions(unsigned long options);
    virtual unsigned long GetOptions() const;
    virtual void SetSize(int cx, int cy);
    virtual CQZSize<int> GetSize() const;
    virtual Mask GetMask() const;
    virtual void SetMask(Mask mask);
    bool IsPointVisible(int x, int y) const;

    // The picture's pixels (top row first) while it is valid, else null.
    uint32_t* Pixels() const;
    // Drops the state: every operation then answers as without one.
    void ResetState() { state_.reset(); }

    // Counts of the process (for checks of the drawing path): DIB sections
    // made, blended draws and copied draws.
    static uint64_t DibSectionsMade();
    static uint64_t BlendedDraws();
    static uint64_t CopiedDraws();

private:
    struct State;
    void Prepare();
    void Select();
    void Deselect();

    CQZControlRC* self_ = nullptr;

public:
    conceptual::Property<CQZControlRC, unsigned long, conceptual::kReadWrite> propOptions;
    conceptual::Property<CQZControlRC, CQZSize<int>, conceptual::kReadWrite> propSize;
    conceptual::Property<CQZControlRC, Mask, conceptual::kReadWrite> propMask;

private:
    std::shared_ptr<State> state_;
};

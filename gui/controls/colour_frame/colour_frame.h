#pragma once
// The colour frame: a skinned group frame laid behind other controls of a
// dialog. Its drawing object (CQZ_ColorFrameGUIBase, or CQZ_ColorFrameExtended
// with a graphic) paints frame, background, graphic and caption into the
// frame's render context, which is copied to the window, clipped so that it
// never paints into its holes: listed rectangles (usually around other
// controls, fixed when added) and, with QZCOLF_FLG_CLIPSIBLINGS, the visible
// siblings lying wholly inside it. Without QZCOLF_FLG_SOLID only the ring
// between the frame margins and the edge is painted. A press on the caption
// can be reported to listeners.
//
// Before Init there is no drawing object: every setter does nothing and
// nothing is painted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/simple_control.h"
#include "gui/designs/color_frame_design.h"
#include "gui/drawing/objects/colour_frame_drawing.h"
#include "gui/observers/listener_list.h"
#include "gui/rendering/memory_render_context.h"

// Option bits of the creation record beside those of the design record.
inline constexpr uint32_t QZCOLF_OPT_NONE = 0;
inline constexpr uint32_t QZCOLF_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZCOLF_OPT_CREATE = 0x2;
inline constexpr uint32_t QZCOLF_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZCOLF_OPT_INIT = 0x8;
inline constexpr uint32_t QZCOLF_OPT_GRAPHICS = 0x10;
inline constexpr uint32_t QZCOLF_OPT_GENERICOPTIONS = 0x20;
inline constexpr uint32_t QZCOLF_OPT_SETTEXT = 0x2000;

// Frame flags the control itself acts on (the drawing object's are in
// gui/drawing/objects/colour_frame_drawing.h).
inline constexpr uint32_t QZCOLF_FLG_CLIPSIBLINGS = 0x100;
inline constexpr uint32_t QZCOLF_FLG_NOTIFY_CAPTIONCLICKED = 0x200;

// The colour slots SetColor names.
inline constexpr int kColorFrameFrameColor = 0;
inline constexpr int kColorFrameBackgroundColor = 11;

// The designer's class name of the colour frame.
inline constexpr const char* kColorFrameClassName = "CQZ_ColorFrame";

class CQZ_ColorFrameListener : public virtual CQZ_Listener {
public:
    virtual void OnColorFrameCaptionClicked(CQZ_Sender*) {}
};

class CQZ_ColorFrameListenerAccu : public CQZ_TypedListenerAccu<CQZ_ColorFrameListener> {
public:
    static constexpr uint32_t kCaptionClicked = 0x1;
    void NotifyCaptionClicked(CQZ_Sender* sender);
};

class CQZ_ColorFrame : public CQZ_SimpleControl, public CQZ_ColorFrameListenerAccu, public IQZColorFrameWindow {
    DECLARE_DYNAMIC(CQZ_ColorFrame)
    DECLARE_MESSAGE_MAP()
public:
    // A hole: a rectangle in the frame's client coordinates and margins
    // added to its edges (negative left and top margins widen it).
    struct Hole {
        RECT rect;
        RECT margins;
    };

    CQZ_ColorFrame();
    ~CQZ_ColorFrame() override;

    // The record's options in their order (designer[0] the style, designer[1..4]
    // the rectangle); 0 without parent or record, for a missing or taken item
    // and a failed create, the steps before kept; else 1.
    int ApplyTemplate(CWnd* parent, UINT id, const QZColorFrameDesign* record);
    // The style word takes the flags; the drawing object is made anew (the
    // extended one with QZCOLF_FLG_GRAPHIC, which then takes the graphic's
    // placement as its part 0); QZCOLF_FLG_SIMPLE sets the margins (1, 1, 1, 1).
    void Init(UINT id, uint32_t flags, const CQZ_DIBBase* graphic, const RECT& placement);

    // Slot 0..13 (0 frame, 11 background); others change nothing.
    void SetColor(int index, COLORREF colour, bool redraw);
    using CQZ_SimpleControl::SetColor;
    void SetGenericOffset(const RECT& offset, const RECT& placement);
    void SetGenericOptions(const QZBitmapPlacement& options);
    // Both answer the rectangle before (a zero one without drawing object).
    RECT SetFrameMargins(const RECT& margins);
    RECT SetTextOffset(const RECT& offset);
    // What the drawing object then holds (0 without one).
    uint32_t SetTextFormat(uint32_t format);
    void SetCaptionHeight(int height);
    // The caption colour stays as it is for −1 (0xFFFFFFFF).
    void SetFont(const LOGFONT& font, COLORREF captionColor);
    void SetTransparencyColor(COLORREF colour);

    // −1 without window (or without the frame's own); else appends the
    // window's present rectangle as a hole and answers the number of holes.
    int AddFrameAroundWindow(const CWnd* window, const RECT* margins = nullptr);
    // −1 without rectangle; the rectangle is in the parent's client coordinates.
    int AddFrameRect(const RECT* rect, const RECT* margins = nullptr);
    void ClearFrames() { holes_.clear(); }
    const std::vector<Hole>& GetHoles() const { return holes_; }

    CQZ_ColorFrameGUIBase* GetDrawing() const { return drawing_.get(); }
    void MarkDesignDirty() override;

    void AddColorFrameListener(CQZ_ColorFrameListener* listener, uint32_t mask) {
        CQZ_ColorFrameListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveColorFrameListener(CQZ_ColorFrameListener* listener) {
        CQZ_ColorFrameListenerAccu::RemoveListenerIfSet(listener);
    }

    // What the drawing objects read of the window.
    std::string GetFrameText() const override;
    uint32_t GetFrameWindowStyle() const override;
    uint32_t GetFrameWindowStyleEx() const override;

protected:
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);

private:
    // Clips the paint context as WM_PAINT does (siblings, holes, inner area).
    void ClipForPaint(HDC dc);
    void PaintTo(HDC dc);
    void DetachDrawing();
    CQZ_ControlBase& Base() { return *this; }

    std::unique_ptr<CQZ_ColorFrameGUIBase> drawing_;
    CQZControlRC rc_;
    std::vector<Hole> holes_;
};

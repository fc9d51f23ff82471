#pragma once
// The skinned static: the library's label and picture field. It shows a
// text, a background picture cut from a skin bitmap, an icon or an animated
// icon strip through its drawing object (CQZ_StaticGUIBase), which holds
// almost every visual value and paints the control into the static's render
// context. It scrolls a text wider than its client area on a timer whose id
// is the control's identifier (a 2 s wait, then 1 pixel per 30 ms), mirrors
// the caption and activation of its skinned dialog, and sizes itself to its
// content. Created from a record filled from a control template, or
// subclassing an item of a dialog.
//
// Without a drawing object every text and colour operation answers its
// default and changes nothing; without a window nothing is drawn.
//
// The static's own invalidation is Refresh (the drawer's Invalidate and the
// window's Invalidate keep their meanings).

#include <cstdint>
#include <memory>

#include "core/memory/smart_pointer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/animated_icon.h"
#include "gui/controls/simple_control.h"
#include "gui/designs/static_design.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "gui/drawing/objects/static_gui_base.h"
#include "gui/observers/listener_list.h"
#include "gui/rendering/memory_drawing_manager.h"

// Creation options, in the order Create applies them (the others are the
// design record's, gui/designs/static_design.h).
inline constexpr uint32_t QZS_OPT_NONE = 0;
inline constexpr uint32_t QZS_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZS_OPT_CREATE = 0x2;
inline constexpr uint32_t QZS_OPT_MOVEWINDOW = 0x8;
inline constexpr uint32_t QZS_OPT_INIT = 0x40;
inline constexpr uint32_t QZS_OPT_SETACTIVE = 0x1000;
inline constexpr uint32_t QZS_OPT_CENTERTOMINEXT = 0x8000;
inline constexpr uint32_t QZS_OPT_STARTICONANIMATION = 0x200000;
inline constexpr uint32_t QZS_OPT_SIZETOMINEXT = 0x400000;

// Style bits the static itself acts on (those of the drawing object are in
// gui/drawing/objects/static_gui_base.h).
inline constexpr uint32_t QZS_BITMAP_SIZE = 0x1000;
inline constexpr uint32_t QZS_UPDATE_WINDOW = 0x8000;
inline constexpr uint32_t QZS_BITMAP_SIZE_CENTERED = 0x10000;
inline constexpr uint32_t QZS_CAPTIONSTATIC = 0x40000;

// State bits of the static beside bit 0 (enabled) and 0x200 (active).
inline constexpr uint32_t kStaticStateTextSet = 0x80;
inline constexpr uint32_t kStaticStateFrozen = 0x400;

// The scroll timer's interval and the wait before a text first moves.
inline constexpr unsigned kStaticScrollInterval = 30;
inline constexpr uint32_t kStaticScrollWait = 2000;

// The designer events the caption mirror listens to.
inline constexpr uint32_t kStaticCaptionEvents = 0x300;

// Kinds of SetTextColorOf / SetFontOf.
inline constexpr uint32_t kStaticKindNormal = 1;
inline constexpr uint32_t kStaticKindActive = 2;
inline constexpr uint32_t kStaticKindDisabled = 4;
inline constexpr uint32_t kStaticKindAll = 7;

// The designer's class name of the static.
inline constexpr const char* kStaticClassName = "CQZ_Static";

class CQZ_StaticListener : public virtual CQZ_Listener {
public:
    virtual void OnStaticDrawn(CQZ_Sender* /*sender*/, CDC* /*dc*/) {}
    // True: the listener drew the text, the drawing object leaves it out.
    virtual bool OnStaticDrawText(CQZ_Sender* /*sender*/, QZStaticTextDrawing* /*drawing*/) { return false; }
    virtual void OnStaticLButtonDown(CQZ_Sender* /*sender*/, UINT /*flags*/, POINT /*point*/) {}
    virtual void OnStaticLButtonUp(CQZ_Sender* /*sender*/, UINT /*flags*/, POINT /*point*/) {}
};

class CQZ_StaticListenerAccu : public CQZ_TypedListenerAccu<CQZ_StaticListener> {
public:
    static constexpr uint32_t kDrawn = 0x1;
    static constexpr uint32_t kDrawText = 0x2;
    static constexpr uint32_t kLButtonDown = 0x4;
    static constexpr uint32_t kLButtonUp = 0x8;

    void NotifyStaticDrawn(CQZ_Sender* sender, CDC* dc);
    bool NotifyStaticDrawText(CQZ_Sender* sender, QZStaticTextDrawing* drawing);
    void NotifyStaticLButtonDown(CQZ_Sender* sender, UINT flags, POINT point);
    void NotifyStaticLButtonUp(CQZ_Sender* sender, UINT flags, POINT point);
};

class CQZ_Static : public CQZ_SimpleControl,
                   public CQZ_StaticListenerAccu,
                   public CQZ_BeautyDialogDesignerListener,
                   public CQZAnimatedIconControl,
                   public CQZ_StaticGUIBaseListener,
                   public CQZMemoryRCDrawer {
    DECLARE_DYNAMIC(CQZ_Static)
    DECLARE_MESSAGE_MAP()
public:
    using Self = CQZ_Static;
    using Color = RGBAColor<short>;
    CQZ_Static();
    ~CQZ_Static() override;

    void AddStaticListener(CQZ_StaticListener* listener, uint32_t mask) {
        CQZ_StaticListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveStaticListener(CQZ_StaticListener* listener) { CQZ_StaticListenerAccu::RemoveListenerIfSet(listener); }

    // --- creation ---
    // Runs the record's option steps in order; 1 on success. 0 for a null
    // parent or record and when subclassing or creating the window fails;
    // the steps done before stay done.
    int Create(CWnd* parent, UINT id, const QZStaticDesign* record);
    void Init(UINT id, const char* text, int32_t textHeight, COLORREF textColor, uint32_t flags, CQZ_DIB* picture,
              const RECT* placement, bool notify);

    // --- the drawing object ---
    // A new real drawing object (the old one released first).
    void CreateDrawingObject();
    void ReleaseDrawingObject();
    // Takes the given drawing object (null: none), listening to it for all events.
    void SetDrawingObject(std::unique_ptr<CQZ_StaticGUIBase> drawing);
    CQZ_StaticGUIBase* GetDrawingObject() const { return drawing_.get(); }

    // --- text, colours and fonts ---
    using CQZ_SimpleControl::SetText;
    // Sets the text through the control base's text property; refresh restarts the scrolling.
    void SetText(const char* text, bool refresh);
    // The previous colour of the last kind handled (active, normal, disabled
    // in this order); -1 without drawing object.
    COLORREF SetTextColorOf(COLORREF colour, uint32_t kinds);
    COLORREF GetTextColorOf(uint32_t kind) const;
    void SetBackgroundColor(COLORREF colour);
    void SetFontOf(const LOGFONT* font, uint32_t kinds);
    // Copies the normal (1) or active (2) font out when one is set; 0.
    int GetFontOf(LOGFONT* out, uint32_t kind) const;
    CQZRect<int> SetTextOffset(const RECT& offsets);
    CQZSize<int> SetMinTextExtent(const SIZE& extent);
    CQZSize<int> SetMaxTextExtent(const SIZE& extent);
    // The previous flags (-1 without drawing object).
    uint32_t SetDrawTextFlags(uint32_t flags, bool redraw);
    void SetActive(bool active);
    void SetDisabled(bool disabled);

    // --- size and pictures ---
    CQZSize<int> GetContentExtent();
    void SizeToContent(bool centre);
    // 1 when the rectangle could be cut from the picture.
    int SetBackgroundDib(const CQZ_DIBBase* picture, const RECT& rect);
    void SetGenericOptions(const RECT& offset, uint32_t type);
    void SetGenericOptionsRecord(const QZBitmapPlacement* record);

    // --- invalidation, scrolling, caption ---
    void Refresh(bool erase);
    void RestartTextScroll();
    void AttachToCaption();
    void DetachFromCaption();
    UINT_PTR GetScrollTimer() const { return scrollTimer_; }
    uint32_t GetScrollElapsed() const { return scrollElapsed_; }
    int32_t GetScrollTextWidth() const { return textWidth_; }
    long GetScrollOffset() const { return drawing_ ? drawing_->GetScrollOffset() : 0; }

    // Paints the control into its render context (after MarkDesignDirty only).
    virtual int DrawToMemoryRC(CDC* dc);

    // The five properties of the static.
    virtual Color GetDisabledTextColor() const;
    virtual void SetDisabledTextColor(short red, short green, short blue, short alpha);
    virtual Color GetActiveTextColor() const;
    virtual void SetActiveTextColor(short red, short green, short blue, short alpha);
    virtual SmartPointer<LOGFONT> GetActiveFont() const;
    virtual void SetActiveFont(SmartPointer<LOGFONT> font);
    virtual SmartPointer<LOGFONT> GetFont() const;
    virtual void SetFont(SmartPointer<LOGFONT> font);
    virtual SmartPointer<LOGFONT> GetDisabledFont() const;
    virtual void SetDisabledFont(SmartPointer<LOGFONT> font);

    // --- the control base ---
    void SetControlText(CString text) override;
    void MarkDesignDirty() override;
    uint32_t GetDesignOptions() const override;
    void SetDesignOptions(uint32_t options) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    Color GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    Color GetSecondColor() const override;
    void SetSecondColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetSecondRect() const override;
    void SetSecondRect(int left, int top, int right, int bottom) override;
    uint32_t GetDesignValue() const override;
    void SetDesignValue(uint32_t value) override;

    // --- the mixins ---
    bool InvalidateIcon() override;
    void DrawToRC() override;
    void HandleMouseEvent(DrawerMouseEvent* event, bool inside) override;
    void qzbddSetText(CQZ_Sender* sender, CWnd* dialog) override;
    void qzbddActivate(CQZ_Sender* sender, CWnd* dialog, UINT state, CWnd* other, bool minimised) override;
    void OnDrawn(CQZ_Sender* sender, IQZMemoryRC* context) override;
    bool OnDrawIcon(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon, const CQZRect<int>& rect) override;
    bool OnDrawText(CQZ_Sender* sender, QZStaticTextDrawing* drawing) override;

protected:
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeStatic(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindowMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChangingMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDownMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUpMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableStatic(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextStatic(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetIconMessage(WPARAM wParam, LPARAM lParam);

private:
    bool Has(uint32_t flag) const { return (GetDesignStyle() & flag) != 0; }
    void SetStateBits(uint32_t bits, bool on);
    void StopScrollTimer();
    void ScrollStep();
    // Through the manager when one manages the drawer; false when the static handles it.
    bool RouteMouse(int32_t type, WPARAM wParam, LPARAM lParam);
    void MouseDown(UINT flags, POINT point);
    void MouseUp(UINT flags, POINT point);
    CQZ_Sender MouseSender();

    Self* self_ = nullptr;

public:
    template <typename T>
    using Prop = conceptual::Property<Self, T, conceptual::kReadWrite>;

    Prop<Color> propDisabledTextColor;
    Prop<Color> propActiveTextColor;
    Prop<SmartPointer<LOGFONT>> propFont;
    Prop<SmartPointer<LOGFONT>> propDisabledFont;
    Prop<SmartPointer<LOGFONT>> propActiveFont;

private:
    UINT_PTR scrollTimer_ = 0;
    uint32_t scrollElapsed_ = 0;
    int32_t textWidth_ = 0;
    uint32_t lastTick_ = 0;
    int32_t textHeight_ = 0;
    // The skinned dialog the caption mirror listens to (null: none).
    CQZ_BeautyDialogDesignerListenerAccu* captionSource_ = nullptr;
    std::unique_ptr<CQZ_StaticGUIBase> drawing_;
};

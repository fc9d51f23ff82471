/*
 * Implements a text, icon and picture control whose look is held by a replaceable drawing object.
 * Create applies a design record step by step, the setters hand their values to drawing_, and
 * without that object they do nothing. An unmanaged control renders into a memory context when its
 * design is dirty and copies that to the window on WM_PAINT; a managed one leaves drawing and
 * mouse input to its drawer. A timer scrolls text that is too wide, and a caption link follows the
 * parent's title; both end on WM_DESTROY.
 */
#include "gui/controls/static/static_control.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/library/library_settings.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/text/utf8.h"

namespace {

// A COLORREF keeps red in the lowest byte: 0x00C8D0D4 gives red 212, green 208, blue 200. It
// carries no alpha, so the result is opaque.
RGBAColor<short> FromColorRef(COLORREF c) {
    return RGBAColor<short>{static_cast<short>(c & 0xFF), static_cast<short>((c >> 8) & 0xFF),
                            static_cast<short>((c >> 16) & 0xFF), 255};
}

// Alpha is dropped and each channel is cut to its low eight bits.
COLORREF ToColorRef(const RGBAColor<short>& c) {
    return static_cast<COLORREF>((c.red & 0xFF) | ((c.green & 0xFF) << 8) | ((c.blue & 0xFF) << 16));
}

// All bits set, which no RGB value reaches because its top byte is zero; it therefore marks "no
// colour" in return values.
constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);
constexpr RGBAColor<short> kBlack{0, 0, 0, 255};

// The record's text up to its terminator, at most 2,047 bytes ending on a
// character boundary.
std::string RecordText(const char (&text)[2048]) {
    // Bounded, because text that fills the array has no terminator.
    const size_t length = strnlen(text, sizeof text);
    const std::string_view whole(text, length);
    return std::string(whole.substr(0, plat::Utf8CutPoint(whole, sizeof text - 1)));
}

std::string WindowText(HWND window) {
    if (window == nullptr) return {};
    const int length = ::GetWindowTextLength(window);
    if (length <= 0) return {};
    // One extra byte for the terminator GetWindowText writes. The text is then cut to the count
    // really copied, which can be less than the length asked for before.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = ::GetWindowText(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

}  // namespace

void CQZ_StaticListenerAccu::NotifyStaticDrawn(CQZ_Sender* sender, CDC* dc) {
    NotifyEach(kDrawn, [&](CQZ_StaticListener& l) { l.OnStaticDrawn(sender, dc); });
}

bool CQZ_StaticListenerAccu::NotifyStaticDrawText(CQZ_Sender* sender, QZStaticTextDrawing* drawing) {
    return NotifyFirstTrue(kDrawText, [&](CQZ_StaticListener& l) { return l.OnStaticDrawText(sender, drawing); });
}

void CQZ_StaticListenerAccu::NotifyStaticLButtonDown(CQZ_Sender* sender, UINT flags, POINT point) {
    NotifyEach(kLButtonDown, [&](CQZ_StaticListener& l) { l.OnStaticLButtonDown(sender, flags, point); });
}

void CQZ_StaticListenerAccu::NotifyStaticLButtonUp(CQZ_Sender* sender, UINT flags, POINT point) {
    NotifyEach(kLButtonUp, [&](CQZ_StaticListener& l) { l.OnStaticLButtonUp(sender, flags, point); });
}

IMPLEMENT_DYNAMIC(CQZ_Static, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_Static, CQZ_SimpleControl)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
ON_MESSAGE(WM_SIZE, OnSizeStatic)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingMessage)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
ON_MESSAGE(WM_ENABLE, OnEnableStatic)
ON_MESSAGE(WM_SETTEXT, OnSetTextStatic)
ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
ON_MESSAGE(STM_SETICON, OnSetIconMessage)
END_MESSAGE_MAP()

CQZ_Static::CQZ_Static()
    : propDisabledTextColor(&self_, &Self::GetDisabledTextColor, &Self::SetDisabledTextColor),
      propActiveTextColor(&self_, &Self::GetActiveTextColor, &Self::SetActiveTextColor),
      propFont(&self_, &Self::GetFont, &Self::SetFont),
      propDisabledFont(&self_, &Self::GetDisabledFont, &Self::SetDisabledFont),
      propActiveFont(&self_, &Self::GetActiveFont, &Self::SetActiveFont) {
    CreateDrawingObject();
    if (drawing_) {
        // Set on the drawing object directly, as the control's own properties do not work until
        // self_ is set.
        drawing_->propDisabledColor.Set(Color{255, 255, 255, 255});
        drawing_->SetFormat(kStaticFormatFromStyle);
    }
    // Last: a property set during construction does nothing.
    self_ = this;
}

CQZ_Static::~CQZ_Static() {
    // The window goes first, while every part of the static still answers its messages.
    if (m_hWnd != nullptr) DestroyWindow();
    // The dialog holds a pointer to this listener, so the link is cut before the object goes.
    DetachFromCaption();
    DetachListeners();
    ReleaseDrawingObject();
}

// --- creation ---

int CQZ_Static::Create(CWnd* parent, UINT id, const QZStaticDesign* record) {
    // The steps run in a fixed order and later ones override earlier ones. A failed subclass or
    // create ends with 0 before anything else is applied.
    if (parent == nullptr || record == nullptr) return 0;
    const QZStaticDesign& d = *record;
    const uint32_t o = d.options;
    const DWORD style = d.designer[0];
    // The four words are edges; width and height are worked out from them below.
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((o & QZS_OPT_SUBCLASS) != 0) {
        HWND item = parent->m_hWnd != nullptr ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
        // A window that already belongs to a permanent CWnd is refused, so two objects do not
        // handle the same messages.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZS_OPT_CREATE) != 0) {
        if (parent->m_hWnd == nullptr ||
            !CreateEx(0, "Static", "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                      parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
    }
    // Option 0x4 (an extended style) has no field in this record: the sixth
    // designer word carries the identifier.
    if ((o & QZS_OPT_MOVEWINDOW) != 0) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    if ((o & QZS_OPT_PREGENERIC) != 0) SetGenericOptions(d.genericOffset, d.genericType);
    // After the shorter form above, so a full record replaces what that one set. Both come before
    // Init, which may hand a background picture to the object that holds these options.
    if ((o & QZS_OPT_PREGENERICSTRUCT) != 0) SetGenericOptionsRecord(&d.generic);
    if ((o & QZS_OPT_INIT) != 0) {
        const std::string text = RecordText(d.text);
        // Passes false for notify, because MarkDesignDirty runs once at the end of Create.
        Init(id, text.c_str(), d.textHeight, d.textColor, d.flags, d.background, &d.placement, false);
    }
    // From here on the record overrides the defaults Init has just set, such as its background
    // colour and bold font.
    if ((o & QZS_OPT_BKGCOLOR) != 0) SetBackgroundColor(d.backgroundColor);
    if ((o & QZS_OPT_SETFONT) != 0) SetFontOf(&d.font, kStaticKindAll);
    if ((o & QZS_OPT_SETTEXTOFFSET) != 0) SetTextOffset(d.textOffset);
    if ((o & QZS_OPT_DISABLEDCOLOR) != 0) SetTextColorOf(d.disabledColor, kStaticKindDisabled);
    if ((o & QZS_OPT_ACTIVECOLOR) != 0) SetTextColorOf(d.activeColor, kStaticKindActive);
    if ((o & QZS_OPT_SETACTIVE) != 0) SetActive(true);
    if ((o & QZS_OPT_MINTEXTEXT) != 0) SetMinTextExtent(SIZE{d.minTextExtent.x, d.minTextExtent.y});
    if ((o & QZS_OPT_MAXTEXTEXT) != 0) SetMaxTextExtent(SIZE{d.maxTextExtent.x, d.maxTextExtent.y});
    if ((o & QZS_OPT_SIZETOMINEXT) != 0) SizeToContent(true);
    if ((o & QZS_OPT_CENTERTOMINEXT) != 0) SizeToContent(false);
    if ((o & QZS_OPT_SETICONDIB) != 0)
        SetIconImage(d.icon, &d.iconPlacement, static_cast<uint32_t>(d.iconCount), d.iconFlags);
    if ((o & QZS_OPT_SETICONINDEX) != 0) SetIconFrame(d.iconIndex);
    if ((o & QZS_OPT_SETICONOFFSET) != 0)
        SetIconOffset(CQZRect<int>{d.iconOffset.left, d.iconOffset.top, d.iconOffset.right, d.iconOffset.bottom});
    if ((o & QZS_OPT_SETICONANIMATION) != 0) SetIconAnimation(d.iconAnimation);
    if ((o & QZS_OPT_STARTICONANIMATION) != 0) StartIconAnimation();
    if ((o & QZS_OPT_SETDRAWTEXTFLAGS) != 0) SetDrawTextFlags(d.textFormat, false);
    // The window's own style decides, so a window created or found disabled is drawn disabled from
    // the start.
    if (m_hWnd != nullptr) SetDisabled((GetStyle() & WS_DISABLED) != 0);
    // Geometry first: MarkDesignDirty sizes the memory context and draws into it.
    UpdateGeometry();
    MarkDesignDirty();
    return 1;
}

void CQZ_Static::Init(UINT id, const char* text, int32_t textHeight, COLORREF textColor, uint32_t flags,
                      CQZ_DIB* picture, const RECT* placement, bool notify) {
    // The style comes first, because the steps below test its flags through Has.
    SetDesignStyle(flags);
    SetId(id);
    textHeight_ = textHeight;
    // Active text starts with the normal colour; the record's ACTIVECOLOR step can change it
    // afterwards.
    SetTextColorOf(textColor, kStaticKindNormal | kStaticKindActive);
    std::string shown;
    // A given text wins. Otherwise QZS_GETTEXT takes the window's present text, and without that
    // flag the text becomes empty.
    if (text != nullptr && *text != '\0') shown = text;
    else if ((flags & QZS_GETTEXT) != 0 && m_hWnd != nullptr) shown = WindowText(m_hWnd);
    propText.Set(CString(shown.c_str()));
    // Copies the parent's title and so replaces the text set just above.
    if ((flags & QZS_CAPTIONSTATIC) != 0) AttachToCaption();
    // An empty placement means no picture, even when a picture is given.
    if (picture != nullptr && placement != nullptr && placement->right > placement->left &&
        placement->bottom > placement->top) SetBackgroundDib(picture, *placement);
    if (drawing_) {
        // Picks up an icon the Static window already has, for example one from a dialog resource.
        if (m_hWnd != nullptr)
            drawing_->SetIcon(reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)));
        drawing_->SetBackgroundColor(212, 208, 200, 255);
    }
    LOGFONT font{};
    GetDefaultLogFont(&font);
    // Only height and weight differ from the default font; all three text kinds receive the same
    // one.
    font.lfHeight = textHeight_;
    font.lfWeight = FW_BOLD;
    SetFontOf(&font, kStaticKindAll);
    // Last, because it measures the text with the font set above.
    RestartTextScroll();
    if (notify) MarkDesignDirty();
}

// --- the drawing object ---

void CQZ_Static::CreateDrawingObject() { SetDrawingObject(std::make_unique<CQZ_StaticGUIBase>()); }

void CQZ_Static::ReleaseDrawingObject() {
    if (!drawing_) return;
    // Removed before the release, so the drawing object goes without this control still on its
    // listener list.
    drawing_->RemoveListenerIfSet(static_cast<CQZ_StaticGUIBaseListener*>(this));
    drawing_.reset();
}

void CQZ_Static::SetDrawingObject(std::unique_ptr<CQZ_StaticGUIBase> drawing) {
    // The old object goes first. A null argument is allowed and leaves the control without one:
    // the setters then return early and the getters answer defaults.
    ReleaseDrawingObject();
    drawing_ = std::move(drawing);
    if (drawing_) drawing_->AddListenerForEvents(static_cast<CQZ_StaticGUIBaseListener*>(this), 0);
}

// --- text, colours and fonts ---

void CQZ_Static::SetText(const char* text, bool refresh) {
    // A null text counts as an empty one.
    propText.Set(CString(text != nullptr ? text : ""));
    // Measures again and either starts the scroll timer or repaints.
    if (refresh) RestartTextScroll();
}

// The kinds are bits and may be combined. Only one old colour can be returned, that of the last
// kind handled in the order active, normal, disabled: for normal and active together it is the old
// normal colour.
COLORREF CQZ_Static::SetTextColorOf(COLORREF colour, uint32_t kinds) {
    if (!drawing_) return kNoColor;
    const Color c = FromColorRef(colour);
    COLORREF previous = kNoColor;
    if ((kinds & kStaticKindActive) != 0) {
        previous = ToColorRef(GetActiveTextColor());
        propActiveTextColor.Set(c);
    }
    if ((kinds & kStaticKindNormal) != 0) {
        previous = ToColorRef(GetSecondColor());
        propSecondColor.Set(c);
    }
    if ((kinds & kStaticKindDisabled) != 0) {
        previous = ToColorRef(GetDisabledTextColor());
        propDisabledTextColor.Set(c);
    }
    return previous;
}

COLORREF CQZ_Static::GetTextColorOf(uint32_t kind) const {
    if (!drawing_) return kNoColor;
    // Compares the whole value and tests no bits, so a combination of kinds falls through to the
    // normal colour.
    if (kind == kStaticKindActive) return ToColorRef(GetActiveTextColor());
    if (kind == kStaticKindDisabled) return ToColorRef(GetDisabledTextColor());
    return ToColorRef(GetSecondColor());
}

void CQZ_Static::SetBackgroundColor(COLORREF colour) {
    if (!drawing_) return;
    const Color c = FromColorRef(colour);
    drawing_->SetBackgroundColor(c.red, c.green, c.blue, 255);
    Refresh(false);
}

void CQZ_Static::SetFontOf(const LOGFONT* font, uint32_t kinds) {
    if (font == nullptr || !drawing_) return;
    // Only a single kind or all of them is accepted; a pair such as normal and active is ignored,
    // unlike in SetTextColorOf.
    if (kinds != kStaticKindNormal && kinds != kStaticKindActive && kinds != kStaticKindDisabled &&
        kinds != kStaticKindAll)
        return;
    // One copy is shared by the kinds asked for, so the caller's LOGFONT may go away after the
    // call.
    const SmartPointer<LOGFONT> copy(new LOGFONT(*font));
    if ((kinds & kStaticKindNormal) != 0) propFont.Set(copy);
    if ((kinds & kStaticKindActive) != 0) propActiveFont.Set(copy);
    if ((kinds & kStaticKindDisabled) != 0) propDisabledFont.Set(copy);
}

int CQZ_Static::GetFontOf(LOGFONT* out, uint32_t kind) const {
    if (out == nullptr) return 0;
    SmartPointer<LOGFONT> font;
    if (kind == kStaticKindNormal) font = GetFont();
    else if (kind == kStaticKindActive) font = GetActiveFont();
    if (font) *out = *font;
    return 0;
}

// Returns the former offsets and does not repaint; SetSecondRect sets the same offsets and does.
CQZRect<int> CQZ_Static::SetTextOffset(const RECT& offsets) {
    if (!drawing_) return CQZRect<int>{};
    const CQZRect<int> previous = drawing_->GetOffset();
    drawing_->SetOffset(offsets.left, offsets.top, offsets.right, offsets.bottom);
    return previous;
}

// No repaint here either. The limits matter at the next measuring, so Create sets them before
// SizeToContent.
CQZSize<int> CQZ_Static::SetMinTextExtent(const SIZE& extent) {
    if (!drawing_) return CQZSize<int>{};
    const CQZSize<int> previous = drawing_->GetMinTextExtent();
    drawing_->SetMinTextExtent(extent.cx, extent.cy);
    return previous;
}

CQZSize<int> CQZ_Static::SetMaxTextExtent(const SIZE& extent) {
    if (!drawing_) return CQZSize<int>{};
    const CQZSize<int> previous = drawing_->GetMaxTextExtent();
    drawing_->SetMaxTextExtent(extent.cx, extent.cy);
    return previous;
}

uint32_t CQZ_Static::SetDrawTextFlags(uint32_t flags, bool redraw) {
    // Tells "no drawing object" apart from a former format value.
    if (!drawing_) return 0xFFFFFFFF;
    const uint32_t previous = drawing_->GetFormat();
    drawing_->SetFormat(flags);
    if (redraw) Refresh(true);
    return previous;
}

void CQZ_Static::SetStateBits(uint32_t bits, bool on) {
    // The other state bits are read back and kept.
    const uint32_t state = GetDesignState();
    SetDesignState(on ? state | bits : state & ~bits);
}

void CQZ_Static::SetActive(bool active) {
    SetStateBits(kStaticStateActive, active);
    Refresh(true);
}

void CQZ_Static::SetDisabled(bool disabled) {
    // The state holds an enabled bit, so the argument is inverted.
    SetStateBits(kSimpleControlEnabled, !disabled);
    Refresh(true);
}

// --- size and pictures ---

CQZSize<int> CQZ_Static::GetContentExtent() {
    // Text is measured on the window's own device context; without a window or a drawing object
    // the present size is the answer.
    HDC dc = m_hWnd != nullptr ? ::GetDC(m_hWnd) : nullptr;
    if (dc == nullptr || !drawing_) {
        if (dc != nullptr) ::ReleaseDC(m_hWnd, dc);
        return GetSize();
    }
    CDC on;
    on.AttachTemporary(dc);
    const CQZSize<int> extent = drawing_->CalcTextSize(&on, this);
    // The borrowed handle is taken out of the CDC before it is released, so the wrapper does not
    // outlive it holding a dead one.
    on.AttachTemporary(nullptr);
    ::ReleaseDC(m_hWnd, dc);
    return extent;
}

void CQZ_Static::SizeToContent(bool centre) {
    if (!drawing_) return;
    // Measured before the window is moved or resized.
    const CQZSize<int> extent = GetContentExtent();
    if (centre && m_hWnd != nullptr && ::GetParent(m_hWnd) != nullptr) {
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        ScreenToParentClient(this, &r);
        // Keeps the middle where it is: a window from 10 to 110 with a 60-pixel text moves to 10 +
        // (100 - 60) / 2 = 30, so both centres lie at 60.
        SetPosition(r.left + (r.right - r.left - extent.cx) / 2, r.top + (r.bottom - r.top - extent.cy) / 2);
    }
    SetSize(extent.cx, extent.cy);
}

int CQZ_Static::SetBackgroundDib(const CQZ_DIBBase* picture, const RECT& rect) {
    if (picture == nullptr || !drawing_ || picture->GetHeader() == nullptr) return 0;
    // The absolute height covers top-down pictures, which store it as a negative number.
    const RECT whole{0, 0, picture->GetWidth(), std::abs(picture->GetHeight())};
    // A rectangle reaching past the picture is trimmed: (40, 40, 80, 60) on a 50 × 50 picture
    // becomes (40, 40, 50, 50). If nothing is left, the old background stays.
    const RECT clipped{std::max(rect.left, whole.left), std::max(rect.top, whole.top), std::min(rect.right, whole.right),
                       std::min(rect.bottom, whole.bottom)};
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return 0;
    auto* cut = new CQZ_DIB;
    // With generic graphics the drawing object builds the bitmap for this control; otherwise the
    // clipped part is copied at its own size.
    const bool made = Has(QZS_GENERIC_GRAPHICS) ? drawing_->BuildStretchedBitmap(cut, picture, clipped, this)
                                                : cut->CopyFrom(*picture, &clipped) != 0;
    // Read now, because below the bitmap is either handed over or deleted.
    const int width = cut->GetWidth();
    const int height = cut->GetHeight() == -1 ? -1 : std::abs(cut->GetHeight());
    // On success the smart pointer takes ownership, and on failure the bitmap is deleted here.
    if (made) drawing_->SetBitmap(SmartPointer<CQZ_DIB>(cut));
    else delete cut;
    if (Has(QZS_BITMAP_SIZE_CENTERED) && m_hWnd != nullptr && ::GetParent(m_hWnd) != nullptr) {
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        ScreenToParentClient(this, &r);
        // Centred on the middle of the window's present rectangle, so this has to come before
        // SetSize changes it.
        SetPosition(r.left + (r.right - r.left - width) / 2, r.top + (r.bottom - r.top - height) / 2);
    }
    if (Has(QZS_BITMAP_SIZE)) SetSize(width, height);
    return 1;
}

void CQZ_Static::SetGenericOptions(const RECT& offset, uint32_t type) {
    if (!drawing_) return;
    const SmartPointer<QZBitmapPlacement> current = drawing_->GetGenericPlacement();
    // Works on a copy of the current record, so fields other than borders and type keep their
    // values.
    QZBitmapPlacement record = current ? *current : DefaultStaticPlacement();
    // Type 0 means "leave the type as it is".
    if (type != 0) record.type = static_cast<uint16_t>(type);
    record.borders = offset;
    SetGenericOptionsRecord(&record);
}

void CQZ_Static::SetGenericOptionsRecord(const QZBitmapPlacement* record) {
    if (record == nullptr || !drawing_) return;
    // Stores a fresh copy, so the caller's record need not outlive the call.
    drawing_->SetGenericPlacement(SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(*record)));
}

// --- invalidation, scrolling, caption ---

void CQZ_Static::Refresh(bool erase) {
    // A frozen control does not invalidate its window, but the drawing object and a managing
    // drawer are still told below.
    if ((GetDesignState() & kStaticStateFrozen) == 0 && m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
    if (drawing_) drawing_->Invalidate(*this);
    // A managed control is drawn by its drawer, which has to learn of the change separately.
    if (IsManaged()) CQZMemoryRCDrawer::Invalidate(true);
    // Paints at once instead of waiting for the message queue.
    if (Has(QZS_UPDATE_WINDOW) && m_hWnd != nullptr) ::UpdateWindow(m_hWnd);
}

void CQZ_Static::StopScrollTimer() {
    // The id is cleared even when there is no window to stop the timer on; OnTimerMessage then
    // ignores a tick still in the queue.
    if (scrollTimer_ != 0 && m_hWnd != nullptr) ::KillTimer(m_hWnd, scrollTimer_);
    scrollTimer_ = 0;
}

// Decides afresh whether the text must scroll. It is called after changes of text, font or size,
// since each can alter the answer.
void CQZ_Static::RestartTextScroll() {
    if (m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const std::string text = GetText().str();
    if (!Has(QZS_SCROLL_STRING) || text.empty() || client.right - client.left <= 2 || !drawing_) {
        // A text that no longer scrolls leaves no timer ticking behind it.
        StopScrollTimer();
        Refresh(false);
        return;
    }
    StopScrollTimer();
    // Zero means the text fits; only a text wider than the client area sets it below.
    textWidth_ = 0;
    drawing_->SetScrollOffset(0);
    const uint32_t state = GetDesignState();
    // Active comes before disabled and disabled before normal; the width must be measured in the
    // font that applies to the state.
    const SmartPointer<LOGFONT> font = (state & kStaticStateActive) != 0      ? GetActiveFont()
                                       : (state & kSimpleControlEnabled) == 0 ? GetDisabledFont()
                                                                              : GetFont();
    if (HDC dc = ::GetDC(m_hWnd)) {
        HFONT made = font ? ::CreateFontIndirect(font.get()) : nullptr;
        HGDIOBJ old = made != nullptr ? ::SelectObject(dc, made) : nullptr;
        SIZE extent{0, 0};
        // In a 100-pixel client a 160-pixel text is recorded and scrolls, while one of exactly 100
        // pixels does not.
        if (::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent) &&
            extent.cx > client.right - client.left)
            textWidth_ = extent.cx;
        // The old font goes back first, because a font must not be deleted while it is selected.
        if (old != nullptr) ::SelectObject(dc, old);
        if (made != nullptr) ::DeleteObject(made);
        ::ReleaseDC(m_hWnd, dc);
    }
    if (textWidth_ != 0) {
        // Taken right before the timer starts, so the first step does not count the time before
        // it.
        lastTick_ = timeGetTime();
        // The control's id doubles as the timer id, which OnTimerMessage compares.
        scrollTimer_ = ::SetTimer(m_hWnd, GetId(), kStaticScrollInterval, nullptr);
    } else {
        Refresh(false);
    }
}

// Runs on each scroll tick: adds up real time until the opening wait is over, then shifts the text
// by one pixel per tick.
void CQZ_Static::ScrollStep() {
    const uint32_t now = timeGetTime();
    scrollElapsed_ += now - lastTick_;
    lastTick_ = now;
    if (scrollElapsed_ <= kStaticScrollWait || !drawing_) return;
    drawing_->SetScrollOffset(drawing_->GetScrollOffset() + 1);
    Refresh(false);
    // With a 160-pixel text and a 100-pixel client the offset climbs to 160 and then restarts at
    // -100, one client width before the start position.
    if (drawing_->GetScrollOffset() >= textWidth_) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        drawing_->SetScrollOffset(-(client.right - client.left));
        // Put back to exactly the wait, so the next tick with any time passed moves on without a
        // new pause.
        scrollElapsed_ = kStaticScrollWait;
    }
}

void CQZ_Static::AttachToCaption() {
    if (m_hWnd == nullptr) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    // The title is copied even when the parent turns out not to be a dialog that sends caption
    // events.
    propText.Set(CString(WindowText(parent).c_str()));
    SetActive(true);
    // Drops an earlier link first, so that a repeated call does not register the control twice.
    DetachFromCaption();
    // Null for a parent of another kind; the title is then taken once and not followed.
    captionSource_ = dynamic_cast<CQZ_BeautyDialogDesignerListenerAccu*>(CWnd::FromHandlePermanent(parent));
    if (captionSource_ != nullptr)
        captionSource_->AddListenerForEvents(static_cast<CQZ_BeautyDialogDesignerListener*>(this),
                                             kStaticCaptionEvents);
}

void CQZ_Static::DetachFromCaption() {
    // A second call does nothing, so WM_DESTROY and the destructor can both make it.
    if (captionSource_ == nullptr) return;
    captionSource_->RemoveListenerIfSet(static_cast<CQZ_BeautyDialogDesignerListener*>(this));
    captionSource_ = nullptr;
}

void CQZ_Static::qzbddSetText(CQZ_Sender*, CWnd* dialog) {
    // The style is tested at each event, so clearing the flag stops the following while the link
    // stays in place.
    if (!Has(QZS_CAPTIONSTATIC) || dialog == nullptr || dialog->m_hWnd == nullptr) return;
    SetText(WindowText(dialog->m_hWnd).c_str(), true);
}

void CQZ_Static::qzbddActivate(CQZ_Sender*, CWnd*, UINT state, CWnd*, bool) {
    if (!Has(QZS_CAPTIONSTATIC)) return;
    // Both ways of activating count as active; any other state, WA_INACTIVE included, counts as
    // inactive.
    SetActive(state == WA_ACTIVE || state == WA_CLICKACTIVE);
}

// --- drawing ---

int CQZ_Static::DrawToMemoryRC(CDC* dc) {
    // A design that is not dirty is not drawn again; the memory context keeps its earlier content
    // and 0 is returned.
    if (!drawing_ || IsDesignDirty() == 0) return 0;
    CQZControlRC* rc = GetControlRC();
    rc->BeginDraw(dc);
    // Only the enabled bit is decided here; the active state is not handled at this level.
    if ((GetDesignState() & kSimpleControlEnabled) != 0) drawing_->ShowNormal(*rc, *this);
    else drawing_->ShowDisabled(*rc, *this);
    rc->EndDraw();
    return 1;
}

// Renders ahead of WM_PAINT on a borrowed window context, after bringing the geometry up to date.
void CQZ_Static::DrawToRC() {
    if (m_hWnd == nullptr) return;
    UpdateGeometry();
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) return;
    CDC on;
    on.AttachTemporary(dc);
    DrawToMemoryRC(&on);
    on.AttachTemporary(nullptr);
    ::ReleaseDC(m_hWnd, dc);
}

void CQZ_Static::OnDrawn(CQZ_Sender*, IQZMemoryRC* context) {
    // The drawing object's event goes out again with this control and its id as the sender, so
    // listeners need not know the drawing object.
    CQZ_Sender sender(static_cast<CQZ_ControlBase*>(this), static_cast<int32_t>(propId.Get()));
    NotifyStaticDrawn(&sender, context != nullptr ? context->GetDC() : nullptr);
}

bool CQZ_Static::OnDrawIcon(CQZ_Sender*, IQZMemoryRC* context, HICON, const CQZRect<int>&) {
    // The icon and rectangle passed in are not used; DrawIcon does the drawing.
    if (context != nullptr) DrawIcon(context->GetDC());
    return false;
}

bool CQZ_Static::OnDrawText(CQZ_Sender*, QZStaticTextDrawing* drawing) {
    CQZ_Sender sender(static_cast<CQZ_ControlBase*>(this), static_cast<int32_t>(propId.Get()));
    return NotifyStaticDrawText(&sender, drawing);
}

bool CQZ_Static::InvalidateIcon() {
    const bool done = CQZAnimatedIconControl::InvalidateIcon();
    Refresh(true);
    return done;
}

// --- the properties ---

CQZ_Static::Color CQZ_Static::GetDisabledTextColor() const {
    return drawing_ ? drawing_->GetDisabledColor() : kBlack;
}

void CQZ_Static::SetDisabledTextColor(short red, short green, short blue, short alpha) {
    // An unchanged colour returns early and saves a repaint; the active and normal colours do the
    // same.
    if (!drawing_ || drawing_->GetDisabledColor() == Color{red, green, blue, alpha}) return;
    drawing_->SetDisabledColor(red, green, blue, alpha);
    Refresh(false);
}

CQZ_Static::Color CQZ_Static::GetActiveTextColor() const { return drawing_ ? drawing_->GetActiveColor() : kBlack; }

void CQZ_Static::SetActiveTextColor(short red, short green, short blue, short alpha) {
    if (!drawing_ || drawing_->GetActiveColor() == Color{red, green, blue, alpha}) return;
    drawing_->SetActiveColor(red, green, blue, alpha);
    Refresh(false);
}

SmartPointer<LOGFONT> CQZ_Static::GetActiveFont() const {
    return drawing_ ? drawing_->GetActiveFont() : SmartPointer<LOGFONT>();
}
void CQZ_Static::SetActiveFont(SmartPointer<LOGFONT> font) {
    // Font setters do not repaint, unlike the colour setters. Init covers this by calling
    // RestartTextScroll afterwards.
    if (drawing_) drawing_->SetActiveFont(std::move(font));
}
SmartPointer<LOGFONT> CQZ_Static::GetFont() const {
    return drawing_ ? drawing_->GetNormalFont() : SmartPointer<LOGFONT>();
}
void CQZ_Static::SetFont(SmartPointer<LOGFONT> font) {
    if (drawing_) drawing_->SetNormalFont(std::move(font));
}
SmartPointer<LOGFONT> CQZ_Static::GetDisabledFont() const {
    return drawing_ ? drawing_->GetDisabledFont() : SmartPointer<LOGFONT>();
}
void CQZ_Static::SetDisabledFont(SmartPointer<LOGFONT> font) {
    if (drawing_) drawing_->SetDisabledFont(std::move(font));
}

// --- the control base ---

void CQZ_Static::SetControlText(CString text) {
    CQZ_SimpleControl::SetControlText(std::move(text));
    SetStateBits(kStaticStateTextSet, true);
    // Only the drawing object is told; repainting is left to callers such as SetText and
    // OnSetTextStatic.
    if (drawing_) drawing_->Invalidate(*this);
}

void CQZ_Static::MarkDesignDirty() {
    CQZ_SimpleControl::MarkDesignDirty();
    const CQZSize<int> size = GetSize();
    CQZControlRC* rc = GetControlRC();
    // The context must have the control's size before DrawToRC draws into it.
    rc->SetSize(size.cx, size.cy);
    if (m_hWnd != nullptr) RegisterDrawerWithParent(this, CWnd::FromHandle(::GetParent(m_hWnd)));
    if (Has(QZS_NO_BACKGRND) && !IsManaged()) rc->SetOptions(rc->GetOptions() | 1);
    DrawToRC();
}

uint32_t CQZ_Static::GetDesignOptions() const { return m_hWnd != nullptr ? GetStyle() : 0; }

void CQZ_Static::SetDesignOptions(uint32_t options) {
    // ModifyStyle is given nothing to remove, so bits missing from options stay set in the window.
    if (m_hWnd != nullptr) ModifyStyle(0, options);
}

uint8_t CQZ_Static::GetAlpha() const { return drawing_ ? drawing_->GetAlpha() : 255; }

void CQZ_Static::SetAlpha(uint8_t alpha) {
    if (!drawing_) return;
    drawing_->SetAlpha(alpha);
    Refresh(false);
}

CQZ_Static::Color CQZ_Static::GetColor() const {
    // Opaque red stands in while there is no drawing object.
    return drawing_ ? drawing_->GetBackgroundColor() : Color{255, 0, 0, 255};
}

void CQZ_Static::SetColor(short red, short green, short blue, short alpha) {
    if (!drawing_) return;
    drawing_->SetBackgroundColor(red, green, blue, alpha);
    Refresh(false);
}

// The generic "second colour" is this control's normal text colour.
CQZ_Static::Color CQZ_Static::GetSecondColor() const { return drawing_ ? drawing_->GetColor() : kBlack; }

void CQZ_Static::SetSecondColor(short red, short green, short blue, short alpha) {
    if (!drawing_ || drawing_->GetColor() == Color{red, green, blue, alpha}) return;
    drawing_->SetColor(red, green, blue, alpha);
    Refresh(false);
}

// The generic "second rectangle" is the text offset.
CQZRect<int> CQZ_Static::GetSecondRect() const { return drawing_ ? drawing_->GetOffset() : CQZRect<int>{}; }

void CQZ_Static::SetSecondRect(int left, int top, int right, int bottom) {
    if (!drawing_) return;
    drawing_->SetOffset(left, top, right, bottom);
    Refresh(false);
}

// The generic design value is the text format, the same value SetDrawTextFlags changes.
uint32_t CQZ_Static::GetDesignValue() const { return drawing_ ? drawing_->GetFormat() : 0; }

void CQZ_Static::SetDesignValue(uint32_t value) {
    if (!drawing_) return;
    drawing_->SetFormat(value);
    Refresh(false);
}

// --- mouse ---

CQZ_Sender CQZ_Static::MouseSender() {
    // Takes the id from the window, whereas the drawing events use propId; without a window it is
    // 0.
    return CQZ_Sender(static_cast<CQZ_ControlBase*>(this), m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}

void CQZ_Static::MouseDown(UINT flags, POINT point) {
    CQZ_Sender sender = MouseSender();
    NotifyStaticLButtonDown(&sender, flags, point);
}

void CQZ_Static::MouseUp(UINT flags, POINT point) {
    CQZ_Sender sender = MouseSender();
    NotifyStaticLButtonUp(&sender, flags, point);
}

// Offers a mouse message to a managing drawer. False means nobody manages this control, and the
// caller then handles the message itself.
bool CQZ_Static::RouteMouse(int32_t type, WPARAM wParam, LPARAM lParam) {
    if (!NotifyIsManagingDrawer(this)) return false;
    DrawerMouseEvent event;
    event.type = type;
    event.x = GET_X_LPARAM(lParam);
    event.y = GET_Y_LPARAM(lParam);
    const CQZPoint<int> at = propPosition.Get();
    // Client coordinates become the manager's by adding the control's position: (5, 6) in a
    // control at (40, 50) is sent as (45, 56).
    event.managerX = event.x + at.x;
    event.managerY = event.y + at.y;
    event.keyFlags = static_cast<int32_t>(wParam);
    // Moves carry button 0, and HandleMouseEvent ignores anything but button 1.
    event.button = type == kDrawerMouseMove ? 0 : 1;
    NotifyDrawerMouseEvent(this, &event);
    return true;
}

void CQZ_Static::HandleMouseEvent(DrawerMouseEvent* event, bool) {
    if (event == nullptr || event->button != 1) return;
    const CQZPoint<int> at = propPosition.Get();
    // Undoes the addition made in RouteMouse, so listeners get client coordinates whichever way
    // the event came.
    const POINT point{event->managerX - at.x, event->managerY - at.y};
    const UINT flags = static_cast<UINT>(event->keyFlags);
    if (event->type == kDrawerMouseDown) MouseDown(flags, point);
    else if (event->type == kDrawerMouseUp) MouseUp(flags, point);
}

LRESULT CQZ_Static::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    // A message that arrives while the managing query is marked as running is dropped, which keeps
    // RouteMouse from being entered again from within its own query.
    if ((CQZMemoryRCDrawerListenerAccu::notifying_ & kIsManaging) != 0) return 0;
    RouteMouse(kDrawerMouseMove, wParam, lParam);
    return 0;
}

LRESULT CQZ_Static::OnLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
    if ((CQZMemoryRCDrawerListenerAccu::notifying_ & kIsManaging) != 0) return 0;
    // When managed, the listeners hear of the press through HandleMouseEvent; calling MouseDown
    // here as well would tell them twice.
    if (RouteMouse(kDrawerMouseDown, wParam, lParam)) return 0;
    // Default processing runs before the listeners, and its result is kept for the return.
    const LRESULT result = Default();
    MouseDown(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return result;
}

LRESULT CQZ_Static::OnLButtonUpMessage(WPARAM wParam, LPARAM lParam) {
    if ((CQZMemoryRCDrawerListenerAccu::notifying_ & kIsManaging) != 0) return 0;
    if (RouteMouse(kDrawerMouseUp, wParam, lParam)) return 0;
    const LRESULT result = Default();
    MouseUp(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return result;
}

// --- messages ---

LRESULT CQZ_Static::OnPaintMessage(WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    if (paint != nullptr) {
        CDC on;
        on.AttachTemporary(paint);
        if (IsManaged()) {
            HWND parent = ::GetParent(m_hWnd);
            // A parent with WS_CLIPCHILDREN cannot draw over this window, so the managed control
            // has to paint itself; otherwise the area is left to the parent.
            if (parent != nullptr && (::GetWindowLongPtr(parent, GWL_STYLE) & WS_CLIPCHILDREN) != 0) Paint(&on);
        } else {
            // Brings the memory context up to date if the design is dirty; the copy to the window
            // follows in either case.
            DrawToMemoryRC(&on);
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            const QZBlendParams copy;
            GetControlRC()->Draw(&on, &client, &copy);
        }
        on.AttachTemporary(nullptr);
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CQZ_Static::OnTimerMessage(WPARAM wParam, LPARAM) {
    // Icon animation shares WM_TIMER, so the id is checked here, and the icon code below sees each
    // tick as well.
    if (Has(QZS_SCROLL_STRING) && wParam == static_cast<WPARAM>(GetId()) && scrollTimer_ != 0) ScrollStep();
    OnIconTimer(static_cast<uintptr_t>(wParam));
    return Default();
}

LRESULT CQZ_Static::OnDestroyMessage(WPARAM, LPARAM) {
    // Done before the default processing, while the window handle needed by KillTimer is still
    // valid.
    StopScrollTimer();
    DetachFromCaption();
    return Default();
}

LRESULT CQZ_Static::OnSizeStatic(WPARAM wParam, LPARAM lParam) {
    // The base handler runs first; the size is read after it and passed to the memory context.
    const LRESULT result = OnSizeMessage(wParam, lParam);
    if (drawing_) {
        const CQZSize<int> size = GetSize();
        GetControlRC()->SetSize(size.cx, size.cy);
        drawing_->Invalidate(*this);
    }
    // A new client width can make a text start or stop scrolling.
    RestartTextScroll();
    return result;
}

LRESULT CQZ_Static::OnShowWindowMessage(WPARAM wParam, LPARAM) {
    if (IsManaged()) NotifyDrawerShow(this, wParam == 1);
    return Default();
}

LRESULT CQZ_Static::OnWindowPosChangingMessage(WPARAM, LPARAM lParam) {
    const LRESULT result = Default();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos != nullptr && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != 0) {
        const CQZPoint<int> at = GetPosition();
        const CQZSize<int> size = GetSize();
        NotifyDrawerPositionChanging(this, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy});
    }
    return result;
}

LRESULT CQZ_Static::OnEnableStatic(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnEnableMessage(wParam, lParam);
    // Changes the state bit and repaints, so the disabled look follows EnableWindow.
    SetDisabled(wParam == 0);
    return result;
}

LRESULT CQZ_Static::OnSetTextStatic(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnSetTextMessage(wParam, lParam);
    Refresh(false);
    return result;
}

LRESULT CQZ_Static::OnGetFontMessage(WPARAM, LPARAM) {
    if (drawing_) {
        // A font the drawing object has already made is handed out directly. It stays that
        // object's property, so the asker must not delete it.
        if (const SmartPointer<CFont> made = drawing_->GetFont(); made && made->GetSafeHandle() != nullptr)
            return reinterpret_cast<LRESULT>(made->GetSafeHandle());
        if (const SmartPointer<LOGFONT> font = GetFont()) {
            // The drawing object makes its font from the normal one when it measures.
            if (HDC dc = ::GetDC(m_hWnd)) {
                CDC on;
                on.AttachTemporary(dc);
                drawing_->CalcTextSize(&on, this);
                on.AttachTemporary(nullptr);
                ::ReleaseDC(m_hWnd, dc);
            }
            if (const SmartPointer<CFont> made = drawing_->GetFont(); made && made->GetSafeHandle() != nullptr)
                return reinterpret_cast<LRESULT>(made->GetSafeHandle());
        }
    }
    // Reached without a drawing object, or when no font could be made.
    return Default();
}

LRESULT CQZ_Static::OnSetIconMessage(WPARAM wParam, LPARAM) {
    if (!drawing_) return 0;
    // The icon is kept by the drawing object, so the window's default handling is not called.
    drawing_->SetIcon(reinterpret_cast<HICON>(wParam));
    return static_cast<LRESULT>(wParam);
}

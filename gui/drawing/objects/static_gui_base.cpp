/*
 * Draws the face of a static control in layers, background or bitmap first, then icon, then text,
 * and lets listeners take over the icon and the text. The Show methods choose a look, DrawLook
 * makes that look's font current, and Paint redraws the layers when the face is stale or the
 * context is not buffered. Settings, the current font and the stale bit share one state object,
 * and setters go through Change so that the next Paint redraws. CalcTextSize measures with that
 * same font, while BuildStretchedBitmap works apart from painting and fits a bitmap to the control
 * from two caps and a repeated middle.
 */
#include "gui/drawing/objects/static_gui_base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/controls/control_base.h"
#include "gui/drawing/blit_operations.h"
#include "gui/rendering/memory_render_context.h"
#include "gui/rendering/render_context_drawing.h"
#include "platform/text/utf8.h"
#include "platform/ui/window_tree.h"

namespace static_drawing {

// Channels are shorts, so only the low byte of each is kept: 256 becomes 0 and -1 becomes 255.
// Alpha is dropped, as a COLORREF has no place for it.
COLORREF ToColorRef(const RGBAColor<short>& c) {
    return RGB(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF);
}

// Measures with the font selected in dc, so select it first. Text is taken as a single line, and
// empty text gives 0 by 0, without a line height.
SIZE Extent(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    if (!text.empty()) ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

// Byte offsets of the characters of text, with its length last.
std::vector<size_t> CharacterStarts(const std::string& text) {
    // For a one-byte character followed by a two-byte one the result is 0, 1, 3. The closing
    // length means there is one entry more than there are characters, and that even empty text
    // yields one entry.
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        char32_t cp = 0;
        pos += plat::DecodeUtf8Char(text, pos, cp);
    }
    starts.push_back(text.size());
    return starts;
}

// The pieces of text between any of the separators.
std::vector<std::string> Split(const std::string& text, const char* separators) {
    // Neighbouring separators give empty pieces: "a\n\nb" splits into "a", "" and "b". Empty text
    // gives one empty piece, so the result is never empty.
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find_first_of(separators, begin);
        pieces.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return pieces;
        begin = end + 1;
    }
}

// The widest of the pieces.
SIZE Widest(HDC dc, const std::vector<std::string>& pieces) {
    SIZE widest{0, 0};
    for (const std::string& piece : pieces) {
        const SIZE size = Extent(dc, piece);
        // The height test lets the first piece with a height replace an empty one. After that only
        // a wider piece wins, so cy is the height of one line and not of all the pieces.
        if (size.cx > widest.cx || widest.cy == 0) widest = size;
    }
    return widest;
}

// The comparison covers all bytes, including those after the end of the face name. Descriptions
// that differ only there count as different, which merely costs a new font.
bool SameFont(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0; }

}  // namespace static_drawing

// Follows the look whose font was last made, not the look last asked for, because DrawLook moves
// current only when MakeFont succeeds.
const RGBAColor<short>& QZStaticDrawState::CurrentColor() const {
    switch (current) {
    case Look::kDisabled: return disabledColor;
    case Look::kActive: return activeColor;
    case Look::kNormal: break;
    }
    return normalColor;
}

QZBitmapPlacement DefaultStaticPlacement() {
    QZBitmapPlacement p;
    p.type = QZS_GENERIC_HORIZONTAL;
    // Caps of ten pixels at the left and right suit the horizontal type, which takes its cap sizes
    // from these two borders alone.
    p.borders = RECT{10, 0, 10, 0};
    p.leftMode = 4, p.topMode = 2, p.rightMode = 4, p.bottomMode = 2;
    p.centerMode = 1;
    p.quality = 1;
    p.rop = SRCCOPY;
    // Magenta, which reads the same whether red or blue is the low byte.
    p.transparency = 0xFF00FF;
    p.centerColor = -1;
    p.alpha = 255;
    return p;
}

void CQZ_StaticGUIBaseListenerAccu::NotifyDrawn(CQZ_Sender* sender, IQZMemoryRC* context) {
    NotifyEach(kDrawn, [&](CQZ_StaticGUIBaseListener& l) { l.OnDrawn(sender, context); });
}

bool CQZ_StaticGUIBaseListenerAccu::NotifyDrawText(CQZ_Sender* sender, QZStaticTextDrawing* drawing) {
    // True tells OutputText that the listener has dealt with the text, so nothing more is drawn
    // for that call.
    return NotifyFirstTrue(kDrawText, [&](CQZ_StaticGUIBaseListener& l) { return l.OnDrawText(sender, drawing); });
}

bool CQZ_StaticGUIBaseListenerAccu::NotifyDrawIcon(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon,
                                                   const CQZRect<int>& rect) {
    return NotifyFirstTrue(kDrawIcon,
                           [&](CQZ_StaticGUIBaseListener& l) { return l.OnDrawIcon(sender, context, icon, rect); });
}

// The properties receive the address of self_, not its value, so they can be built before the body
// assigns it. None of them may be used until then. propFont has no setter because the font is made
// from the descriptions.
CQZ_StaticGUIBase::CQZ_StaticGUIBase()
    : propMinTextExtent(&self_, &Self::GetMinTextExtent, &Self::SetMinTextExtent),
      propMaxTextExtent(&self_, &Self::GetMaxTextExtent, &Self::SetMaxTextExtent),
      propScrollOffset(&self_, &Self::GetScrollOffset, &Self::SetScrollOffset),
      propNormalFont(&self_, &Self::GetNormalFont, &Self::SetNormalFont),
      propDisabledFont(&self_, &Self::GetDisabledFont, &Self::SetDisabledFont),
      propActiveFont(&self_, &Self::GetActiveFont, &Self::SetActiveFont),
      propFont(&self_, &Self::GetFont),
      propDisabledColor(&self_, &Self::GetDisabledColor, &Self::SetDisabledColor),
      propActiveColor(&self_, &Self::GetActiveColor, &Self::SetActiveColor),
      propBackgroundColor(&self_, &Self::GetBackgroundColor, &Self::SetBackgroundColor),
      propIcon(&self_, &Self::GetIcon, &Self::SetIcon),
      propIconRect(&self_, &Self::GetIconRect, &Self::SetIconRect),
      propBitmap(&self_, &Self::GetBitmap, &Self::SetBitmap),
      propGenericPlacement(&self_, &Self::GetGenericPlacement, &Self::SetGenericPlacement),
      state_(new QZStaticDrawState) {
    // Each object starts with its own copy of the defaults, so placed drawing and
    // BuildStretchedBitmap have a placement before one is set.
    state_->placement = SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(DefaultStaticPlacement()));
    self_ = this;
}

CQZ_StaticGUIBase::~CQZ_StaticGUIBase() = default;

// Marks the face stale even when the value is the same, so setting a property again costs a
// repaint. Editing the object behind a pointer field does not pass through here and needs
// Invalidate.
template <typename T>
void CQZ_StaticGUIBase::Change(T& field, const T& value) {
    field = value;
    state_->stale |= 1;
}

// Bit 0 of stale means that the face must be painted again. Paint clears it, and IsFaceValid tests
// this bit alone.
void CQZ_StaticGUIBase::Invalidate(CQZ_ControlBase&) { state_->stale |= 1; }
bool CQZ_StaticGUIBase::IsFaceValid() const { return (state_->stale & 1) == 0; }

// The active look comes from the control's design state rather than from the mouse, which is why
// hover and pressed can share this method.
void CQZ_StaticGUIBase::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) {
    const bool active = (control.GetDesignState() & kStaticStateActive) != 0;
    DrawLook(context, control, active ? QZStaticDrawState::Look::kActive : QZStaticDrawState::Look::kNormal);
}
void CQZ_StaticGUIBase::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) { ShowNormal(context, control); }
void CQZ_StaticGUIBase::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) { ShowNormal(context, control); }
void CQZ_StaticGUIBase::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) {
    DrawLook(context, control, QZStaticDrawState::Look::kDisabled);
}

// The font has to be settled before Paint, since PaintText selects whatever s.font holds. Font and
// colour change together: a control drawn active without an active font keeps its earlier font,
// and its active colour is not used.
void CQZ_StaticGUIBase::DrawLook(IQZMemoryRC& context, CQZ_ControlBase& control, QZStaticDrawState::Look look) {
    // Without a DC the stale bit stays set, so the painting is made up for on a later call.
    if (context.GetDC() == nullptr) return;
    QZStaticDrawState& s = *state_;
    const SmartPointer<LOGFONT>& font = look == QZStaticDrawState::Look::kActive     ? s.activeFont
                                        : look == QZStaticDrawState::Look::kDisabled ? s.disabledFont
                                                                                     : s.normalFont;
    // A look without a font (or one no face answers) keeps the font and colour before it.
    if (font && MakeFont(font)) s.current = look;
    Paint(context, control);
}

// Makes s.font match the description and returns true when it does, reusing the present font where
// possible. On false the earlier font is left as it was.
bool CQZ_StaticGUIBase::MakeFont(const SmartPointer<LOGFONT>& description) {
    QZStaticDrawState& s = *state_;
    if (!description) return false;
    // The pointer test notices another description object, and the content test notices one edited
    // in place since the font was made.
    if (s.font && s.font->GetSafeHandle() != nullptr && s.fontSource == description.get() &&
        static_drawing::SameFont(s.fontMadeFrom, *description)) {
        return true;
    }
    // The new handle is made before the old one is deleted, so a failure leaves a usable font.
    HFONT made = ::CreateFontIndirect(description.get());
    if (made == nullptr) return false;
    if (!s.font) s.font = SmartPointer<CFont>(new CFont);
    // The old handle must go before Attach, or it would be lost without being freed. GDI also
    // requires that it is not selected in a DC at this point, which is why PaintText and
    // CalcTextSize select the former font back before they return.
    s.font->DeleteObject();
    s.font->Attach(made);
    s.fontSource = description.get();
    // A copy is kept, not just the pointer, so that later edits to the description can be
    // detected.
    s.fontMadeFrom = *description;
    return true;
}

void CQZ_StaticGUIBase::Paint(IQZMemoryRC& context, CQZ_ControlBase& control) {
    QZStaticDrawState& s = *state_;
    // A buffered context can show its earlier pixels again, so its layers are painted only when
    // stale. An unbuffered one is painted on each call.
    if ((s.stale & 1) != 0 || !context.IsBuffered()) {
        // Clearing comes first because the background may leave pixels unpainted, and old ones
        // would show through there.
        if (context.HasAlpha()) context.Clear();
        PaintBackground(&context, &control);
        PaintIcon(&context, &control);
        PaintText(&context, &control);
        s.stale &= ~1u;
    }
    // Listeners are told on each call with a DC, also when the layers were not painted again.
    if (context.GetDC() != nullptr) {
        CQZ_Sender sender(this, static_cast<int32_t>(control.GetId()));
        NotifyDrawn(&sender, &context);
    }
}

// Fills first, then draws the bitmap over the fill, so a transparent bitmap shows the chosen
// colour through its holes.
void CQZ_StaticGUIBase::PaintBackground(IQZMemoryRC* context, CQZ_ControlBase* control) {
    if (context == nullptr || control == nullptr) return;
    CDC* dc = context->GetDC();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
    const QZStaticDrawState& s = *state_;
    const uint32_t style = control->GetDesignStyle();
    const CQZSize<int> size = control->GetSize();
    const RECT area{0, 0, size.cx, size.cy};
    HDC hdc = dc->GetSafeHdc();
    // Black wins when both styles are set. The light gray fill is only for a control that has no
    // bitmap, no colour style and no style forbidding a background.
    if ((style & QZS_BLACK_BACKGRND) != 0 || (style & QZS_USER_BACKGRND) != 0) {
        HBRUSH brush = ::CreateSolidBrush((style & QZS_BLACK_BACKGRND) != 0 ? RGB(0, 0, 0)
                                                                            : static_drawing::ToColorRef(s.background));
        ::FillRect(hdc, &area, brush);
        ::DeleteObject(brush);
    } else if (s.hasBitmap == 0 && (style & QZS_NO_BACKGRND) == 0) {
        ::FillRect(hdc, &area, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    }
    if (s.hasBitmap == 0 || !s.bitmap || !s.bitmap->IsUsable()) return;
    const CQZ_DIB& bitmap = *s.bitmap;
    // Generic graphics follow the placement. Otherwise a transparent bitmap is drawn with its own
    // size and an opaque one is stretched over the whole control. The height is made positive
    // because a DIB with top-down rows can carry a negative one.
    if ((style & QZS_GENERIC_GRAPHICS) != 0) {
        if (!s.placement) return;
        if ((style & QZS_TRANSPARENT_BACKGRND) != 0) {
            DrawPlacedTransparent(bitmap, dc, area, *s.placement);
        } else {
            DrawPlaced(bitmap, context, area, *s.placement);
        }
    } else if ((style & QZS_TRANSPARENT_BACKGRND) != 0) {
        bitmap.DrawTransparentPixels(dc, 0, 0, 0, 0, bitmap.GetWidth(), std::abs(bitmap.GetHeight()),
                                     RGB(255, 0, 255));
    } else {
        StretchDraw(bitmap, context, 0, 0, size.cx, size.cy, 0, 0, bitmap.GetWidth(), std::abs(bitmap.GetHeight()),
                    SRCCOPY);
    }
}

void CQZ_StaticGUIBase::PaintIcon(IQZMemoryRC* context, CQZ_ControlBase* control) {
    if (context == nullptr || control == nullptr) return;
    CDC* dc = context->GetDC();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
    const QZStaticDrawState& s = *state_;
    CQZ_Sender sender(this, static_cast<int32_t>(control->GetId()));
    // Listeners are asked even when there is no icon, so one can draw its own. The icon rectangle
    // is only passed to them; the drawing below does not use it.
    if (NotifyDrawIcon(&sender, context, s.icon, s.iconRect) || s.icon == nullptr) return;
    const CQZSize<int> size = control->GetSize();
    // Centred icons keep the system icon size, which is what DrawIcon draws; others are stretched
    // to the control. With a width of 100 and 32-pixel icons, x is 50 - 16 - 1 = 33.
    if ((control->GetDesignOptions() & kStaticCenterImage) != 0) {
        const int x = size.cx / 2 - ::GetSystemMetrics(SM_CXICON) / 2 - 1;
        const int y = size.cy / 2 - ::GetSystemMetrics(SM_CYICON) / 2 - 1;
        ::DrawIcon(dc->GetSafeHdc(), x, y, s.icon);
    } else {
        ::DrawIconEx(dc->GetSafeHdc(), 0, 0, s.icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    }
}

void CQZ_StaticGUIBase::PaintText(IQZMemoryRC* context, CQZ_ControlBase* control) {
    if (context == nullptr || control == nullptr) return;
    CDC* dc = context->GetDC();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
    HDC hdc = dc->GetSafeHdc();
    const QZStaticDrawState& s = *state_;
    const uint32_t style = control->GetDesignStyle();

    std::string text = control->GetText().str();
    // The cut goes through Utf8CutPoint and not straight to the limit, as a cut inside a
    // multi-byte character would leave broken bytes at the end.
    text.resize(plat::Utf8CutPoint(text, kStaticTextLimit));

    const CQZSize<int> size = control->GetSize();
    const CQZRect<int> margin = control->GetDesignRect();
    // Margin and offset are insets on all four sides, not coordinates. With a width of 200, a
    // right margin of 10 and a right offset of 5, the area ends at 185.
    const RECT area{margin.left + s.offset.left, margin.top + s.offset.top,
                    size.cx - margin.right - s.offset.right, size.cy - margin.bottom - s.offset.bottom};

    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ oldFont = nullptr;
    if (s.font && s.font->GetSafeHandle() != nullptr) oldFont = ::SelectObject(hdc, s.font->GetSafeHandle());

    // Must follow the font selection, because truncation measures with the font in the DC.
    if ((style & QZS_TRUNCATE_STRING) != 0) TruncateToFit(hdc, *control, text, true);

    const RGBAColor<short>& color = s.CurrentColor();
    const COLORREF oldColor = ::SetTextColor(hdc, static_drawing::ToColorRef(color));

    const SIZE extent = static_drawing::Extent(hdc, text);
    // Centres one line, a pixel low: an area from 0 to 40 with text 16 high gives 20 - 8 + 0 + 1 =
    // 13. Only the TextOut path uses it.
    const int y = (area.bottom - area.top) / 2 - extent.cy / 2 + area.top + 1;

    enum { kCentre, kLeft, kRight } horizontal = kCentre;
    // If several alignment styles are set, centre goes before left and left before right. With
    // none of them the text is centred.
    if ((style & QZS_TEXTALIGN_CENTER) != 0) horizontal = kCentre;
    else if ((style & QZS_TEXTALIGN_LEFT) != 0) horizontal = kLeft;
    else if ((style & QZS_TEXTALIGN_RIGHT) != 0) horizontal = kRight;
    // x is the reference point that TextOut aligns to, not always the left edge. For an area from
    // 10 to 110 it is 60 when centred, 10 for left and 110 for right.
    int x = static_cast<int>((area.right - area.left) * 0.5 + area.left);
    UINT align = TA_CENTER;
    if (horizontal == kLeft) x = area.left, align = TA_LEFT;
    if (horizontal == kRight) x = area.right, align = TA_RIGHT;

    // An explicit format overrides all the layout styles below. Mode 0 lays the text out in the
    // area, so the position arguments are plain zeros.
    if (s.format != kStaticFormatFromStyle) {
        OutputText(*context, *control, text, area, s.format, color, 0, 0, 0, TA_LEFT);
    } else if ((style & QZS_DRAW_PATH_TEXT) != 0) {
        // Left needs no flag here, since DT_LEFT is zero.
        const uint32_t format = DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_VCENTER |
                                (horizontal == kCentre ? DT_CENTER : horizontal == kRight ? DT_RIGHT : 0);
        OutputText(*context, *control, text, area, format, color, 0, 0, 0, TA_LEFT);
    } else if ((style & QZS_MULTILINE) != 0) {
        uint32_t format = DT_WORDBREAK | DT_EXPANDTABS | ((style & QZS_NO_PREFIX) != 0 ? DT_NOPREFIX : 0);
        if (horizontal == kRight) format |= DT_RIGHT;
        if (horizontal == kCentre) {
            // With QZS_GETTEXT, centring is not taken for granted: the low five bits of the design
            // options decide, 1 for centre, 2 for right and anything else for left.
            if ((style & QZS_GETTEXT) == 0) {
                format |= DT_CENTER;
            } else {
                const uint32_t type = control->GetDesignOptions() & 0x1F;
                format |= type == 1 ? DT_CENTER : type == 2 ? DT_RIGHT : 0;
            }
        }
        OutputText(*context, *control, text, area, format, color, 0, 0, 0, TA_LEFT);
    } else {
        // Scrolling replaces the alignment. A larger offset moves the text left: an area starting
        // at 5 with an offset of 30 puts x at -25.
        if ((style & QZS_SCROLL_STRING) != 0) x = area.left - s.scrollOffset, align = TA_LEFT;
        if ((style & QZS_3DTEXT) != 0) {
            // The white copy goes first, one pixel right and down, so that the real text covers
            // it. The colour is set on the DC as well as passed on, because plain GDI output uses
            // the DC's colour while the alpha path uses the argument.
            const RGBAColor<short> white{255, 255, 255, 255};
            ::SetTextColor(hdc, RGB(255, 255, 255));
            OutputText(*context, *control, text, area, 0, white, 1, x + 1, y + 1, align);
            ::SetTextColor(hdc, static_drawing::ToColorRef(color));
        }
        OutputText(*context, *control, text, area, 0, color, 1, x, y, align);
    }

    ::SetTextColor(hdc, oldColor);
    // Selecting the old font back also frees s.font from the DC, so that MakeFont may delete its
    // handle later.
    if (oldFont != nullptr) ::SelectObject(hdc, oldFont);
    ::SetBkMode(hdc, oldMode);
}

// Mode 0 lays text out in area by the format flags; any other mode puts one line at x, y by align.
// Listeners are asked first, then alpha drawing or plain GDI is chosen. For 3D text this runs
// twice, so listeners are asked for each copy.
void CQZ_StaticGUIBase::OutputText(IQZMemoryRC& context, CQZ_ControlBase& control, const std::string& text,
                                   const RECT& area, uint32_t format, const RGBAColor<short>& color, int mode, int x,
                                   int y, UINT align) {
    const QZStaticDrawState& s = *state_;
    HDC hdc = context.GetDC()->GetSafeHdc();
    QZStaticTextDrawing drawing;
    drawing.context = &context;
    // The text, colour and context pointers belong to the callers, so a listener may use them only
    // during the call.
    drawing.text = text.c_str();
    drawing.left = area.left, drawing.top = area.top, drawing.right = area.right, drawing.bottom = area.bottom;
    drawing.rect = area;
    drawing.format = format;
    drawing.color = &color;
    drawing.font = s.font.get();
    drawing.mode = mode;
    // Plain GDI text does not maintain an alpha channel, so a bitmap or context that has one needs
    // DrawTextAlpha.
    drawing.alpha = (s.bitmap && s.bitmap->HasAlpha()) || context.HasAlpha();
    drawing.x = x, drawing.y = y;
    CQZ_Sender sender(this, static_cast<int32_t>(control.GetId()));
    if (NotifyDrawText(&sender, &drawing)) return;

    if (drawing.alpha) {
        // DrawTextAlpha is handed its font explicitly, so a stock font stands in when none has
        // been made.
        HFONT font = s.font && s.font->GetSafeHandle() != nullptr
                         ? static_cast<HFONT>(s.font->GetSafeHandle())
                         : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        const uint16_t rgb[3] = {static_cast<uint16_t>(color.red), static_cast<uint16_t>(color.green),
                                 static_cast<uint16_t>(color.blue)};
        const CQZSize<int> size = control.GetSize();
        const RECT whole{0, 0, size.cx, size.cy};
        if (mode == 0) {
            DrawTextAlpha(hdc, text.c_str(), area, &whole, font, format, rgb);
        } else {
            // The layer draws by rectangle: the cell TextOut would fill, by its alignment.
            const SIZE extent = static_drawing::Extent(hdc, text);
            // With x at 100 and text 40 wide, the cell starts at 80 for centre, 60 for right and
            // 100 for left.
            const int left = align == TA_CENTER ? x - extent.cx / 2 : align == TA_RIGHT ? x - extent.cx : x;
            const RECT cell{left, y, left + extent.cx, y + extent.cy};
            // No prefix handling and no clipping, to match TextOut, which prints an ampersand as
            // it is and does not clip to the text's cell.
            DrawTextAlpha(hdc, text.c_str(), cell, &whole, font, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, rgb);
        }
        return;
    }
    if (mode == 0) {
        // A copy, because DrawText takes a rectangle it may change. DrawText also needs left
        // alignment on the DC, and an earlier call through the other branch may have left its own
        // there.
        RECT r = area;
        ::SetTextAlign(hdc, TA_LEFT);
        ::DrawText(hdc, text.c_str(), -1, &r, format);
    } else {
        ::SetTextAlign(hdc, align);
        ::TextOut(hdc, x, y, text.data(), static_cast<int>(text.size()));
    }
}

// Shortens text in place until it is narrower than the control and returns the resulting width in
// pixels. The caller must have selected the font in dc.
int CQZ_StaticGUIBase::TruncateToFit(HDC dc, CQZ_ControlBase& control, std::string& text, bool dots) {
    const int width = control.GetSize().cx;
    const SIZE whole = static_drawing::Extent(dc, text);
    // Text exactly as wide as the control is kept whole, though a shortened candidate has to be
    // strictly narrower.
    if (whole.cx <= width) return whole.cx;
    // Counted in characters, so that a cut never splits one.
    const std::vector<size_t> starts = static_drawing::CharacterStarts(text);
    const size_t count = starts.size() - 1;
    // With three characters or fewer there would be nothing left in front of the dots, so the text
    // stays as it is, even if too wide.
    if (count <= 3) return whole.cx;
    const std::string original = text;
    // The first n - 3 characters and the last three as dots (or as they are).
    auto candidate = [&](size_t n) {
        // n counts the last three places too: for "abcdefgh" and n = 6 this gives "abc...", or
        // "abcdef" without dots. starts[n] is valid up to n = count because of the closing length
        // entry.
        return original.substr(0, starts[n - 3]) +
               (dots ? std::string("...") : original.substr(starts[n - 3], starts[n] - starts[n - 3]));
    };
    // The longest candidate narrower than the control, found by halving
    // (widths grow with the prefix) rather than by one measure per
    // character of a text up to 2,047 bytes long; the shortest when none is.
    size_t low = 4, high = count, best = 0;
    int bestWidth = 0;
    while (low <= high) {
        const size_t n = low + (high - low) / 2;
        const int w = static_drawing::Extent(dc, candidate(n)).cx;
        if (w < width) {
            best = n, bestWidth = w, low = n + 1;
        } else {
            high = n - 1;
        }
    }
    // Even one character with its three-character tail was not narrower than the control, so the
    // width returned here can reach or exceed the control's.
    if (best == 0) {
        text = candidate(4);
        return static_drawing::Extent(dc, text).cx;
    }
    text = candidate(best);
    return bestWidth;
}

// Gives the room the text needs, limits and offsets included; the control's design margins are not
// added. A missing DC or control gives a default size.
CQZSize<int> CQZ_StaticGUIBase::CalcTextSize(CDC* dc, CQZ_ControlBase* control) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || control == nullptr) return CQZSize<int>{};
    HDC hdc = dc->GetSafeHdc();
    QZStaticDrawState& s = *state_;
    // Allows measuring before the first draw. The current look is not changed, and a font already
    // made for another look is used as it is.
    if (!s.font || s.font->GetSafeHandle() == nullptr) MakeFont(s.normalFont);
    HGDIOBJ oldFont = nullptr;
    if (s.font && s.font->GetSafeHandle() != nullptr) oldFont = ::SelectObject(hdc, s.font->GetSafeHandle());

    const uint32_t style = control->GetDesignStyle();
    const bool multiline = (style & QZS_MULTILINE) != 0;
    std::string text = control->GetText().str();
    text.resize(plat::Utf8CutPoint(text, kStaticTextLimit));
    const SIZE measured = multiline ? static_drawing::Widest(hdc, static_drawing::Split(text, "\n"))
                                    : static_drawing::Extent(hdc, text);
    int width = measured.cx, height = measured.cy;
    // Zero means no limit, for each direction on its own.
    if (s.maxExtent.cx != 0) width = std::min(width, s.maxExtent.cx);
    if (multiline) {
        // Word breaking does not split a word, so the widest word overrides the maximum: with a
        // limit of 100, a line of 300 and a longest word of 120, the width becomes 120.
        width = std::max<int>(width, static_drawing::Widest(hdc, static_drawing::Split(text, " \n")).cx);
        // Only the height is taken from this call, which draws nothing. Its flags must stay in
        // step with the multiline branch of PaintText, or the measured lines would break
        // differently from the drawn ones.
        RECT r{0, 0, width, 0};
        ::DrawText(hdc, text.c_str(), -1, &r,
                   DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | ((style & QZS_NO_PREFIX) != 0 ? DT_NOPREFIX : 0));
        height = r.bottom - r.top;
    }
    if (s.maxExtent.cy != 0) height = std::min(height, s.maxExtent.cy);
    // The minimum is applied after the maximum, so it wins when the two conflict.
    if (s.minExtent.cx != 0) width = std::max(width, s.minExtent.cx);
    if (s.minExtent.cy != 0) height = std::max(height, s.minExtent.cy);

    if (oldFont != nullptr) ::SelectObject(hdc, oldFont);
    // Offsets are added after the limits, so the result can exceed the maximum: a width of 120
    // with offsets of 5 and 5 gives 130.
    return CQZSize<int>{width + s.offset.left + s.offset.right, height + s.offset.top + s.offset.bottom};
}

// Fills target with the part r of source, stretched along one axis only; across it the size of r
// is kept. Null arguments or a missing placement leave target alone, while any later failure
// leaves it freed.
bool CQZ_StaticGUIBase::BuildStretchedBitmap(CQZ_DIB* target, const CQZ_DIBBase* source, const RECT& r,
                                             CQZ_ControlBase* control) {
    const QZStaticDrawState& s = *state_;
    if (target == nullptr || source == nullptr || control == nullptr || !s.placement) return false;
    target->Free();
    const QZBitmapPlacement& p = *s.placement;
    if (p.type != QZS_GENERIC_HORIZONTAL && p.type != QZS_GENERIC_VERTICAL) return false;
    const CQZSize<int> size = control->GetSize();
    const RECT& b = p.borders;
    const bool horizontal = p.type == QZS_GENERIC_HORIZONTAL;
    // Placements come from template files: a negative cap has no meaning.
    if (b.left < 0 || b.top < 0 || b.right < 0 || b.bottom < 0) return false;

    // Caps and middle as source rectangles, their places and the middle's stretched size.
    RECT firstCap, lastCap, middle;
    POINT lastAt, middleAt;
    int32_t width, height, middleWidth, middleHeight;
    if (horizontal) {
        firstCap = RECT{r.left, r.top, r.left + b.left, r.bottom};
        lastCap = RECT{r.right - b.right, r.top, r.right, r.bottom};
        // The middle is the single column just after the first cap, repeated to fill the gap.
        middle = RECT{r.left + b.left, r.top, r.left + b.left + 1, r.bottom};
        width = size.cx, height = r.bottom - r.top;
        // For a control 200 wide with borders of 10, the middle is 180 wide at x = 10 and the last
        // cap starts at 190.
        middleWidth = size.cx - b.right - b.left, middleHeight = height;
        lastAt = POINT{size.cx - b.right, 0}, middleAt = POINT{b.left, 0};
    } else {
        firstCap = RECT{r.left, r.top, r.right, r.top + b.top};
        lastCap = RECT{r.left, r.bottom - b.bottom, r.right, r.bottom};
        middle = RECT{r.left, r.top + b.top, r.right, r.top + b.top + 1};
        width = r.right - r.left, height = size.cy;
        middleWidth = width, middleHeight = size.cy - b.bottom - b.top;
        lastAt = POINT{0, size.cy - b.bottom}, middleAt = POINT{0, b.top};
    }
    if (width <= 0 || height <= 0 || !target->CreateFromParams(width, height, source->GetBitCount(), 0)) {
        target->Free();
        return false;
    }
    // A part of no size is left out; a part the source does not hold fails the build.
    // The middle is one pixel across, so repeating it is stretching it, exactly.
    const uint32_t repeat = horizontal ? QZDIB_IMG_TILEX : QZDIB_IMG_TILEY;
    auto place = [&](const RECT& from, int32_t w, int32_t h, POINT at) {
        // In a control 15 wide with borders of 10, the middle would be -5 wide and is skipped
        // without failing the build. The last cap then starts at 5 and overlaps the first.
        if (w <= 0 || h <= 0 || from.right <= from.left || from.bottom <= from.top) return true;
        CQZ_DIB part;
        // Caps have the same size in source and target, so they are copied as they are. Only a
        // middle that must grow takes the scaled path.
        const bool cut = (w == from.right - from.left && h == from.bottom - from.top)
                             ? part.CopyFrom(*source, &from) != 0
                             : part.CopyFromScaled(*source, &from, nullptr, w, h, repeat, nullptr, p.quality) != 0;
        return cut && part.CopyInto(*target, at.x, at.y);
    };
    // The first part that fails stops the rest, and the last cap is placed last, so it wins where
    // the caps overlap.
    const bool built = horizontal ? place(middle, middleWidth, middleHeight, middleAt) &&
                                        place(firstCap, b.left, height, POINT{0, 0}) &&
                                        place(lastCap, b.right, height, lastAt)
                                  : place(middle, middleWidth, middleHeight, middleAt) &&
                                        place(firstCap, width, b.top, POINT{0, 0}) &&
                                        place(lastCap, width, b.bottom, lastAt);
    // Callers then find either a complete bitmap or none, not a half-built one.
    if (!built) target->Free();
    return built;
}

uint8_t CQZ_StaticGUIBase::GetAlpha() const { return state_->alpha; }
void CQZ_StaticGUIBase::SetAlpha(uint8_t alpha) { Change(state_->alpha, alpha); }
RGBAColor<short> CQZ_StaticGUIBase::GetColor() const { return state_->normalColor; }
void CQZ_StaticGUIBase::SetColor(short r, short g, short b, short a) {
    Change(state_->normalColor, RGBAColor<short>{r, g, b, a});
}
CQZRect<int> CQZ_StaticGUIBase::GetOffset() const { return state_->offset; }
// The four values are insets added to the margins, not the edges of a rectangle.
void CQZ_StaticGUIBase::SetOffset(int l, int t, int r, int b) { Change(state_->offset, CQZRect<int>{l, t, r, b}); }
uint32_t CQZ_StaticGUIBase::GetFormat() const { return state_->format; }
// Any value but kStaticFormatFromStyle makes PaintText ignore the layout styles.
void CQZ_StaticGUIBase::SetFormat(uint32_t format) { Change(state_->format, format); }

HICON CQZ_StaticGUIBase::GetIcon() const { return state_->icon; }
// The former icon is not destroyed when replaced, so whoever made it must do that. The new handle
// has to stay valid while it is drawn.
void CQZ_StaticGUIBase::SetIcon(HICON icon) { Change(state_->icon, icon); }
CQZRect<int> CQZ_StaticGUIBase::GetIconRect() const { return state_->iconRect; }
void CQZ_StaticGUIBase::SetIconRect(int l, int t, int r, int b) { Change(state_->iconRect, CQZRect<int>{l, t, r, b}); }
RGBAColor<short> CQZ_StaticGUIBase::GetBackgroundColor() const { return state_->background; }
void CQZ_StaticGUIBase::SetBackgroundColor(short r, short g, short b, short a) {
    Change(state_->background, RGBAColor<short>{r, g, b, a});
}
SmartPointer<CQZ_DIB> CQZ_StaticGUIBase::GetBitmap() const { return state_->bitmap; }
void CQZ_StaticGUIBase::SetBitmap(SmartPointer<CQZ_DIB> bitmap) {
    Change(state_->bitmap, bitmap);
    // Set for a null pointer too, after which PaintBackground no longer uses the default gray
    // fill.
    state_->hasBitmap = 1;
}
SmartPointer<QZBitmapPlacement> CQZ_StaticGUIBase::GetGenericPlacement() const { return state_->placement; }
// With a null placement PaintBackground skips a generic bitmap and BuildStretchedBitmap returns
// false.
void CQZ_StaticGUIBase::SetGenericPlacement(SmartPointer<QZBitmapPlacement> placement) {
    Change(state_->placement, placement);
}
long CQZ_StaticGUIBase::GetScrollOffset() const { return state_->scrollOffset; }
// Takes effect only with QZS_SCROLL_STRING, and only where the text is drawn as a single line by
// TextOut.
void CQZ_StaticGUIBase::SetScrollOffset(long offset) { Change(state_->scrollOffset, static_cast<int32_t>(offset)); }
CQZSize<int> CQZ_StaticGUIBase::GetMinTextExtent() const { return state_->minExtent; }
void CQZ_StaticGUIBase::SetMinTextExtent(int cx, int cy) { Change(state_->minExtent, CQZSize<int>{cx, cy}); }
CQZSize<int> CQZ_StaticGUIBase::GetMaxTextExtent() const { return state_->maxExtent; }
void CQZ_StaticGUIBase::SetMaxTextExtent(int cx, int cy) { Change(state_->maxExtent, CQZSize<int>{cx, cy}); }
RGBAColor<short> CQZ_StaticGUIBase::GetDisabledColor() const { return state_->disabledColor; }
// The colour shows only once the disabled look has a font that can be made, as DrawLook otherwise
// stays with the earlier look.
void CQZ_StaticGUIBase::SetDisabledColor(short r, short g, short b, short a) {
    Change(state_->disabledColor, RGBAColor<short>{r, g, b, a});
}
RGBAColor<short> CQZ_StaticGUIBase::GetActiveColor() const { return state_->activeColor; }
void CQZ_StaticGUIBase::SetActiveColor(short r, short g, short b, short a) {
    Change(state_->activeColor, RGBAColor<short>{r, g, b, a});
}
// Holds nothing until a draw or a measurement has made a font, and afterwards the font of the look
// last made.
SmartPointer<CFont> CQZ_StaticGUIBase::GetFont() const { return state_->font; }
SmartPointer<LOGFONT> CQZ_StaticGUIBase::GetNormalFont() const { return state_->normalFont; }
// Null is ignored and does not mark the face stale, so a font once set can be replaced but not
// removed. The active and disabled setters keep the same rule.
void CQZ_StaticGUIBase::SetNormalFont(SmartPointer<LOGFONT> font) {
    if (font) Change(state_->normalFont, font);
}
SmartPointer<LOGFONT> CQZ_StaticGUIBase::GetActiveFont() const { return state_->activeFont; }
void CQZ_StaticGUIBase::SetActiveFont(SmartPointer<LOGFONT> font) {
    if (font) Change(state_->activeFont, font);
}
SmartPointer<LOGFONT> CQZ_StaticGUIBase::GetDisabledFont() const { return state_->disabledFont; }
void CQZ_StaticGUIBase::SetDisabledFont(SmartPointer<LOGFONT> font) {
    if (font) Change(state_->disabledFont, font);
}

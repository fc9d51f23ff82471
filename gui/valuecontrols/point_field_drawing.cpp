// The point field's paint stages, its layers and the joystick.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/video/bitmaps/blend_functions.h"
#include "gui/library/library_settings.h"
#include "gui/valuecontrols/point_field.h"
#include "platform/desktop/painting.h"

namespace {

// Paints a field of points through an off-screen bitmap and drives it from a joystick. OnPaint
// runs the stages in a fixed order: background, drawing by listeners and owner, points, info box,
// overlay. Without the multi-layer flag they pile up in memoryDc_ and reach the window in one
// copy; with it they are captured as layers, which CompositeLayers stacks. kLayerKey marks
// see-through pixels in layers and point bitmaps alike, so visible content there must not use that
// colour. PollJoystick turns device readings into presses, drags and releases, then requests a
// repaint.
constexpr COLORREF kLayerKey = 0xFF00FF;

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

}  // namespace

// Layer kinds are single bits, so they can also serve as overlayMask_ bits; this maps a bit to its
// array index, for example 8 to 3. Any other value, including a combination such as 3, gives -1,
// which callers must check before indexing.
int CQZ_PointField::LayerSlot(int kind) const {
    switch (kind) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        case 16: return 4;
        default: return -1;
    }
}

// An unknown kind is ignored. A new alpha reaches the stage layer at its next Capture, and for the
// points layer CompositeLayers replaces it with alpha_.
void CQZ_PointField::SetLayerAlpha(int kind, BYTE alpha) {
    const int slot = LayerSlot(kind);
    if (slot >= 0) layerAlpha_[slot] = alpha;
}

// Runs at the first paint, since it needs a window context. An empty ownWindow_ falls back to the
// real window rectangle, and the bitmap is at least 1 by 1 even for a window without size.
void CQZ_PointField::CreateGdiObjects(HDC paint) {
    RECT own = ownWindow_;
    if (own.right <= own.left || own.bottom <= own.top) ::GetWindowRect(m_hWnd, &own);
    memoryDc_ = CreateCompatibleDC(paint);
    // Made compatible with the paint context, not with memoryDc_: a fresh memory context holds a
    // monochrome bitmap, and a bitmap made from it would be monochrome too.
    bitmap_ = CreateCompatibleBitmap(paint, std::max<LONG>(own.right - own.left, 1),
                                     std::max<LONG>(own.bottom - own.top, 1));
    LOGFONT face{};
    face.lfHeight = 12;
    face.lfWeight = FW_NORMAL;
    std::strcpy(face.lfFaceName, "Arial");
    font_ = CreateFontIndirect(&face);
    brush_ = CreateSolidBrush(0);
    pen_ = CreatePen(PS_SOLID, 1, 0);
    created_ = true;
}

// Keeps what memoryDc_ shows of the field as the layer of this kind. The slot is not checked, so
// the kind must be one that LayerSlot knows.
void CQZ_PointField::Capture(int kind) {
    const int slot = LayerSlot(kind);
    stageLayers_[slot].Recreate(memoryDc_, field_, layerAlpha_[slot], true);
}

void CQZ_PointField::ClearStage() {
    FillColour(memoryDc_, RECT{0, 0, field_.right, field_.bottom}, kLayerKey);
}

void CQZ_PointField::PresentPicture(HDC paint, HDC picture, int width, int height) {
    BitBlt(paint, 0, 0, width, height, picture, 0, 0, SRCCOPY);
}

LRESULT CQZ_PointField::OnPaintMessage(WPARAM, LPARAM) {
    OnPaint();
    return 0;
}

void CQZ_PointField::OnPaint() {
    PAINTSTRUCT ps{};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    if (paint == nullptr) return;
    if (!created_) CreateGdiObjects(paint);
    // BeginPaint has succeeded by now, so this way out needs its EndPaint as well.
    if (memoryDc_ == nullptr || bitmap_ == nullptr) {
        ::EndPaint(m_hWnd, &ps);
        return;
    }
    const bool multi = (fieldFlags_ & QZPF_USE_MULTI_LAYER_MODEL) != 0;
    HGDIOBJ oldBitmap = SelectObject(memoryDc_, bitmap_);
    HGDIOBJ oldBrush = SelectObject(memoryDc_, brush_);
    HGDIOBJ oldPen = SelectObject(memoryDc_, pen_);
    HGDIOBJ oldFont = SelectObject(memoryDc_, font_);
    // The bitmap's own size is used for the fill and the final copy, because the bitmap is made
    // once and need not match the window's present size.
    BITMAP size{};
    GetObject(bitmap_, sizeof size, &size);
    CDC dc;
    dc.AttachTemporary(memoryDc_);
    CQZ_Sender sender = Sender();

    FillColour(memoryDc_, RECT{0, 0, size.bmWidth, size.bmHeight}, backgroundColour_);
    SetBkMode(memoryDc_, TRANSPARENT);
    if (background_.IsUsable()) background_.Draw(&dc, 0, 0, SRCCOPY);
    // The background is captured before the first ClearStage, so this layer keeps its filled
    // colour and can serve as the opaque base of the stack.
    if (multi) Capture(kPointFieldLayerBackground);
    // Set after the background, which therefore covers the whole bitmap, while the stages from
    // here to the overlay are confined to the region.
    if (clip_) SelectClipRgn(memoryDc_, *clip_);  // copied into the context (RGN_COPY)
    if (multi) ClearStage();
    Each(kDrawBackground, [&](CQZ_PointFieldListener& l) { l.OnDrawBackground(&sender, &dc); });
    // The comma keeps both calls under the one condition; as two statements, ClearStage would also
    // wipe the picture in single-layer mode.
    if (multi) Capture(kPointFieldLayerBelow), ClearStage();
    Each(kDrawAfterBackground,
         [&](CQZ_PointFieldListener& l) { l.OnDrawAfterBackground(&sender, &dc); });
    if (multi) Capture(kPointFieldLayerAbove), ClearStage();
    // One source is chosen: the owner interface first, then the callback, and the class's own
    // hooks only if neither is set. The callback has a single stage, so it gets no call after the
    // background.
    if (ownerInterface_ != nullptr) {
        ownerInterface_->DrawBackground(owner_, &dc);
        if (multi) Capture(kPointFieldLayerBelow), ClearStage();
        ownerInterface_->DrawAfterBackground(owner_, &dc);
        if (multi) Capture(kPointFieldLayerAbove), ClearStage(), ClearStage();
    } else if (drawCallback_ != nullptr) {
        drawCallback_(owner_, &dc);
        if (multi) Capture(kPointFieldLayerBelow), ClearStage(), ClearStage();
    } else {
        DrawBackgroundHook(&dc);
        if (multi) Capture(kPointFieldLayerBelow), ClearStage();
        DrawAfterBackgroundHook(&dc);
        if (multi) Capture(kPointFieldLayerAbove), ClearStage(), ClearStage();
    }
    DrawPoints(&dc);
    if (multi) Capture(kPointFieldLayerPoints);
    // The points are cleared before the info box, so that the box reaches
    // the overlay layer instead of being wiped with them.
    if (multi) ClearStage();
    if (infoBox_) DrawInfoBox(&dc);
    Each(kDrawOverlay, [&](CQZ_PointFieldListener& l) { l.OnDrawOverlay(&sender, &dc); });
    // Only the owner interface replaces the overlay hook; with just a draw callback set, the hook
    // still runs.
    if (ownerInterface_ != nullptr)
        ownerInterface_->DrawOverlay(&dc);
    else
        DrawOverlayHook(&dc);
    if (multi) Capture(kPointFieldLayerOverlay);
    // memoryDc_ outlives this paint, so a region left selected would also clip the next paint's
    // background.
    if (clip_) SelectClipRgn(memoryDc_, nullptr);
    if ((fieldFlags_ & QZPF_ENABLE_JOYSTICK) != 0 && !multi) DrawJoystickCross(&dc);
    if (multi) {
        CDC target;
        target.AttachTemporary(paint);
        CompositeLayers(&target);
        target.AttachTemporary(nullptr);
    } else {
        PresentPicture(paint, memoryDc_, size.bmWidth, size.bmHeight);
    }
    // memoryDc_ is kept for the next paint, so the wrapper lets go of it and the original objects
    // go back in. That leaves bitmap_, brush_, pen_ and font_ unselected between paints, as GDI
    // requires before they can be deleted.
    dc.AttachTemporary(nullptr);
    SelectObject(memoryDc_, oldFont);
    SelectObject(memoryDc_, oldPen);
    SelectObject(memoryDc_, oldBrush);
    SelectObject(memoryDc_, oldBitmap);
    ::EndPaint(m_hWnd, &ps);
}

// The order matters: a bitmap cannot be deleted while it is selected into a context, so the
// previous one goes back first.
CQZ_PointField::PointSurface::~PointSurface() {
    if (dc != nullptr) {
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
}

// Draws one bitmap without its key-coloured pixels. The number is a zero-based index that the
// caller has checked against bitmaps_. If no surface could be made, the pixels are drawn singly
// instead.
void CQZ_PointField::DrawKeyed(HDC target, CDC* cdc, size_t number, int x, int y) {
    const CQZ_DIB& image = *bitmaps_[number];
    // A DIB height may be negative, which marks rows stored from the top down; the size needs its
    // absolute value.
    const int w = image.GetWidth(), h = std::abs(image.GetHeight());
    // Each bitmap is put into a memory context once, for TransparentBlt.
    if (surfaces_.size() < bitmaps_.size()) surfaces_.resize(bitmaps_.size());
    // The reference points into surfaces_, so the resize has to come before it.
    std::unique_ptr<PointSurface>& surface = surfaces_[number];
    if (!surface && GetTransparentBltProc() != nullptr) {
        auto made = std::make_unique<PointSurface>();
        made->dc = CreateCompatibleDC(target);
        made->bitmap = made->dc != nullptr ? CreateCompatibleBitmap(target, w, h) : nullptr;
        if (made->bitmap != nullptr) {
            made->previous = SelectObject(made->dc, made->bitmap);
            SetDIBitsToDevice(made->dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                              static_cast<UINT>(h), image.GetBits(), image.GetHeader(),
                              DIB_RGB_COLORS);
            // Stored only once complete. If the context or bitmap failed, made frees what it holds
            // and the next call tries again.
            surface = std::move(made);
        }
    }
    if (surface && GetTransparentBltProc() != nullptr)
        TransparentBlitLayer(target, RECT{x, y, x + w, y + h}, surface->dc, RECT{0, 0, w, h},
                             kLayerKey);
    else
        image.DrawTransparentPixels(cdc, x, y, 0, 0, w, h, kLayerKey);
}

void CQZ_PointField::DrawPoints(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    // An alpha_ of -1 means opaque; other values are held to 0 to 255, so 300 also counts as 255.
    const int alpha = alpha_ == -1 ? 255 : alpha_;
    const BYTE a = static_cast<BYTE>(std::clamp(alpha, 0, 255));
    const bool blending = GetAlphaBlendProc() != nullptr;
    const bool multi = (fieldFlags_ & QZPF_USE_MULTI_LAYER_MODEL) != 0;
    CQZDCLayer under;
    const bool layered = blending && a != 255 && !multi;
    // Keeps the field as it is before any point. The points are then drawn over it and the result
    // is merged back with the alpha as a whole, so overlapping points fade as one group. In
    // multi-layer mode CompositeLayers applies the alpha instead.
    if (layered) under.Recreate(hdc, field_, a, true);

    // Equal keys keep their index order, so pictures are reproducible.
    std::vector<int> order(points_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int l, int r) {
        return points_[static_cast<size_t>(l)].drawOrder <
               points_[static_cast<size_t>(r)].drawOrder;
    });
    if (reverseOrder_) std::reverse(order.begin(), order.end());
    CQZ_Sender sender = Sender();
    const bool constantAlpha = (!blending && a != 255) || oldWindows_;
    for (const int i : order) {
        const QZPointFieldPoint& p = points_[static_cast<size_t>(i)];
        if (p.hidden != 0) continue;
        const POINT pixel = ValueToPixel(p.position);
        // Bitmap numbers count from 1, so 0 becomes -1 and fails the range check.
        const int b = p.bitmapNumber - 1;
        // A number outside the list draws nothing; the point stays catchable.
        if (b >= 0 && static_cast<size_t>(b) < bitmaps_.size() &&
            bitmaps_[static_cast<size_t>(b)]->IsUsable()) {
            const CQZ_DIB& bitmap = *bitmaps_[static_cast<size_t>(b)];
            const POINT hot = hotspots_[static_cast<size_t>(b)];
            // Puts the hot spot on the point's pixel: a point at (100, 60) with hot spot (8, 8)
            // has its bitmap's corner at (92, 52).
            const int x = pixel.x - hot.x, y = pixel.y - hot.y;
            if (constantAlpha)
                bitmap.DrawKeyedAlpha(hdc, x, y, kLayerKey, a);
            else
                DrawKeyed(hdc, dc, static_cast<size_t>(b), x, y);
        }
        // Reported for points without a usable bitmap too, but not for hidden ones. What the
        // receivers draw here fades along with the points.
        if (ownerInterface_ != nullptr) ownerInterface_->PointDrawn(p.creationIndex, pixel, dc);
        Each(kPointDrawn, [&](CQZ_PointFieldListener& l) {
            l.OnPointDrawn(&sender, p.creationIndex, pixel, dc);
        });
    }
    if (layered) {
        CQZDCLayer drawn(hdc, field_, a);
        under.Merge(drawn);
        under.BlitTo(&hdc, &field_);
    }
}

// Shows the texts of the grabbed point, the last one in points_ if several are grabbed, and
// returns false if there is none.
bool CQZ_PointField::DrawInfoBox(CDC* dc) {
    const QZPointFieldPoint* chosen = nullptr;
    for (const QZPointFieldPoint& p : points_)
        if (p.grabbed != 0) chosen = &p;
    if (chosen == nullptr) return false;
    HDC hdc = dc->GetSafeHdc();
    const POINT at = ValueToPixel(chosen->position);
    // The box sits up and to the left of the point: for (200, 120) it starts at (115, 70). Near
    // those edges it stops at 0, so for (40, 20) it starts at (0, 0) and covers the point.
    const int left = std::max<int>(0, at.x - 85), top = std::max<int>(0, at.y - 50);
    const int bottom = top + ((fieldFlags_ & QZPF_INFO_LINES3) != 0 ? 39 : 25);
    HBRUSH fill = CreateSolidBrush(infoBoxColour_);
    // "The box colour plus 100": a sum carrying into the high byte keeps
    // only its low three bytes (platform/gdi's COLORREF rule).
    HPEN outline = CreatePen(PS_SOLID, 1, infoBoxColour_ + 100);
    HGDIOBJ oldBrush = SelectObject(hdc, fill);
    HGDIOBJ oldPen = SelectObject(hdc, outline);
    Rectangle(hdc, left, top, left + 85, bottom);
    LOGFONT face{};
    // 8 points at 96 dpi: 8 * 96 / 72 rounds to 11. The negative sign asks for character height
    // rather than cell height.
    face.lfHeight = -MulDiv(8, 96, 72);
    face.lfWeight = FW_NORMAL;
    std::strcpy(face.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&face);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkColor(hdc, infoBoxColour_);
    SetTextColor(hdc, infoTextColour_);
    auto text = [hdc](int x, int y, const char* s) {
        TextOut(hdc, x, y, s, static_cast<int>(std::strlen(s)));
    };
    text(left + 5, top + 1, chosen->infoTexts[0]);
    text(left + 5, top + 11, chosen->infoTexts[1]);
    text(left + 45, top + 11, chosen->valueTexts[0]);
    text(left + 5, top + 25, chosen->infoTexts[2]);
    text(left + 50, top + 25, chosen->valueTexts[1]);
    SelectObject(hdc, oldFont);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(font);
    DeleteObject(outline);
    DeleteObject(fill);
    // The grab is used up by this paint; the box returns only after a point is grabbed again.
    ClearGrabbed();
    return true;
}

void CQZ_PointField::DrawJoystickCross(CDC* dc) {
    if (!joystickActive_) return;
    HDC hdc = dc->GetSafeHdc();
    const int x = static_cast<int>(joystickX_), y = static_cast<int>(joystickY_);
    // A COLORREF holds red in its low byte, so 0x0000FF is red.
    HPEN red = CreatePen(PS_SOLID, 3, 0x0000FF);
    HGDIOBJ oldPen = SelectObject(hdc, red);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
    MoveToEx(hdc, x - 10, y, nullptr);
    LineTo(hdc, x + 10, y);
    MoveToEx(hdc, x, y - 10, nullptr);
    LineTo(hdc, x, y + 10);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(red);
}

// Puts one layer over another, leaving key-coloured pixels untouched. A translucent layer is left
// out when no blend function is available.
void CQZ_PointField::MergeLayer(CQZDCLayer& into, const CQZDCLayer& layer) const {
    if (!into.IsValid() || !layer.IsValid()) return;
    const RECT* area = layer.GetArea();
    const RECT whole{0, 0, area->right, area->bottom};
    // A stage holds the key colour wherever it drew nothing.
    if (layer.GetAlpha() == 255) {
        TransparentBlitLayer(into.GetDC(), whole, layer.GetDC(), whole, kLayerKey);
        return;
    }
    const AlphaBlendProc blend = GetAlphaBlendProc();
    if (blend == nullptr || layer.GetAlpha() == 0) return;
    // Blending the layer directly would mix the key colour in. So the layer is first laid over a
    // copy of the target, and that copy is blended back: at alpha 128 a drawn 200 over 100 gives
    // about 150, while an undrawn 100 blends with itself and stays 100.
    CQZDCLayer keyed(into);
    TransparentBlitLayer(keyed.GetDC(), whole, layer.GetDC(), whole, kLayerKey);
    blend(into.GetDC(), 0, 0, whole.right, whole.bottom, keyed.GetDC(), 0, 0, whole.right,
          whole.bottom, BLENDFUNCTION{AC_SRC_OVER, 0, layer.GetAlpha(), 0});
}

// Stacks the layers kept from the last paint without running the stages again. Without a usable
// context it borrows the window's own and releases it at the end.
void CQZ_PointField::CompositeLayers(CDC* dc) {
    if ((fieldFlags_ & QZPF_USE_MULTI_LAYER_MODEL) == 0) return;
    HDC target = dc != nullptr ? dc->GetSafeHdc() : nullptr;
    HDC own = nullptr;
    if (target == nullptr) target = own = ::GetDC(m_hWnd);
    if (target == nullptr) return;
    stageLayers_[LayerSlot(kPointFieldLayerPoints)].SetAlpha(
        static_cast<BYTE>(alpha_ == -1 ? 255 : alpha_));
    // Works on a copy, so the stored background layer stays unchanged for the next composition.
    CQZDCLayer working(stageLayers_[0]);
    if ((overlayMask_ & 1) != 0) MergeLayer(working, overlayLayers_[0]);
    // The background is already the base, so entry 0 of layerOrder_ is not read. Each overlay lies
    // directly above the stage of its kind; kind 4, for example, uses slot 2 and mask bit 4.
    for (int n = 1; n < 5; ++n) {
        const int slot = LayerSlot(layerOrder_[n]);
        if (slot < 0) continue;
        MergeLayer(working, stageLayers_[slot]);
        if ((overlayMask_ & static_cast<uint32_t>(layerOrder_[n])) != 0)
            MergeLayer(working, overlayLayers_[slot]);
    }
    working.BlitTo(&target, &field_);
    // Drawn after the blit, straight onto the target, so that no layer covers the cross.
    if ((fieldFlags_ & QZPF_ENABLE_JOYSTICK) != 0) {
        CDC on;
        on.AttachTemporary(target);
        DrawJoystickCross(&on);
        on.AttachTemporary(nullptr);
    }
    if (own != nullptr) ::ReleaseDC(m_hWnd, own);
}

bool CQZ_PointField::OpenJoystick(plat::devices::Joystick& joystick) { return joystick.Start(); }

// Needs joystick input enabled and windows for both the field and its owner. The timer comes last
// in the condition, so a refused axis range leaves none running.
bool CQZ_PointField::StartJoystick() {
    if (!IsJoystickInputEnabled() || owner_ == nullptr || owner_->m_hWnd == nullptr ||
        m_hWnd == nullptr)
        return false;
    if (!OpenJoystick(joystick_)) return false;
    // Axis values are field pixels.
    if (!joystick_.SetRange(0, field_.left, field_.right) ||
        !joystick_.SetRange(1, field_.top, field_.bottom) ||
        ::SetTimer(m_hWnd, kPointFieldJoystickTimer, kPointFieldJoystickInterval, nullptr) == 0) {
        joystick_.Stop();
        return false;
    }
    joystickActive_ = true;
    joystickAcquired_ = true;
    return true;
}

void CQZ_PointField::StopJoystick() {
    joystick_.Stop();
    joystickActive_ = false;
}

// joystickActive_ stays set while the window is inactive, which lets the next activation take the
// device up again. If that fails, ReadJoystick refuses until a later activation.
void CQZ_PointField::OnActivateJoystick(bool active, CWnd*, bool minimised) {
    if (minimised || !joystickActive_) return;
    if (active) {
        joystickAcquired_ = joystick_.IsStarted() || OpenJoystick(joystick_);
    } else {
        joystick_.Stop();
        joystickAcquired_ = false;
    }
}

bool CQZ_PointField::ReadJoystick(plat::devices::JoystickState* state) {
    // Given up while the window is inactive: polls fail until it is active again.
    if (!joystickAcquired_) return false;
    if (joystick_.Poll(state) == plat::devices::JoystickResult::kOk) return true;
    // Lost input: acquired once more; a failure ends this poll.
    if (!OpenJoystick(joystick_)) return false;
    return joystick_.Poll(state) == plat::devices::JoystickResult::kOk;
}

void CQZ_PointField::PollJoystick() {
    plat::devices::JoystickState state;
    // A failed read leaves the stored button as it was, so a release that happened meanwhile is
    // reported by the next successful poll.
    if (!ReadJoystick(&state)) return;
    const int x = state.x, y = state.y;
    const int button = state.button0 ? 1 : 0;
    CQZ_Sender sender = Sender();
    if (static_cast<float>(x) != joystickX_ || static_cast<float>(y) != joystickY_ ||
        button != previousJoystickButton_) {
        if (button != 0 && previousJoystickButton_ == 0) {
            joystickHolding_ = true;
            if (selected_ < 0) {
                POINT at{x, y};
                HitTest(&at);
            }
            // Read after HitTest, which runs only if nothing was selected yet; it stays negative
            // if there is still no selection.
            const int index = selected_;
            if (ownerInterface_ != nullptr) ownerInterface_->ButtonDown(0, x, y, index);
            Each(kButtonDown,
                 [&](CQZ_PointFieldListener& l) { l.OnPointButtonDown(&sender, 0, x, y, index); });
        } else if (button == 0 && previousJoystickButton_ != 0) {
            joystickHolding_ = false;
            ClearGrabbed();
            if (ownerInterface_ != nullptr) ownerInterface_->ButtonUp(0, x, y);
            Each(kButtonUp,
                 [&](CQZ_PointFieldListener& l) { l.OnPointButtonUp(&sender, 0, x, y); });
            // Cleared after the notifications, so the selection still stands while they run.
            selected_ = -1;
        } else if (button != 0 && Valid(selected_) &&
                   (points_[static_cast<size_t>(selected_)].flags & kPointJoystickMovable) != 0) {
            DragStep(POINT{x, y});
        }
    }
    // Stored only now: the comparison above and the handlers it calls still work against the last
    // poll's position.
    previousJoystickX_ = joystickX_;
    previousJoystickY_ = joystickY_;
    joystickX_ = static_cast<float>(x);
    joystickY_ = static_cast<float>(y);
    previousJoystickButton_ = button;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

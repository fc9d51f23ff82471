// The skinned dialog's painting: the background (colour, bitmap plainly or
// through the generic placement, cached per size or through an off-screen
// layer) and, in the control-blitting mode, the composition of the skinned
// controls in the dialog's render context, once per invalidation.
#include "gui/dialogs/beauty_dialog.h"
#include "gui/windows/window_anchoring.h"
#include "platform/desktop/painting.h"

BOOL CQZ_BeautyDialog::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    if (IsActive()) {
        PaintMemoryRC(dc, &client);
        return TRUE;
    }
    BOOL result = TRUE;
    if ((flags_ & QZBDLG_FLG_SOLIDERASEBKGND) == 0) result = static_cast<BOOL>(Default());
    if ((flags_ & QZBDLG_FLG_BACKBUFFERERASEBKGND) != 0) {
        CQZDCLayer layer(dc->GetSafeHdc(), client, true);
        if (layer.IsValid()) {
            CDC* target = CDC::FromHandle(layer.GetDC());
            PaintBackground(target, &client, nullptr, nullptr, true);
            const HDC real = dc->GetSafeHdc();
            layer.BlitTo(&real, &client);
            return result;
        }
    }
    PaintBackground(dc, &client, nullptr, nullptr, true);
    return result;
}

void CQZ_BeautyDialog::PaintBackground(CDC* dc, const RECT* rect, const RECT* source, const POINT* destination,
                                       bool drawCaption) {
    if (dc == nullptr || rect == nullptr) return;
    CDC* from = dc;
    if ((flags_ & QZBDLG_FLG_CACHE_BACKGROUND) != 0 && backgroundCache_ && backgroundCache_->IsValid()) {
        from = CDC::FromHandle(backgroundCache_->GetDC());
    } else {
        RenderBackground(dc, rect);
    }
    const RECT& s = source != nullptr ? *source : *rect;
    const POINT d = destination != nullptr ? *destination : POINT{rect->left, rect->top};
    if (from != dc || d.x != s.left || d.y != s.top)
        dc->BitBlt(d.x, d.y, s.right - s.left, s.bottom - s.top, from, s.left, s.top, SRCCOPY);
    if (drawCaption) DrawCaptionText(dc);
}

bool CQZ_BeautyDialog::RenderBackground(CDC* dc, const RECT* rect) {
    if (dc == nullptr || rect == nullptr) return false;
    ++backgroundRenders_;
    if ((flags_ & QZBDLG_FLG_CUSTOMBKGND) != 0 && (flags_ & QZBDLG_FLG_SOLIDERASEBKGND) != 0)
        dc->FillSolidRect(rect, backgroundColour_);
    if (!background_ || !background_->IsUsable()) return true;
    if ((flags_ & QZBDLG_FLG_GENERICDRAWING) != 0) {
        QZBitmapPlacement placement = generic_;
        placement.source = RECT{0, 0, backgroundRect_.right - backgroundRect_.left,
                                backgroundRect_.bottom - backgroundRect_.top};
        placement.rop = SRCCOPY;
        DrawPlaced(*background_, dc, *rect, placement);
    } else {
        background_->DrawPart(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                              rect->left, rect->top);
    }
    controlRC_.SetAlpha(background_->HasAlpha());
    return true;
}

bool CQZ_BeautyDialog::BuildBackgroundCache(CDC* dc, const RECT* rect, int layerMode) {
    FreeBackgroundCache();
    if (dc == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return false;
    backgroundCache_ = std::make_unique<CQZDCLayer>(dc->GetSafeHdc(), *rect, layerMode != 0);
    if (!backgroundCache_->IsValid()) {
        backgroundCache_.reset();
        return false;
    }
    return RenderBackground(CDC::FromHandle(backgroundCache_->GetDC()), rect);
}

void CQZ_BeautyDialog::BlitBackgroundCache(CDC* dc, const RECT* rect) {
    if (dc == nullptr || rect == nullptr || !backgroundCache_ || !backgroundCache_->IsValid()) return;
    CDC* cache = CDC::FromHandle(backgroundCache_->GetDC());
    dc->BitBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, cache, rect->left,
               rect->top, SRCCOPY);
}

void CQZ_BeautyDialog::FreeBackgroundCache() { backgroundCache_.reset(); }

void CQZ_BeautyDialog::PrepareMemoryRC(CDC* dc, const RECT* rect) {
    if ((rcDirty_ & 1) == 0 || dc == nullptr || rect == nullptr) return;
    controlRC_.BeginDraw(dc);
    if (CDC* context = controlRC_.GetDC(); context != nullptr) {
        const POINT at{rect->left, rect->top};
        PaintBackground(context, rect, rect, &at, false);
        DrawDrawers(&controlRC_, rect, 0);
    }
    controlRC_.EndDraw();
    ++compositions_;
    rcDirty_ &= ~1u;
}

void CQZ_BeautyDialog::PaintMemoryRC(CDC* dc, const RECT* rect) {
    if (dc == nullptr || rect == nullptr || !IsActive()) return;
    PrepareMemoryRC(dc, rect);
    QZBlendParams params;
    params.mode = kRcDrawCopy;
    params.alpha = 255;
    controlRC_.Draw(dc, rect, &params);
    if ((GetStyle() & WS_CLIPCHILDREN) != 0) RedrawDrawerChildren(dc, rect);
}

void CQZ_BeautyDialog::RedrawDrawerChildren(CDC*, const RECT*) {
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry) || entry.window == nullptr || !::IsWindowVisible(entry.window)) continue;
        if (dynamic_cast<IQZMemoryRCDrawer*>(entry.control) == nullptr) continue;
        ::RedrawWindow(entry.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
}

void CQZ_BeautyDialog::InvalidateDrawRect(const RECT* rect) {
    rcDirty_ |= 1;
    if (m_hWnd == nullptr) return;
    if ((GetStyle() & WS_CLIPCHILDREN) != 0 || rect == nullptr) Invalidate(TRUE);
    else InvalidateRect(rect, TRUE);
}

void CQZ_BeautyDialog::InvalidateDraw() {
    rcDirty_ |= 1;
    if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CQZ_BeautyDialog::BlitDrawing(CDC* dc, const RECT* rect) {
    if (dc == nullptr || rect == nullptr || m_hWnd == nullptr || (GetStyle() & WS_CLIPCHILDREN) == 0) return;
    RECT client;
    GetClientRect(&client);
    CClientDC clientDC(this);
    rcDirty_ |= 1;
    PrepareMemoryRC(&clientDC, &client);
    controlRC_.BeginDraw(&clientDC);
    if (CDC* drawn = controlRC_.GetDC(); drawn != nullptr)
        dc->BitBlt(0, 0, rect->right - rect->left, rect->bottom - rect->top, drawn, rect->left, rect->top, SRCCOPY);
    controlRC_.EndDraw();
}

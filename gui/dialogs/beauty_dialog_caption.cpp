// The skinned dialog's bitmap-font caption: the font loaded from the
// request, drawn at the caption control's place (or the request's point) in
// the active or inactive colour, optionally over a captured background.
#include "engine/video/bitmaps/dc_layer.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/text/bitmap_font.h"

// The answer is false for a null request, a font that fails to load, or a missing caption control.
// In the last case the new font and request are already in place, so false doesn't mean that
// nothing changed.
bool CQZ_BeautyDialog::ApplyCaptionBitmapFont(const QZCaptionFontRequest* request) {
    if (request == nullptr) return false;
    // The old font goes before the new one loads, so after a failed load DrawCaptionText draws
    // nothing and returns 0, while captionRequest_ still holds the earlier request.
    captionFont_.reset();
    auto font = std::make_shared<CQZTexFontMapper>();
    const char* path = request->fontPathOverride != nullptr ? request->fontPathOverride : request->fontPath;
    if (!font->Load(path)) return false;
    font->SetTextColor(request->activeColor);
    font->SetBackgroundColor(request->backgroundColor);
    captionFont_ = std::move(font);
    if (request != &captionRequest_) captionRequest_ = *request;
    // Without a window there is no control text to read and no client DC to build a layer from, so
    // only the font and the request are kept.
    if (m_hWnd == nullptr) return true;
    if ((captionRequest_.mode & QZBDLG_CFM_USEDIALOGTEXT) == 0) {
        HWND control = ::GetDlgItem(m_hWnd, captionRequest_.captionId);
        if (control == nullptr) return false;  // the font stays
        SetWindowText(CaptionText(control).c_str());
    }
    const RECT& area = captionRequest_.backgroundRect;
    // The layer starts at 0, 0 and reaches to the area's right and bottom, so client coordinates
    // hold in it unchanged: an area of 10, 5, 200, 30 gives a 200 by 30 layer with the bitmap
    // placed from 10, 5.
    if ((captionRequest_.mode & QZBDLG_CFM_SETBACKGROUND) != 0 && captionRequest_.background != nullptr &&
        area.right > 0 && area.bottom > 0) {
        CClientDC client(this);
        CQZDCLayer layer(client.GetSafeHdc(), RECT{0, 0, area.right, area.bottom}, false);
        if (layer.IsValid()) {
            CDC* dc = CDC::FromHandle(layer.GetDC());
            DrawPlaced(*captionRequest_.background, dc, area, captionRequest_.backgroundPlacement);
            captionFont_->SetBackground(dc, area);
            captionFont_->SetFlags(1);
        }
    }
    return true;
}

int CQZ_BeautyDialog::DrawCaptionText(CDC* dc) {
    if (!captionFont_ || m_hWnd == nullptr) return 0;
    std::unique_ptr<CClientDC> own;
    if (dc == nullptr) {
        // Held until the method returns, because dc points into it.
        own = std::make_unique<CClientDC>(this);
        dc = own.get();
    }
    std::string text = CaptionText(m_hWnd);
    int x = captionRequest_.textX, y = captionRequest_.textY;
    if (HWND control = ::GetDlgItem(m_hWnd, captionRequest_.captionId); control != nullptr) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ::GetWindowPlacement(control, &placement);
        // For a child window this rectangle is in the parent's client coordinates, so it can be
        // drawn at without conversion.
        const RECT& r = placement.rcNormalPosition;
        x = r.left;
        y = r.top;
        // Filled before the text is drawn, or it would cover the caption.
        if ((captionRequest_.mode & QZBDLG_CFM_ERASECTRLBKGND) != 0) dc->FillSolidRect(&r, captionRequest_.backgroundColor);
        if ((captionRequest_.mode & QZBDLG_CFM_USEDIALOGTEXT) == 0) text = CaptionText(control);
    }
    captionFont_->DrawUtf8Text(dc->GetSafeHdc(), x, y, text, captionRequest_.textHeight);
    return 1;
}

// Nothing is repainted here; the colours show at the next DrawCaptionText.
void CQZ_BeautyDialog::RefreshCaptionColours(bool active) {
    if (!captionFont_) return;
    captionFont_->SetBackgroundColor(captionRequest_.backgroundColor);
    captionFont_->SetTextColor(active ? captionRequest_.activeColor : captionRequest_.inactiveColor);
}

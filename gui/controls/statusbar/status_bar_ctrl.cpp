#include "gui/controls/statusbar/status_bar_ctrl.h"

#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CQZ_StatusBarCtrl, CStatusBarCtrl)

namespace {

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = ::CreateSolidBrush(colour);
    if (brush == nullptr) return;
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

}  // namespace

CQZ_StatusBarCtrl::CQZ_StatusBarCtrl()
    : colours_{RGB(128, 128, 128), RGB(0, 0, 0), RGB(192, 192, 192), RGB(255, 255, 255), RGB(64, 64, 64),
               RGB(0, 0, 0)} {}

CQZ_StatusBarCtrl::~CQZ_StatusBarCtrl() {
    partTexts_.clear();
    pointers_.clear();
    if (m_hWnd != nullptr) DestroyWindow();
}

COLORREF CQZ_StatusBarCtrl::GetStatusColor(int index) const {
    const auto low = static_cast<int16_t>(static_cast<uint32_t>(index) & 0xFFFFu);
    if (low < 0 || low >= kStatusColourCount) return static_cast<COLORREF>(-1);
    return colours_[static_cast<size_t>(low)];
}

void CQZ_StatusBarCtrl::SetStatusFlags(uint32_t flags) {
    if (flags == statusFlags_) return;
    const bool wasDrawn = (statusFlags_ & kStatusBarDrawn) != 0, drawn = (flags & kStatusBarDrawn) != 0;
    statusFlags_ = flags;
    if (m_hWnd == nullptr) return;
    // The bar fills its background again when it paints: drawn by the
    // control, that fill takes the control's background colour too.
    if (drawn && !wasDrawn) ownBackground_ = SetBkColor(colours_[kStatusBackground]);
    if (wasDrawn && !drawn) SetBkColor(ownBackground_);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CQZ_StatusBarCtrl::SetPartText(int part, const char* text) {
    if (part < 0 || part >= kStatusBarMostParts) return false;
    if (static_cast<size_t>(part) >= partTexts_.size()) partTexts_.resize(static_cast<size_t>(part) + 1);
    partTexts_[static_cast<size_t>(part)] = text != nullptr ? text : "";
    RECT r{};
    if (m_hWnd != nullptr && GetRect(part, &r)) ::InvalidateRect(m_hWnd, &r, TRUE);
    return true;
}

std::string CQZ_StatusBarCtrl::GetPartText(int part) const {
    if (part < 0 || static_cast<size_t>(part) >= partTexts_.size()) return std::string();
    return partTexts_[static_cast<size_t>(part)];
}

void CQZ_StatusBarCtrl::DrawItem(DRAWITEMSTRUCT* item) {
    if ((statusFlags_ & kStatusBarDrawn) == 0 || item == nullptr || item->hDC == nullptr) return;
    const int part = static_cast<int>(item->itemID);
    if (part < 0 || static_cast<size_t>(part) >= partTexts_.size()) return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillWith(dc, r, colours_[kStatusOuterBottomRight]);
    r.right -= 1, r.bottom -= 1;
    FillWith(dc, r, colours_[kStatusOuterTopLeft]);
    r.left += 1, r.top += 1;
    FillWith(dc, r, colours_[kStatusInnerEdge]);
    r.right -= 1, r.bottom -= 1;
    FillWith(dc, r, colours_[kStatusFace]);

    RECT text = item->rcItem;
    text.left += textMargins_.left, text.top += textMargins_.top;
    text.right -= textMargins_.right, text.bottom -= textMargins_.bottom;
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = ::SetTextColor(dc, colours_[kStatusText]);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    HGDIOBJ before = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    const std::string& s = partTexts_[static_cast<size_t>(part)];
    ::DrawText(dc, s.c_str(), static_cast<int>(s.size()), &text,
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (before != nullptr) ::SelectObject(dc, before);
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, mode);
}

LRESULT CQZ_StatusBarCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ERASEBKGND) return CStatusBarCtrl::WindowProc(message, wParam, lParam);
    const LRESULT answer = CStatusBarCtrl::WindowProc(message, wParam, lParam);
    if ((statusFlags_ & kStatusBarDrawn) != 0 && wParam != 0) {
        RECT whole{};
        ::GetClientRect(m_hWnd, &whole);
        FillWith(reinterpret_cast<HDC>(wParam), whole, colours_[kStatusBackground]);
    }
    return answer;
}

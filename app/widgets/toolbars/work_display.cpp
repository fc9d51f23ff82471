/*
 * Lends out one window device context at a time; it is taken from the carrying window and given
 * back by EndWorkPaint or the destructor.
 */
#include "app/widgets/toolbars/work_display.h"

COldWorkDisplay::~COldWorkDisplay() {
    if (paintDC_ != nullptr && ::IsWindow(paintWindow_)) ::ReleaseDC(paintWindow_, paintDC_);
}

HDC COldWorkDisplay::BeginWorkPaint(bool) {
    const auto* window = dynamic_cast<const CWnd*>(this);
    if (window == nullptr || window->m_hWnd == nullptr) return nullptr;
    // A second begin without an end first releases the earlier context, which would otherwise stay
    // held.
    if (paintDC_ != nullptr) EndWorkPaint(false);
    paintWindow_ = window->m_hWnd;
    paintDC_ = ::GetDC(paintWindow_);
    return paintDC_;
}

int COldWorkDisplay::EndWorkPaint(bool) {
    if (paintDC_ == nullptr) return 0;
    if (::IsWindow(paintWindow_)) ::ReleaseDC(paintWindow_, paintDC_);
    paintDC_ = nullptr;
    paintWindow_ = nullptr;
    return 1;
}

void COldWorkDisplay::SetWorkText(const char*, bool) {}

void COldWorkDisplay::DrawWorkBackground(HDC, bool) {}

void COldWorkDisplay::RedrawWorkDisplay(bool) {}

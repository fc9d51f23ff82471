/*
 * Shows a value as a thumb on a straight track and lets the mouse change it, sending messages to
 * an owner window. Two free functions do the arithmetic: one turns a value into a thumb position,
 * the other a position back into a value. Geometry recomputes the thumb from value_ and the
 * window's size, so painting and hit tests agree. Clicks beside the thumb and double-clicks go
 * through Apply and SetValue, while a drag sets value_ itself. Paint builds background and thumb
 * in a memory bitmap that lasts until WM_SIZE discards it.
 */
#include "gui/Spindo/tq_fader.h"

#include <algorithm>
#include <cstdlib>

#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/kit_playback.h"
#include "gui/Spindo/skin_readers.h"
#include "model/records/sample_memory_playback.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

// Returns null for a missing name or a failed load; otherwise the caller owns the picture.
std::unique_ptr<CDIB> LoadFaderPicture(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    CDIB* picture = nullptr;
    if (LoadSkinBitmap(name, &picture, false, nullptr) == 0 || picture == nullptr) return nullptr;
    return std::unique_ptr<CDIB>(picture);
}

// Drawing treats a picture without width or height like a missing one.
bool UsableFaderPicture(const CDIB* picture) { return picture != nullptr && picture->GetWidth() > 0 && picture->GetHeight() > 0; }

}  // namespace

// Positions are the thumb's centre, so they run from half a thumb to the length minus half a
// thumb. The value is counted from 0, which fits the minimum that Setup stores.
TqFaderGeometry TqFaderThumbGeometry(int w, int h, bool horizontal, int16_t thumbWidth, int16_t thumbHeight,
                                     int16_t value, int16_t maxValue, int16_t minValue) {
    TqFaderGeometry g;
    const int range = maxValue - minValue;
    if (horizontal) {
        const int16_t half = static_cast<int16_t>(thumbWidth / 2);
        g.minPosition = half;
        g.maxPosition = static_cast<int16_t>(w - half);
        // With width 200 and a 30 wide thumb the centre runs from 15 to 185; value 50 of 100 gives
        // 15 + 170 * 50 / 100 = 100 and a thumb from 85 to 115. An empty range rests at the start.
        g.position = range > 0 ? static_cast<int16_t>(g.minPosition + (g.maxPosition - g.minPosition) * value / range)
                               : g.minPosition;
        const int top = (h - thumbHeight) / 2;
        g.thumb = RECT{g.position - half, top, g.position - half + thumbWidth, top + thumbHeight};
    } else {
        const int16_t half = static_cast<int16_t>(thumbHeight / 2);
        g.minPosition = half;
        g.maxPosition = static_cast<int16_t>(h - half);
        // The maximum is at the top, so the distance is measured from there: height 200 and a 20
        // high thumb give 10 to 190, and value 25 of 100 lies at 10 + 75 * 180 / 100 = 145.
        g.position = range > 0 ? static_cast<int16_t>(half + (range - value) * (g.maxPosition - half) / range) : half;
        const int left = (w - thumbWidth) / 2;
        g.thumb = RECT{left, g.position - half, left + thumbWidth, g.position - half + thumbHeight};
    }
    // A thumb higher than the window is cut to it: 18 high in 12 gives -3 to 15, which becomes 0
    // to 12.
    g.thumb.top = std::max<LONG>(g.thumb.top, 0);
    g.thumb.bottom = std::min<LONG>(g.thumb.bottom, h);
    return g;
}

// The reverse of the thumb geometry, rounded by integer division, so a round trip can lose a step:
// value 1 of 100 over 15 to 185 lies at 16, and 16 gives 100 * 1 / 170 = 0. Where the track has no
// length, a horizontal fader keeps the current value and a vertical one takes the full range.
int16_t TqFaderValueAt(const TqFaderGeometry& g, bool horizontal, int16_t maxValue, int16_t minValue,
                       int16_t current) {
    const int range = maxValue - minValue;
    const int span = g.maxPosition - g.minPosition;
    if (horizontal) return span != 0 ? static_cast<int16_t>(range * (g.position - g.minPosition) / span) : current;
    return span != 0 ? static_cast<int16_t>(range - range * (g.position - g.minPosition) / span)
                     : static_cast<int16_t>(range);
}

TQ_Fader::TQ_Fader()
    : thumb_(std::make_unique<CDIB>()), defaultThumb_(std::make_unique<CDIB>()), background_(std::make_unique<CDIB>()) {}

TQ_Fader::~TQ_Fader() {
    // The window goes first, so that no paint can ask for the surface being released below.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    if (memory_ != nullptr) {
        // The DC must let go of the bitmap before either is deleted, hence the old bitmap is
        // selected back first.
        SelectObject(memory_, memoryOld_);
        DeleteDC(memory_);
    }
    if (memoryBitmap_ != nullptr) DeleteObject(memoryBitmap_);
    if (parentBitmap_ != nullptr) DeleteObject(parentBitmap_);
}

// A picture that fails to load does not stop the setup: the fader works without it, and false
// tells the caller that at least one is missing.
bool TQ_Fader::Init(int id, int16_t maxValue, int16_t defaultValue, int16_t stored, int16_t initial, CWnd* owner,
                    const char* thumb, const char* defaultThumb, const char* background, uint32_t flags) {
    auto t = LoadFaderPicture(thumb), d = LoadFaderPicture(defaultThumb), b = LoadFaderPicture(background);
    const bool all = t != nullptr && d != nullptr && b != nullptr;
    Setup(id, maxValue, defaultValue, stored, initial, owner, std::move(t), std::move(d), std::move(b), flags);
    return all;
}

void TQ_Fader::Setup(int id, int16_t maxValue, int16_t defaultValue, int16_t stored, int16_t initial, CWnd* owner,
                     std::unique_ptr<CDIB> thumb, std::unique_ptr<CDIB> defaultThumb,
                     std::unique_ptr<CDIB> background, uint32_t flags) {
    id_ = id;
    // A negative maximum becomes 0, which keeps the bounds ordered for the clamps on the value.
    maxValue_ = std::max<int16_t>(maxValue, 0);
    minValue_ = 0;
    default_ = defaultValue;
    stored_ = stored;
    // Kept in range, so the thumb never lies outside the fader.
    value_ = previous_ = std::clamp<int16_t>(initial, minValue_, maxValue_);
    owner_ = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    flags_ = flags;
    backgroundTaken_ = false;
    thumb_ = std::move(thumb);
    defaultThumb_ = std::move(defaultThumb);
    background_ = std::move(background);
    // Setup resets thumb size and step, so a caller wanting other sizes has to call SetThumbSize
    // afterwards.
    if (Horizontal())
        SetThumbSize(30, 18);
    else
        SetThumbSize(10, 20);
    step_ = 2;
}

void TQ_Fader::SetThumbSize(int16_t width, int16_t height) {
    thumbWidth_ = width;
    thumbHeight_ = height;
    if (GetSafeHwnd() != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Nothing is cached, so a changed size or value takes effect at the next call. Without a window
// the client area counts as 0 x 0.
TqFaderGeometry TQ_Fader::Geometry() const {
    RECT client{};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    return TqFaderThumbGeometry(client.right, client.bottom, Horizontal(), thumbWidth_, thumbHeight_, value_, maxValue_,
                                minValue_);
}

void TQ_Fader::Notify(UINT message, int16_t value) const {
    // Waits until the owner has handled the message, so value_ has to be up to date before this
    // call.
    if (owner_ != nullptr) ::SendMessage(owner_, message, static_cast<WPARAM>(id_), static_cast<LPARAM>(value));
}

void TQ_Fader::NotifyValue(int16_t value) const {
    Notify(Horizontal() ? kMsgTqFaderHorizontal : kMsgTqFaderVertical, value);
}

void TQ_Fader::RepaintNow() {
    // Paints before returning, so the thumb has already moved when the owner hears of the new
    // value.
    if (m_hWnd != nullptr) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TQ_Fader::SetValue(int16_t value, bool notify) {
    value = std::clamp<int16_t>(value, minValue_, maxValue_);
    // An unchanged value causes neither repaint nor message; Apply covers the case where the owner
    // must hear of it anyway.
    if (value == value_) return;
    value_ = value;
    RepaintNow();
    if (notify) NotifyValue(value_);
}

// With notification; `always` also when the value stays.
void TQ_Fader::Apply(int16_t value, bool always) {
    if (!always || value != value_) {
        SetValue(value, true);
        return;
    }
    // SetValue would return silently here because the value is the same, so the repaint and the
    // message are made directly.
    RepaintNow();
    NotifyValue(value_);
}

// Moves the value by step_ towards a click beside the thumb; on a vertical fader a click below the
// thumb lowers it, since y grows downwards.
void TQ_Fader::PageStep(int x, int y) {
    const TqFaderGeometry g = Geometry();
    const int half = thumbHeight_ / 2;
    int target = value_;
    if (Horizontal()) {
        if (x > g.position + half) target += step_;
        else if (x < g.position - half) target -= step_;
    } else {
        if (y > g.position + half) target -= step_;
        else if (y < g.position - half) target += step_;
    }
    // A step past either end is dropped, not shortened: with maximum 100 and step 2, a click at 99
    // that asks for 101 changes nothing.
    if (target > maxValue_ || target < minValue_) return;
    // While Shift is held, a click that leaves the value as it was sends no message.
    Apply(static_cast<int16_t>(target), (GetKeyState(VK_SHIFT) & 0x8000) == 0);
}

void TQ_Fader::OnLeftDown(int x, int y) {
    const TqFaderGeometry g = Geometry();
    if (x >= g.thumb.left && x < g.thumb.right && y >= g.thumb.top && y < g.thumb.bottom) {
        ::SetCapture(m_hWnd);
        dragging_ = true;
        // The drag starts from the thumb's centre and adds mouse distances, so the thumb does not
        // jump to the pointer when seized off centre.
        dragPosition_ = g.position;
        lastX_ = x;
        lastY_ = y;
        return;
    }
    PageStep(x, y);
}

void TQ_Fader::OnMove(int x, int y) {
    if (!dragging_) return;
    // The position is carried along in pixels instead of being derived from the value again. With
    // range 10 over 170 pixels, one pixel is too little for a step; starting from the value at
    // each move would lose it, and a slow drag would get nowhere.
    dragPosition_ = static_cast<int16_t>(dragPosition_ + (Horizontal() ? x - lastX_ : y - lastY_));
    lastX_ = x;
    lastY_ = y;
    TqFaderGeometry g = Geometry();
    // Only the copy in g is limited. After a pull 30 pixels past the end, the mouse has to come
    // back those 30 pixels before the thumb follows. The inner max keeps the bounds ordered when
    // the window is shorter than the thumb.
    g.position = std::clamp(dragPosition_, g.minPosition, std::max(g.minPosition, g.maxPosition));
    const int16_t value = std::clamp<int16_t>(TqFaderValueAt(g, Horizontal(), maxValue_, minValue_, value_),
                                              minValue_, maxValue_);
    const int16_t old = value_;
    // Set directly because SetValue would send one message, while the number sent here depends on
    // the flags.
    value_ = value;
    if (value != old) TraceLine("Value: %d\n", static_cast<int>(value));
    RepaintNow();
    if (value == old) return;
    // With the flag, a jump from 50 to 53 sends three messages, and each carries 53.
    const int messages = (flags_ & kTqFaderEveryStep) != 0 ? std::abs(value - old) : 1;
    for (int i = 0; i < messages; ++i) NotifyValue(value);
}

void TQ_Fader::OnDoubleClick(int x, int y) {
    // With this set, the page step for a click beside the thumb is skipped as well.
    if (m_doubleClickDisabled) return;
    const TqFaderGeometry g = Geometry();
    if (!(x >= g.thumb.left && x < g.thumb.right && y >= g.thumb.top && y < g.thumb.bottom)) {
        // Windows delivers the second of two quick clicks as a double-click, so beside the thumb
        // it has to count as another step.
        PageStep(x, y);
        return;
    }
    int16_t target;
    // Switches between the default and the last other value: with default 0 and value 80, the
    // first double-click stores 80 and goes to 0, the next returns to 80. Before any such switch,
    // previous_ is the initial value from Setup.
    if (value_ == default_) {
        target = previous_;
    } else {
        previous_ = value_;
        target = default_;
    }
    Apply(target, true);
}

LRESULT TQ_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed, because during a captured drag the mouse can be left of or above the window.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Paint covers the client area in a single copy, so erasing it first would only
            // flicker.
            return 1;
        case WM_SIZE:
            // The drawing surface is made anew at the new size.
            if (memory_ != nullptr) {
                SelectObject(memory_, memoryOld_);
                DeleteDC(memory_);
                memory_ = nullptr;
            }
            if (memoryBitmap_ != nullptr) DeleteObject(memoryBitmap_);
            // Cleared along with memory_, so that the next Paint creates both at the new size and
            // the destructor does not delete the bitmap twice.
            memoryBitmap_ = nullptr;
            break;
        case WM_LBUTTONDOWN:
            OnLeftDown(x, y);
            return 0;
        case WM_MOUSEMOVE:
            OnMove(x, y);
            return 0;
        case WM_LBUTTONUP:
            // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED to this window.
            // The released message goes out after any button release here, even when no drag was
            // under way.
            dragging_ = false;
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            Notify(kMsgTqFaderReleased, value_);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window may take the capture in mid-drag; the drag then ends at the value
            // reached, without a released message from this case.
            dragging_ = false;
            break;
        case WM_LBUTTONDBLCLK:
            OnDoubleClick(x, y);
            return 0;
        case WM_KEYDOWN:
            TraceLine("KEYDOWN\n");
            // Bit 30 is set when the key was already down, so holding the space bar toggles
            // playback once instead of at each repeat.
            if (wParam == VK_SPACE && (lParam & (1L << 30)) == 0)
                if (ProjektInfo* pi = GetPlayingProject()) ToggleProjectPlayback(pi, 0);
            return 0;
        case WM_KEYUP:
            TraceLine("KEYUP\n");
            return 0;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// Draws the thumb in one of two ways: as three parts whose ends keep their shape, which uses
// thumb_ even at the default value, or as one whole picture.
void TQ_Fader::DrawThumb(HDC dc, const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    const bool stretch = (flags_ & kTqFaderStretch) != 0;
    if ((flags_ & kTqFaderThreePartThumb) != 0) {
        if (!UsableFaderPicture(thumb_.get())) return;
        const int pw = thumb_->GetWidth(), ph = thumb_->GetHeight();
        if (stretch) {
            const int old = SetStretchBltMode(dc, HALFTONE);
            if (Horizontal()) {
                thumb_->StretchDraw(dc, r.left, r.top, 4, h, 0, 0, 4, ph);
                // The 4 pixel ends keep their width and the middle fills the rest: a thumb 30 wide
                // from a picture 20 wide stretches 12 columns to 22. The max calls keep the middle
                // from going negative on very small thumbs or pictures.
                thumb_->StretchDraw(dc, r.left + 4, r.top, std::max(w - 8, 0), h, 4, 0, std::max(pw - 8, 0), ph);
                thumb_->StretchDraw(dc, r.right - 4, r.top, 4, h, pw - 4, 0, 4, ph);
            } else {
                thumb_->StretchDraw(dc, r.left, r.top, w, 4, 0, 0, pw, 4);
                thumb_->StretchDraw(dc, r.left, r.top + 4, w, std::max(h - 8, 0), 0, 4, pw, std::max(ph - 8, 0));
                thumb_->StretchDraw(dc, r.left, r.bottom - 4, w, 4, 0, ph - 4, pw, 4);
            }
            SetStretchBltMode(dc, old);
        } else if (Horizontal()) {
            // Without stretching, the copy is limited to the smaller of thumb and picture in both
            // directions.
            thumb_->StretchDraw(dc, r.left, r.top, std::min(w, pw), std::min(h, ph), 0, 0, std::min(w, pw),
                                std::min(h, ph));
        } else {
            // The picture's upper part, and its bottom 8 rows at the thumb's bottom.
            const int upper = std::max(std::min(h, ph) - 8, 0);
            // For a thumb 20 high and a picture of 30 rows, the upper 12 rows are drawn here and
            // rows 22 to 29 below them, so the lower edge survives the shortening.
            thumb_->StretchDraw(dc, r.left, r.top, std::min(w, pw), upper, 0, 0, std::min(w, pw), upper);
            if (ph >= 8) thumb_->StretchDraw(dc, r.left, r.bottom - 8, std::min(w, pw), 8, 0, ph - 8, std::min(w, pw), 8);
        }
        return;
    }
    // The default value has its own picture; if that one is unusable, the ordinary thumb is shown.
    CDIB* picture = value_ == default_ && UsableFaderPicture(defaultThumb_.get()) ? defaultThumb_.get() : thumb_.get();
    if (!UsableFaderPicture(picture)) return;
    if (stretch) {
        const int old = SetStretchBltMode(dc, HALFTONE);
        picture->StretchDraw(dc, r.left, r.top, w, h, 0, 0, picture->GetWidth(), picture->GetHeight());
        SetStretchBltMode(dc, old);
    } else {
        picture->Draw(dc, r.left, r.top);
    }
}

void TQ_Fader::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    if (screen == nullptr) {
        // EndPaint has to follow BeginPaint on each way out of this function.
        EndPaint(m_hWnd, &ps);
        return;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = std::max<int>(client.right, 1), h = std::max<int>(client.bottom, 1);
    // Made at the first paint and reused until WM_SIZE drops it. The bitmap is created from the
    // screen's DC because a fresh memory DC would give a monochrome one.
    if (memory_ == nullptr) {
        memory_ = CreateCompatibleDC(screen);
        memoryBitmap_ = memory_ != nullptr ? CreateCompatibleBitmap(screen, w, h) : nullptr;
        if (memoryBitmap_ != nullptr) memoryOld_ = SelectObject(memory_, memoryBitmap_);
        memoryWidth_ = w;
        memoryHeight_ = h;
    }
    if (memory_ == nullptr || memoryBitmap_ == nullptr) {
        EndPaint(m_hWnd, &ps);
        return;
    }
    const bool parentLook = (flags_ & kTqFaderParentBackground) != 0;
    if (parentLook && !backgroundTaken_) {
        // The parent's pixels under the control, once.
        HWND parent = ::GetParent(m_hWnd);
        if (HDC parentDc = parent != nullptr ? GetDC(parent) : nullptr) {
            POINT origin{0, 0};
            // Turns the fader's top left corner into the parent's client coordinates, which is
            // what the DC from GetDC(parent) uses.
            MapWindowPoints(m_hWnd, parent, &origin, 1);
            parentBitmap_ = CreateCompatibleBitmap(screen, w, h);
            if (HDC copy = parentBitmap_ != nullptr ? CreateCompatibleDC(screen) : nullptr) {
                HGDIOBJ old = SelectObject(copy, parentBitmap_);
                BitBlt(copy, 0, 0, w, h, parentDc, origin.x, origin.y, SRCCOPY);
                SelectObject(copy, old);
                DeleteDC(copy);
                // Set only once the copy exists, so a failed attempt is repeated at the next
                // paint.
                backgroundTaken_ = true;
            }
            ReleaseDC(parent, parentDc);
        }
    }
    RECT area = client;
    BITMAP shading{};
    const bool haveShading = m_shadingBitmap != nullptr && GetObject(m_shadingBitmap, sizeof shading, &shading) != 0;
    // Here the background takes the shading bitmap's own size instead of the window's; the thumb
    // is still placed by the window.
    if ((flags_ & kTqFaderShadingArea) != 0 && haveShading) area = RECT{0, 0, shading.bmWidth, shading.bmHeight};
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    if (parentLook) {
        if (HDC source = backgroundTaken_ || haveShading ? CreateCompatibleDC(screen) : nullptr) {
            if (backgroundTaken_) {
                HGDIOBJ old = SelectObject(source, parentBitmap_);
                // Restoring the parent's pixels first also wipes out the thumb drawn at its former
                // place.
                BitBlt(memory_, 0, 0, w, h, source, 0, 0, SRCCOPY);
                SelectObject(source, old);
            }
            if (haveShading) {
                HGDIOBJ old = SelectObject(source, m_shadingBitmap);
                // SRCAND combines the bits of both pictures: white shading leaves the parent's
                // pixels as they are, black turns them black. It therefore has to come after the
                // copy above.
                StretchBlt(memory_, area.left, area.top, aw, ah, source, 0, 0, shading.bmWidth, shading.bmHeight,
                           SRCAND);
                SelectObject(source, old);
            }
            DeleteDC(source);
        }
    } else if (UsableFaderPicture(background_.get())) {
        if ((flags_ & kTqFaderStretch) != 0) {
            const int old = SetStretchBltMode(memory_, HALFTONE);
            background_->StretchDraw(memory_, area.left, area.top, aw, ah, 0, 0, background_->GetWidth(),
                                     background_->GetHeight());
            SetStretchBltMode(memory_, old);
        } else {
            background_->Draw(memory_, area.left, area.top);
        }
    }
    // The thumb comes last, on top of the background, and the finished picture then reaches the
    // screen in one copy.
    DrawThumb(memory_, Geometry().thumb);
    BitBlt(screen, 0, 0, w, h, memory_, 0, 0, SRCCOPY);
    EndPaint(m_hWnd, &ps);
}

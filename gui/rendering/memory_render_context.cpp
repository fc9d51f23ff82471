/*
 * Keeps a control's off-screen 32-bit picture and copies or blends it onto a target device
 * context. A pass runs BeginDraw, GetDC, the painting, then EndDraw; unless the direct option is
 * set, GetDC makes the bitmap on first use after a size change, so SetSize belongs before it. The
 * GDI objects sit in a State shared by the copies of a context and are freed with the last holder.
 * Public operations check the state pointer first, because ResetState may have dropped it;
 * Prepare, Select and Deselect rely on their callers having done so.
 */
#include "gui/rendering/memory_render_context.h"

#include <atomic>
#include <cstring>

namespace {
// Process-wide totals, atomic so that contexts on several threads can count; no drawing decision
// in here reads them.
std::atomic<uint64_t> g_dibSections{0};
std::atomic<uint64_t> g_blended{0};
std::atomic<uint64_t> g_copied{0};
}  // namespace

struct CQZControlRC::State {
    std::unique_ptr<CDC> memory;
    CDC* target = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    HGDIOBJ previous = nullptr;  // set exactly while the bitmap is selected
    unsigned long options = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;  // 1 picture valid, 2 drawing
    Mask mask;

    // GDI does not delete a bitmap that is still selected into a device context, so the old object
    // goes back in first, then the bitmap is deleted, and the memory context goes last.
    ~State() {
        if (previous != nullptr && memory) ::SelectObject(memory->m_hDC, previous);
        mask.reset();
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        memory.reset();
    }
};

namespace {
constexpr uint32_t kPictureValid = 1;
constexpr uint32_t kDrawing = 2;
}  // namespace

CQZControlRC::CQZControlRC()
    : propOptions(&self_, &CQZControlRC::GetOptions, &CQZControlRC::SetOptions),
      propSize(&self_, &CQZControlRC::GetSize, &CQZControlRC::SetSize),
      propMask(&self_, &CQZControlRC::GetMask, &CQZControlRC::SetMask),
      state_(std::make_shared<State>()) {
    // The properties were given the address of self_, not its value, so setting it here is early
    // enough for them.
    self_ = this;
}

CQZControlRC::CQZControlRC(const CQZControlRC& other)
    : IQZMemoryRC(),
      propOptions(&self_, &CQZControlRC::GetOptions, &CQZControlRC::SetOptions),
      propSize(&self_, &CQZControlRC::GetSize, &CQZControlRC::SetSize),
      propMask(&self_, &CQZControlRC::GetMask, &CQZControlRC::SetMask),
      state_(other.state_) {
    // The copy's properties must point at the copy itself; only the state behind them is shared,
    // so a new size or option set through either one shows in both.
    self_ = this;
}

CQZControlRC::~CQZControlRC() = default;

// Does nothing when the bitmap is already selected. A second SelectObject would return the bitmap
// itself and overwrite the saved object that Deselect has to restore.
void CQZControlRC::Select() {
    State& s = *state_;
    if (s.memory && s.bitmap != nullptr && s.previous == nullptr) s.previous = ::SelectObject(s.memory->m_hDC, s.bitmap);
}

void CQZControlRC::Deselect() {
    State& s = *state_;
    if (s.memory && s.previous != nullptr) {
        ::SelectObject(s.memory->m_hDC, s.previous);
        s.previous = nullptr;
    }
}

void CQZControlRC::BeginDraw(CDC* target) {
    if (!state_) return;
    state_->flags |= kDrawing;
    state_->target = target;
    Select();
}

void CQZControlRC::EndDraw() {
    if (!state_) return;
    // GDI lets a bitmap be selected into only one device context at a time, so it is released
    // before the mask is built from it.
    Deselect();
    state_->target = nullptr;
    state_->flags &= ~kDrawing;
    if (HasAlpha() && state_->bitmap != nullptr) {
        if (!state_->mask) state_->mask = std::make_shared<CVisibilityMask>();
        // Only an empty mask is built, so repeated passes at one size keep the first result, and a
        // filled mask given through SetMask stays too. SetSize resets the mask, which leads to a
        // new build here.
        if (state_->mask->IsEmpty()) state_->mask->BuildFromBitmap(state_->bitmap, true);
    }
}

// Makes the memory context once and the bitmap once per size; the valid flag, cleared by SetSize,
// decides whether there is work to do.
void CQZControlRC::Prepare() {
    State& s = *state_;
    if ((s.flags & kPictureValid) != 0) return;
    HDC reference = s.target != nullptr ? s.target->m_hDC : ::GetScreenDC();
    if (!s.memory) {
        s.memory = std::make_unique<CDC>();
        s.memory->Attach(::CreateCompatibleDC(reference));
    }
    // An empty size still leaves a memory context for GetDC to hand out, but no bitmap, and the
    // flag stays clear so a later size is picked up.
    if (s.width == 0 || s.height == 0) return;
    Deselect();
    if (s.bitmap != nullptr) {
        ::DeleteObject(s.bitmap);
        s.bitmap = nullptr;
        s.bits = nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = s.width;
    // A negative height asks for a top-down bitmap, so the first pixel in memory is the top-left
    // one, as Pixels promises. For a width of 8, pixel (x, y) is at index y * 8 + x.
    info.bmiHeader.biHeight = -s.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    s.bitmap = ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &s.bits, nullptr, 0);
    // The valid flag is still clear here, so the next GetDC tries again.
    if (s.bitmap == nullptr) return;
    ++g_dibSections;
    Select();
    s.flags |= kPictureValid;
}

// With the direct option the answer is the target given to BeginDraw, hence null outside a pass.
// Otherwise the bitmap is left selected for the caller to paint on, until EndDraw or Draw
// deselects it.
CDC* CQZControlRC::GetDC() {
    if (!state_) return nullptr;
    if ((state_->options & kRcOptionDirect) != 0) return state_->target;
    Prepare();
    Select();
    return state_->memory.get();
}

// Answers false for a direct context, for mode kRcDrawNothing and when the GDI call fails. Without
// params it copies.
bool CQZControlRC::Draw(CDC* target, const RECT* destination, const QZBlendParams* params) {
    if (!state_ || (state_->options & kRcOptionDirect) != 0) return false;
    State& s = *state_;
    const int mode = params != nullptr ? params->mode : kRcDrawCopy;
    const BYTE alpha = params != nullptr ? params->alpha : 255;
    Select();
    bool drawn = false;
    if (target != nullptr && target->m_hDC != nullptr && s.memory && destination != nullptr &&
        mode != kRcDrawNothing) {
        const int w = destination->right - destination->left;
        const int h = destination->bottom - destination->top;
        if (mode == kRcDrawBlend) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
            // AlphaBlend scales the whole picture to the destination, while the copy below takes
            // destination-sized pixels from the top-left corner. A 100 x 20 picture sent to a 50 x
            // 20 rectangle is squeezed when blended, but cut to its left 50 columns when copied.
            // AC_SRC_ALPHA expects colours already multiplied by their alpha; the constant alpha
            // then fades the whole picture.
            drawn = ::AlphaBlend(target->m_hDC, destination->left, destination->top, w, h, s.memory->m_hDC, 0, 0,
                                 s.width, s.height, blend) != FALSE;
            // Counts attempts, so a failed call is included, as in the copy branch.
            ++g_blended;
        } else {
            drawn = ::BitBlt(target->m_hDC, destination->left, destination->top, w, h, s.memory->m_hDC, 0, 0,
                             SRCCOPY) != FALSE;
            ++g_copied;
        }
    }
    Deselect();
    return drawn;
}

bool CQZControlRC::DrawMode(CDC* target, const RECT* destination, int mode) {
    const QZBlendParams params{mode, 255};
    return Draw(target, destination, &params);
}

bool CQZControlRC::IsBuffered() const { return state_ && (state_->options & kRcOptionDirect) == 0; }

void CQZControlRC::SetAlpha(bool on) {
    if (!state_) return;
    if (on) state_->options |= kRcOptionAlpha;
    else state_->options &= ~kRcOptionAlpha;
}

// Without a state the answer is true, although GetOptions then reports 0.
bool CQZControlRC::HasAlpha() const { return !state_ || (state_->options & kRcOptionAlpha) != 0; }

void CQZControlRC::Clear() {
    if (!state_ || !state_->memory) return;
    // Black with alpha 0: the picture's bytes cleared.
    if (state_->bits != nullptr) {
        std::memset(state_->bits, 0, static_cast<size_t>(state_->width) * static_cast<size_t>(state_->height) * 4);
    }
    // A cleared picture is fully transparent, so it has to be blended; copying it would put black
    // on the target.
    SetAlpha(true);
}

void CQZControlRC::SetOptions(unsigned long options) {
    if (state_) state_->options = options;
}

unsigned long CQZControlRC::GetOptions() const { return state_ ? state_->options : 0; }

void CQZControlRC::SetSize(int cx, int cy) {
    // Setting the same size again keeps the picture, its pixels and the mask.
    if (!state_ || (state_->width == cx && state_->height == cy)) return;
    state_->width = cx;
    state_->height = cy;
    // The old bitmap is not freed here; Prepare replaces it at the next GetDC, and Pixels answers
    // null until then.
    state_->flags &= ~kPictureValid;
    if (state_->mask) state_->mask->ResetMask();
}

CQZSize<int> CQZControlRC::GetSize() const {
    return state_ ? CQZSize<int>{state_->width, state_->height} : CQZSize<int>{};
}

CQZControlRC::Mask CQZControlRC::GetMask() const { return state_ ? state_->mask : nullptr; }

void CQZControlRC::SetMask(Mask mask) {
    if (state_) state_->mask = std::move(mask);
}

bool CQZControlRC::IsPointVisible(int x, int y) const {
    // Without a usable mask the whole rectangle counts as drawn, so a control that never built one
    // is hit everywhere.
    if (!state_ || !state_->mask || state_->mask->IsEmpty()) return true;
    return state_->mask->IsVisible(x, y);
}

uint32_t* CQZControlRC::Pixels() const {
    if (!state_ || (state_->flags & kPictureValid) == 0) return nullptr;
    return static_cast<uint32_t*>(state_->bits);
}

uint64_t CQZControlRC::DibSectionsMade() { return g_dibSections.load(); }
uint64_t CQZControlRC::BlendedDraws() { return g_blended.load(); }
uint64_t CQZControlRC::CopiedDraws() { return g_copied.load(); }

/*
 * Runs a pop-up tip window that shows marked-up text in header, body and footer bands, with links,
 * static images, an optional beak and an optional fade-in. Mouse moves relayed by the owner pick a
 * tool and start the show timer; its tick calls ShowTool, which sets the window text, and
 * WM_SETTEXT makes Measure size the window before it is placed and shaped. Erasing and painting
 * derive the same bands from measured_ and bodyOffset_, and in a fade they fill layers that the
 * fade timer blends onto the screen. Create must run first, since it prepares the shared font, the
 * reader and tool 0.
 */
#include "gui/controls/tooltip/tool_tip.h"

#include <algorithm>

#include "core/config/config_manager_paths.h"
#include "platform/desktop/painting.h"
#include "platform/fs/special_folders.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_errors.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"
#include "platform/desktop/input.h"
#include "platform/ui/update_region.h"
#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/tooltip/tool_tip_layout.h"
#include "gui/controls/tooltip/tool_tip_measure.h"
#include "gui/controls/tooltip/tool_tip_placement.h"
#include "platform/afx/gdi_objects.h"

namespace {

// Shared by every tip of the process.
struct SharedTipState {
    std::string className;  // registered once
    std::string styleFile;
    HBRUSH background = nullptr;
    HFONT font = nullptr;
    LOGFONT fontDescription{};
    // Stays 0 while there is no shared font, and also when its metrics could not be read.
    int lineHeight = 0;
    // Counts constructed tips, with or without a window; the destructor that brings it to 0 frees
    // the shared link bitmaps.
    int live = 0;
};

// The state is built on the first call, so a tip constructed during static initialisation of
// another unit still finds it ready.
SharedTipState& Shared() {
    static SharedTipState state;
    return state;
}

constexpr const char* kStyleFileName = "Bitmaps/Default/surface.ini";

}  // namespace

CQZ_ToolTip::CQZ_ToolTip() { ++Shared().live; }

// The order matters: timers stop and the window hides first, then posted clicks are withdrawn
// while the strings they name still exist, and the tools go before the shared link bitmaps. The
// shared font and brush are not touched here, so a later tip can use them again.
CQZ_ToolTip::~CQZ_ToolTip() {
    if (m_hWnd != nullptr) {
        ::KillTimer(m_hWnd, kToolTipShowTimer);
        ::KillTimer(m_hWnd, kToolTipFadeTimer);
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    state_ &= ~kToolTipShown;
    // Posted link clicks still waiting name strings of this tip: withdrawn first.
    linkPosts_.Release();
    tools_.clear();
    defaultStyle_ = ToolTipEntry{};
    if (--Shared().live == 0) ToolTipLinkBitmaps::Shared().Free();
    fonts_.Clear();
    // Destroying the window sends messages that come back through WindowProc, so it happens while
    // the members still exist.
    if (m_hWnd != nullptr) DestroyWindow();
}

const std::string& CQZ_ToolTip::StyleFilePath() { return Shared().styleFile; }
HFONT CQZ_ToolTip::SharedFont() { return Shared().font; }

namespace {

// Adds six border heights to the font's own line: tmHeight 13, no external leading and a border of
// 1 give 13 + 0 + 6 = 19. Returns 0 when no device context or metrics are available.
int MeasureLineHeight(HFONT font) {
    int height = 0;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr) return 0;
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRIC metrics{};
    if (::GetTextMetrics(dc, &metrics))
        height = metrics.tmHeight + metrics.tmExternalLeading + 6 * ::GetSystemMetrics(SM_CYBORDER);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return height;
}

}  // namespace

// Takes ownership of the font, because the next call with a different one deletes it. Passing null
// drops the font and leaves the description blank and the line height 0.
void CQZ_ToolTip::SetSharedFont(HFONT font) {
    SharedTipState& shared = Shared();
    // The second test keeps a repeated call with the same handle from deleting the font that is
    // about to be stored.
    if (shared.font != nullptr && shared.font != font) ::DeleteObject(shared.font);
    shared.font = font;
    shared.fontDescription = LOGFONT{};
    shared.lineHeight = 0;
    if (font == nullptr) return;
    // GetObject returns the number of bytes it copied; any other count means the description is
    // incomplete, so the default one replaces it.
    if (::GetObject(font, sizeof shared.fontDescription, &shared.fontDescription) != sizeof shared.fontDescription)
        shared.fontDescription = ToolTipDefaultFontDescription();
    shared.lineHeight = MeasureLineHeight(font);
}
int CQZ_ToolTip::DefaultLineHeight() { return Shared().lineHeight; }
int CQZ_ToolTip::LiveCount() { return Shared().live; }

std::string CQZ_ToolTip::ProgramFolder() const { return plat::ProgramDataFolder(); }

// Returns 0 when the class name, brush, registration, shared font or first tool fails. Whether the
// window itself came into being is recorded separately in kToolTipCreated and m_hWnd, which the
// other methods test before they use the window.
int CQZ_ToolTip::Create(CWnd* owner, UINT classStyle, const char* styleSection) {
    SharedTipState& shared = Shared();
    // Registered once per name; a second registration finds the class there.
    const char* name = WindowClassName();
    if (name == nullptr || *name == '\0') return 0;
    if (shared.className != name) {
        if (shared.background == nullptr) shared.background = ::CreateSolidBrush(RGB(255, 255, 225));
        if (shared.background == nullptr) return 0;
        if (!plat::ui::RegisterWindowClass(name, classStyle, &CWnd::AfxWndProc,
                                           reinterpret_cast<intptr_t>(shared.background)) &&
            plat::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return 0;
        shared.className = name;
    }
    const std::string folder = ProgramFolder();
    shared.styleFile = config_paths::FindInFolderNoCase(folder, kStyleFileName);
    // When the search finds no file, the path is still composed, so StyleFilePath has a location
    // to report.
    if (shared.styleFile.empty()) shared.styleFile = folder + "/" + kStyleFileName;
    styleFile_.Load(std::string(shared.styleFile).c_str());
    reader_ = std::make_unique<Reader>(*this, folder);

    owner_ = owner;
    if (CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, shared.className.c_str(), "", WS_POPUP, 0, 0, 0, 0,
                 owner != nullptr ? owner->m_hWnd : nullptr, nullptr))
        state_ |= kToolTipCreated;

    // Fonts come before tools because parsing a tool's text needs the font list, with the shared
    // font at index 0.
    if (!MakeFontItem0()) return 0;
    // On a fresh tip this creates tool 0, the entry that ShowText writes to. AddTool returns the
    // id plus one, so 0 is free to mean failure.
    if (AddTool(nullptr, nullptr) == 0) return 0;
    // The section is read into tool 0 and then copied to defaultStyle_, from which AddTool and
    // SetToolText start their entries. Tools added earlier would not receive it.
    if (styleSection != nullptr) {
        reader_->ApplyStyleSection(styleSection, tools_[0]);
        defaultStyle_ = tools_[0];
    }
    return 1;
}

// Creates the shared font if no tip has done so yet, then rebuilds this tip's font list with that
// font as the first item. Index 0 is what TextExtent and the drawing code take to mean the font
// already selected, so any other result from Add counts as failure.
bool CQZ_ToolTip::MakeFontItem0() {
    SharedTipState& shared = Shared();
    if (shared.font == nullptr) {
        const LOGFONT description = ToolTipDefaultFontDescription();
        HFONT font = ::CreateFontIndirect(&description);
        if (font == nullptr) return false;
        SetSharedFont(font);
    }
    fonts_.Clear();
    return fonts_.Add("", shared.fontDescription) == 0;
}

// The pointer refers into tools_ and is valid only until that vector grows or is cleared, so do
// not hold it across AddTool. Returns null for an unknown id, including the -1 used for provider
// tips.
ToolTipEntry* CQZ_ToolTip::Tool(int id) {
    for (ToolTipEntry& tool : tools_)
        if (tool.id == id) return &tool;
    return nullptr;
}

const ToolTipEntry* CQZ_ToolTip::FindTool(int id) const {
    for (const ToolTipEntry& tool : tools_)
        if (tool.id == id) return &tool;
    return nullptr;
}

// Without a reader, or with null text, the string is stored as it is and no markup is parsed; null
// becomes an empty string.
void CQZ_ToolTip::SetText(ToolTipEntry& tool, const char* text) {
    if (reader_ == nullptr || text == nullptr) {
        tool.text = text != nullptr ? text : "";
        return;
    }
    SetToolTipEntryText(*reader_, tool, fonts_, text);
}

// Takes the lowest unused id: with 0, 1 and 3 present the new tool gets 2 and the call returns 3.
// The entry starts as a copy of defaultStyle_, and a null rect leaves the area from that style.
int CQZ_ToolTip::AddTool(const char* text, const RECT* rect) {
    int id = 0;
    while (FindTool(id) != nullptr) ++id;
    if (tools_.size() == tools_.capacity()) tools_.reserve(tools_.capacity() + kToolTipToolGrowth);
    ToolTipEntry tool = defaultStyle_;
    tool.id = id;
    SetText(tool, text);
    if (rect != nullptr) tool.rect = *rect;
    tools_.push_back(std::move(tool));
    return id + 1;
}

// Replaces the text of an existing tool, resets its style to the default and makes it current.
// Returns 0 for an unknown id; during a hold nothing changes, yet the result is 1.
int CQZ_ToolTip::SetToolText(const char* text, int id, const RECT* rect) {
    if (held_) return 1;
    // Pins the first entry to id 0, so a lookup of tool 0 succeeds as long as there is any tool.
    if (!tools_.empty()) tools_[0].id = 0;
    ToolTipEntry* tool = Tool(id);
    if (tool == nullptr) return 0;
    currentId_ = id;
    // The assignment below overwrites the whole entry, so the area is saved first and put back
    // unless a new one is given. For the same reason text must not point into this tool's own
    // string.
    const RECT kept = tool->rect;
    *tool = defaultStyle_;
    tool->id = id;
    tool->rect = rect != nullptr ? *rect : kept;
    SetText(*tool, text);
    return 1;
}

void CQZ_ToolTip::EndHold() {
    if (!held_) return;
    held_ = false;
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kToolTipHoldTimer);
}

// Ends the hold only when the rectangle equals, edge for edge, the area of a tool with a
// non-negative id; overlap is not enough.
void CQZ_ToolTip::EndHoldForRect(const RECT* rect) {
    if (rect == nullptr) return;
    for (const ToolTipEntry& tool : tools_)
        if (tool.id >= 0 && tool.rect.left == rect->left && tool.rect.top == rect->top &&
            tool.rect.right == rect->right && tool.rect.bottom == rect->bottom) {
            EndHold();
            return;
        }
}

int CQZ_ToolTip::ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour) {
    // The qualified name calls the base reader's version directly, so an override in Reader is not
    // entered. Without a reader the result is 0 and colour is left alone.
    return reader_ != nullptr ? reader_->ToolTipStyleReader::ReadColor(file, section, key, colour) : 0;
}

int CQZ_ToolTip::ReadRect(const char* section, const char* key, RECT* rect, bool applyOffset) {
    return reader_ != nullptr ? reader_->ToolTipStyleReader::ReadRect(section, key, rect, applyOffset) : 0;
}

// Font index 0, an index outside the list and an item without a handle all measure with whatever
// font the device context holds. Callers therefore select the shared font first, or the width will
// not match what is drawn.
SIZE CQZ_ToolTip::TextExtent(HDC dc, std::string_view text, int font) {
    SIZE size{0, 0};
    const auto& items = fonts_.Items();
    HGDIOBJ old = nullptr;
    if (font > 0 && static_cast<size_t>(font) < items.size() && items[font].font != nullptr)
        old = ::SelectObject(dc, items[font].font);
    ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    if (old != nullptr) ::SelectObject(dc, old);
    return size;
}

// Shows a tool at the given point, or at the cursor when point is null. Returns 0 if the tool is
// unknown, CanShow refuses, or there is no window.
int CQZ_ToolTip::ShowTool(int id, const POINT* point, uint32_t showFlags) {
    buttonDown_ = false;
    ToolTipEntry* tool = Tool(id);
    if (tool == nullptr) return 0;
    currentId_ = id;
    // Text from the provider skips this check, which is why OnTimer leaves providerText_ set until
    // its ShowText call has returned.
    if (!providerText_ && !CanShow(true)) return 0;

    // Starts the state afresh: only the created bit survives, joined by the five flags a caller
    // may pass. The multi-line bit is set again by Measure and the shown bit at the end.
    state_ = (state_ & kToolTipCreated) | (showFlags & (kToolTipTimerRunning | kToolTipGrowOnly | kToolTipAbove |
                                                        kToolTipSingleLine | kToolTipFadeIn));
    if (m_hWnd != nullptr) {
        // With this flag the show timer keeps ticking after the tip appears, and OnTimer uses
        // those ticks to watch the cursor. Without it the timer is stopped.
        if ((showFlags & kToolTipTimerRunning) != 0) {
            ::KillTimer(m_hWnd, kToolTipShowTimer);
            ::KillTimer(m_hWnd, kToolTipHoldTimer);
            ::SetTimer(m_hWnd, kToolTipShowTimer, showDelay_, nullptr);
        } else {
            ::KillTimer(m_hWnd, kToolTipShowTimer);
        }
    }
    if (point != nullptr)
        showPoint_ = *point;
    else
        ::GetCursorPos(&showPoint_);
    // Looked up before the tip is placed. OnTimer looks up the same point later and hides the tip
    // if a different window is found there.
    windowAtShowPoint_ = ::WindowFromPoint(showPoint_);
    watchCount_ = 0;
    // Clears hover and pressed looks left from the previous showing.
    for (ToolTipLink& link : tool->links) link.state = kToolTipLinkPlain;

    if (m_hWnd == nullptr) return 0;
    // WM_SETTEXT measures the tool and sizes the window.
    ::SetWindowText(m_hWnd, tool->text.c_str());

    const RECT desktop{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    // The virtual screen can start at a negative position: with a second 1920-wide monitor left of
    // the primary one, vx is -1920 and a total width of 3840 puts the right edge at 1920.
    const int vx = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int vy = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT virtualScreen{vx, vy, vx + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             vy + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT window{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &window);
    // The size is read back from the window rather than from measured_, because a grow-only
    // showing may have kept it larger than the text needs.
    const SIZE size{window.right - window.left, window.bottom - window.top};
    const ToolTipPlacement place =
        PlaceToolTip(showPoint_, size, tool->outlineStyle, SIZE{tool->corner[0], tool->corner[1]},
                     (state_ & kToolTipAbove) != 0, desktop, virtualScreen);
    // Kept for erasing and painting, which must lay out the bands with the same shift as the
    // region built here.
    bodyOffset_ = place.bodyOffset;

    HRGN region = nullptr;
    if (place.hasBeak || (tool->outlineStyle & kToolTipRounded) != 0) {
        const RECT& b = place.body;
        region = place.roundedBody ? ::CreateRoundRectRgn(b.left, b.top, b.right, b.bottom, tool->corner[0],
                                                          tool->corner[1])
                                   : ::CreateRectRgn(b.left, b.top, b.right, b.bottom);
        if (region != nullptr && place.hasBeak) {
            // The beak is a triangle joined to the body. CombineRgn copies its shape into region,
            // so the polygon can be deleted at once.
            HRGN beak = ::CreatePolygonRgn(place.beak, 3, ALTERNATE);
            if (beak != nullptr) {
                ::CombineRgn(region, region, beak, RGN_OR);
                ::DeleteObject(beak);
            }
        }
    } else {
        // Even a plain rectangle gets an explicit region, because DrawBackground draws the outer
        // frame only when GetWindowRgn finds one.
        region = ::CreateRectRgn(0, 0, place.size.cx, place.size.cy);
    }
    // The window owns the region from here.
    ::SetWindowRgn(m_hWnd, region, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, place.position.x, place.position.y, place.size.cx, place.size.cy,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    state_ |= kToolTipShown;
    return 1;
}

// Works through tool 0, whose area is kept. During a hold SetToolText leaves the entry alone, so
// tool 0 appears with the text it already has.
bool CQZ_ToolTip::ShowText(const char* text, const POINT* point, uint32_t showFlags) {
    SetToolText(text, 0, nullptr);
    const int shown = ShowTool(0, point, showFlags | (fadeInSwitch_ ? kToolTipFadeIn : 0));
    // Shown this way the tip stays until it is hidden.
    state_ &= ~kToolTipTimerRunning;
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kToolTipShowTimer);
    return shown != 0;
}

// Runs on WM_SETTEXT and measures the current tool's own text, not the string in the message. With
// no such tool, as for a provider tip with id -1, the window keeps its size.
void CQZ_ToolTip::Measure() {
    ToolTipEntry* tool = Tool(currentId_);
    if (tool == nullptr || m_hWnd == nullptr) return;
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) return;
    // Font index 0 measures with the selected font, so the shared one has to be in place before
    // MeasureToolTip calls back.
    HGDIOBJ old = ::SelectObject(dc, Shared().font);
    const ToolTipMeasurement measured = MeasureToolTip(
        *tool, [&](std::string_view text, int font) { return TextExtent(dc, text, font); },
        (state_ & kToolTipSingleLine) != 0);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    standardLineHeight_ = measured.standardLineHeight;
    if (measured.multiLine)
        state_ |= kToolTipMultiLine;
    else
        state_ &= ~kToolTipMultiLine;

    RECT window{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &window);
    const SIZE old_size{window.right - window.left, window.bottom - window.top};
    SIZE size = measured.size;
    // Applies to one measurement and is then cleared. An old size of 200 x 40 and a measured size
    // of 150 x 60 give 200 x 60.
    if ((state_ & kToolTipGrowOnly) != 0) {
        size.cx = std::max(size.cx, old_size.cx);
        size.cy = std::max(size.cy, old_size.cy);
        state_ &= ~kToolTipGrowOnly;
    }
    // Stores the size the text needs, not the grown one, because the bands are laid out from it.
    measured_ = measured.size;
    if (size.cx != old_size.cx || size.cy != old_size.cy)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    if (brush == nullptr) return;
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

RECT Outset(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace

// Paints the fill, then the frame along the window region, then the static images, so images lie
// on top of the frame. A single-line tool gets a flat fill, a multi-line one gets bands, and a
// missing tool gets a default look.
void CQZ_ToolTip::DrawBackground(HDC dc, const RECT& client) {
    const ToolTipEntry* tool = FindTool(currentId_);
    if (tool == nullptr) {
        Fill(dc, client, RGB(255, 255, 225));
        if ((state_ & kToolTipMultiLine) != 0) {
            // Below the first line, the flavour's fall-back colour.
            COLORREF first = CLR_INVALID, second = CLR_INVALID;
            GetFallbackColors(&first, &second);
            const int lineHeight = standardLineHeight_ > 0 ? standardLineHeight_ : Shared().lineHeight;
            Fill(dc, RECT{client.left, client.top + lineHeight + 1, client.right, client.bottom},
                 first != CLR_INVALID ? first : RGB(255, 255, 225));
        }
    } else if ((state_ & kToolTipMultiLine) != 0) {
        // The border is what remains visible of this first fill once the area inset by borderSize
        // is painted over it. The bands below do the same in reverse, filling an outset rectangle
        // first and their inside second.
        Fill(dc, client, tool->borderColor);
        const ToolTipBandRects bands = LayOutToolTipBands(*tool, measured_, bodyOffset_);
        Fill(dc, RECT{bands.client.left + tool->borderSize, bands.client.top + tool->borderSize,
                      bands.client.right - tool->borderSize, bands.client.bottom - tool->borderSize},
             tool->body.background);
        auto band = [&](const ToolTipBand& b, const RECT& inside) {
            Fill(dc, Outset(inside, b.borderSize), b.borderColor);
            Fill(dc, inside, b.background);
        };
        if (tool->header.lines > 0) band(tool->header, bands.header);
        band(tool->body, bands.body);
        if (tool->footer.lines > 0) band(tool->footer, bands.footer);
    } else {
        Fill(dc, client, tool->body.background);
    }

    // GetWindowRgn copies into a region that must already exist, hence the empty one.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (region != nullptr) {
        if (::GetWindowRgn(m_hWnd, region) != ERROR) {
            HBRUSH frame = ::CreateSolidBrush(tool != nullptr ? tool->borderColor : RGB(0, 0, 0));
            const int width = tool != nullptr ? tool->borderSize : 1;
            if (frame != nullptr) {
                ::FrameRgn(dc, region, frame, width, width);
                ::DeleteObject(frame);
            }
        }
        ::DeleteObject(region);
    }

    if (tool == nullptr) return;
    const ToolTipBandRects bands = LayOutToolTipBands(*tool, measured_, bodyOffset_);
    CDC* target = CDC::FromHandle(dc);
    for (const ToolTipStaticImage& item : tool->statics) {
        if (item.image == nullptr) continue;
        const SIZE image{item.image->GetWidth(), std::abs(item.image->GetHeight())};
        RECT area = ToolTipStaticBand(item, bands);
        const POINT at = PlaceToolTipStatic(item, image, area);
        // Two negative margins mean the image's natural size. If at least one is zero or more, the
        // image is stretched across the band and a negative margin counts as 0.
        if (item.hStretch[0] < 0 && item.hStretch[1] < 0) {
            item.image->Draw(target, at.x, at.y);
            continue;
        }
        const ToolTipBand* band = item.band == 1 ? &tool->header : item.band == 4 ? &tool->footer : &tool->body;
        area.left += band->spacing[0];
        area.right -= band->spacing[2];
        // For a band from 0 to 200 with spacing 5 on both sides and margins {10, -1}, the image
        // runs from 15 to 195 and is 180 wide. When the margins leave no room it is skipped.
        const int left = area.left + std::max(item.hStretch[0], 0);
        const int right = area.right - std::max(item.hStretch[1], 0);
        if (right > left) item.image->StretchDraw(target, left, at.y, right - left, image.cy, 0, 0, image.cx, image.cy);
    }
}

// In a fade this draws nothing on the window but fills the two layers that Paint and OnFadeTick
// build on. Otherwise the background goes straight to the target.
void CQZ_ToolTip::EraseBackground(HDC target) {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (w <= 0 || h <= 0) return;
    if (FadesNow()) {
        // The fade starts from the window's pixels; the background waits in its layer.
        baseLayer_.Recreate(target, client, 255, true);
        backgroundLayer_.Recreate(baseLayer_.GetDC(), client, 255, true);
        layerBuilds_ += 2;
        DrawBackground(backgroundLayer_.GetDC(), client);
        return;
    }
    // Composed off-screen and copied in one step, so the tip never flickers.
    HDC layer = ::CreateCompatibleDC(target);
    HBITMAP bitmap = layer != nullptr ? ::CreateCompatibleBitmap(target, w, h) : nullptr;
    // A failed layer leaves the bitmap null too, so this one test covers both failures.
    if (bitmap == nullptr) {
        if (layer != nullptr) ::DeleteDC(layer);
        return;
    }
    HGDIOBJ old = ::SelectObject(layer, bitmap);
    DrawBackground(layer, client);
    ::BitBlt(target, 0, 0, w, h, layer, 0, 0, SRCCOPY);
    ++backgroundCopies_;
    ::SelectObject(layer, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(layer);
}

// Needs the tip's own switch, the flag of the current showing and an available blend function.
// Erase, paint and show code depend on the same answer, so state_ must not change its fade bit
// between erasing and painting.
bool CQZ_ToolTip::FadesNow() const {
    return fadeInSwitch_ && (state_ & kToolTipFadeIn) != 0 && GetAlphaBlendProc() != nullptr;
}

// Walks the text once, keeping line, x and y, and draws plain runs and links as it meets them. It
// also records each drawn link's rectangle, which the mouse handlers use for hit tests.
void CQZ_ToolTip::Paint() {
    PAINTSTRUCT paint{};
    // BeginPaint sends WM_ERASEBKGND if the update region is marked for erasing, so the background
    // layer is filled before it is merged into the tip layer below.
    HDC paintDC = ::BeginPaint(m_hWnd, &paint);
    if (paintDC == nullptr) return;
    HDC dc = paintDC;
    const bool fade = FadesNow();
    if (fade) {
        // The whole client area, so the tip merges into the base layer as one.
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        tipLayer_.Recreate(paintDC, client, 255, false);
        ++layerBuilds_;
        if (backgroundLayer_.IsValid()) tipLayer_.Merge(backgroundLayer_);
        // If the layer could not be made, drawing goes straight to the window.
        if (tipLayer_.IsValid()) dc = tipLayer_.GetDC();
    }
    ToolTipEntry* tool = Tool(currentId_);
    // A provider tip has the id -1 and no entry of its own, so tool 0 stands in for it.
    if (tool == nullptr && providerText_) tool = Tool(0);
    if (tool != nullptr) {
        HGDIOBJ old = ::SelectObject(dc, Shared().font);
        ::SetTextAlign(dc, TA_LEFT);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, tool->body.foreground);
        const ToolTipBandRects bands = LayOutToolTipBands(*tool, measured_, bodyOffset_);
        const int lineCount = static_cast<int>(tool->lineSizes.size());
        const int headerLines = tool->header.lines;
        const int footerStart = lineCount - tool->footer.lines;
        auto bandOf = [&](int line) -> std::pair<const ToolTipBand*, const RECT*> {
            if (tool->footer.lines > 0 && line >= footerStart) return {&tool->footer, &bands.footer};
            if (line < headerLines) return {&tool->header, &bands.header};
            return {&tool->body, &bands.body};
        };
        auto lineX = [&](int line) {
            const auto [band, r] = bandOf(line);
            const int lw = line < lineCount ? tool->lineSizes[line].cx : 0;
            switch (band->alignment) {
                case 0: return static_cast<int>(r->left) + band->spacing[0];
                case 2: return static_cast<int>(r->right) - band->spacing[2] - lw;
                default:
                    return static_cast<int>(r->left) + band->spacing[0] +
                           (static_cast<int>(r->right - r->left) - band->spacing[0] - band->spacing[2] - lw) / 2;
            }
        };
        int line = 0;
        int y = static_cast<int>(bandOf(0).second->top) + bandOf(0).first->spacing[1];
        int x = lineX(0);
        size_t nextLink = 0;
        const std::string& text = tool->text;
        const bool singleLine = (state_ & kToolTipSingleLine) != 0;
        size_t i = 0;
        while (i < text.size()) {
            const int lineHeight = line < lineCount ? tool->lineSizes[line].cy : standardLineHeight_;
            // Centres text in a line made taller by its content: a 24-high line with a standard
            // height of 16 moves the text down by 4.
            const int offset = (lineHeight - standardLineHeight_) / 2;
            const char c = text[i];
            if (c == '\n' && !singleLine) {
                const ToolTipBand* before = bandOf(line).first;
                ++line;
                y += lineHeight;
                const auto [band, r] = bandOf(line);
                // On entering another band, y restarts from that band's top instead of running on,
                // so gaps between bands are respected.
                if (band != before) y = static_cast<int>(r->top) + band->spacing[1] + 1;
                x = lineX(line);
                ++i;
                continue;
            }
            // A mark is a placeholder in the text: each one consumes the next entry of links, so
            // the links must be stored in the order of their marks. A mark with no entry left
            // draws nothing.
            if (c == kToolTipGraphicLinkMark || c == kToolTipTextLinkMark) {
                ++i;
                if (nextLink >= tool->links.size()) continue;
                ToolTipLink& link = tool->links[nextLink++];
                int width = 0;
                if (!link.graphic) {
                    const COLORREF colour = link.state == kToolTipLinkMover     ? link.moverColor
                                            : link.state == kToolTipLinkPressed ? link.pressedColor
                                                                                : link.plainColor;
                    width = TextExtent(dc, link.label, link.font).cx;
                    const auto& items = fonts_.Items();
                    HGDIOBJ was = nullptr;
                    if (link.font > 0 && static_cast<size_t>(link.font) < items.size())
                        was = ::SelectObject(dc, items[link.font].font);
                    ::SetTextColor(dc, colour);
                    ::TextOut(dc, x, y + offset, link.label.data(), static_cast<int>(link.label.size()));
                    ::SetTextColor(dc, tool->body.foreground);
                    if (was != nullptr) ::SelectObject(dc, was);
                } else {
                    const auto& image = link.state == kToolTipLinkMover     ? link.mover
                                        : link.state == kToolTipLinkPressed ? link.pressed
                                                                            : link.plain;
                    // A label with both side widths set makes a stretched button. Otherwise the
                    // image is drawn at its own size, and without an image the link takes no
                    // width.
                    if (!link.label.empty() && link.leftWidth >= 0 && link.rightWidth >= 0) {
                        width = DrawStretchedLink(dc, link, image.get(), x, y, offset);
                    } else if (image != nullptr) {
                        width = image->GetWidth();
                        image->Draw(CDC::FromHandle(dc), x, y);
                    }
                }
                // In client coordinates and refreshed by each paint; until the link is drawn, hit
                // tests see whatever the rectangle held before.
                link.rect = RECT{x, y + offset, x + width, y + offset + standardLineHeight_};
                x += width;
                continue;
            }
            size_t end = i;
            // A run ends at the next link mark or line break. In single-line mode breaks stay in
            // the run and are turned into spaces below, so the text remains on one line.
            while (end < text.size() && text[end] != kToolTipGraphicLinkMark && text[end] != kToolTipTextLinkMark &&
                   !(text[end] == '\n' && !singleLine))
                ++end;
            std::string run = text.substr(i, end - i);
            if (singleLine) std::replace(run.begin(), run.end(), '\n', ' ');
            ::TextOut(dc, x, y + offset, run.data(), static_cast<int>(run.size()));
            x += TextExtent(dc, run, 0).cx;
            i = end;
        }
        ::SelectObject(dc, old);
    }
    ::EndPaint(m_hWnd, &paint);
    // Text and background are so far combined only in tipLayer_; the ticks of this timer bring
    // them to the screen, starting from alpha 0.
    if (fade) {
        ::KillTimer(m_hWnd, kToolTipFadeTimer);
        fadeAlpha_ = 0.0f;
        fading_ = true;
        ::SetTimer(m_hWnd, kToolTipFadeTimer, kToolTipFadeInterval, nullptr);
    }
}

// Returns the full width used, label plus both side parts, which Paint adds to x. An image 30 wide
// with sides of 8 has a middle of 14; under a label 50 wide that middle is stretched to 50 and the
// result is 66. Without an image the label is still drawn and the width is the same.
int CQZ_ToolTip::DrawStretchedLink(HDC dc, const ToolTipLink& link, const CQZ_DIB* image, int x, int y,
                                   int textOffset) {
    // A button: its fixed left and right parts (the key colour left out),
    // the middle stretched under the label.
    const int label = TextExtent(dc, link.label, link.font).cx;
    const int left = link.leftWidth;
    const int right = link.rightWidth;
    if (image != nullptr) {
        CDC* target = CDC::FromHandle(dc);
        const int w = image->GetWidth();
        const int h = std::abs(image->GetHeight());
        const int middle = w - left - right;
        if (left > 0 && left <= w) image->DrawTransparentPixels(target, x, y, 0, 0, left, h, kToolTipLinkKey);
        // The right part is taken from the image's far edge, starting at w - right, and placed
        // directly after the label.
        if (right > 0 && right <= w)
            image->DrawTransparentPixels(target, x + left + label, y, w - right, 0, right, h, kToolTipLinkKey);
        if (middle > 0 && label > 0) image->StretchDraw(target, x + left, y, label, h, left, 0, middle, h);
    }
    const auto& items = fonts_.Items();
    HGDIOBJ was = nullptr;
    if (link.font > 0 && static_cast<size_t>(link.font) < items.size()) was = ::SelectObject(dc, items[link.font].font);
    ::TextOut(dc, x + left, y + textOffset, link.label.data(), static_cast<int>(link.label.size()));
    if (was != nullptr) ::SelectObject(dc, was);
    return label + left + right;
}

void CQZ_ToolTip::OnFadeTick() {
    if ((state_ & kToolTipFadeIn) == 0 || GetAlphaBlendProc() == nullptr || !fading_) {
        // Nothing fades any more: the timer goes.
        ::KillTimer(m_hWnd, kToolTipFadeTimer);
        fading_ = false;
        fadeAlpha_ = 0.0f;
        return;
    }
    // Each tick raises the alpha and merges the tip into baseLayer_, which already holds the
    // earlier merges, so the effect builds up. The tick that reaches 255 still draws; the one
    // after it ends the fade.
    if (fadeAlpha_ < 255.0f) {
        fadeAlpha_ += kToolTipFadeStep;
        // The cap comes before the cast because a byte would wrap: 260 would turn into 4.
        tipLayer_.SetAlpha(static_cast<BYTE>(std::min(fadeAlpha_, 255.0f)));
        baseLayer_.Merge(tipLayer_);
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        HDC dc = ::GetDC(m_hWnd);
        if (dc != nullptr) {
            baseLayer_.BlitTo(&dc, &client);
            ::ReleaseDC(m_hWnd, dc);
        }
        return;
    }
    ::KillTimer(m_hWnd, kToolTipFadeTimer);
    fading_ = false;
    fadeAlpha_ = 0.0f;
}

// WM_SETTEXT is measured here and then passed on so that the base class stores the text. Returning
// 1 for WM_ERASEBKGND tells Windows that the background is done, even when a fade has only put it
// in a layer.
LRESULT CQZ_ToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            Measure();
            break;
        case WM_ERASEBKGND:
            EraseBackground(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<uintptr_t>(wParam));
            break;
        case WM_LBUTTONDOWN:
            OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

// Right and bottom edges count as inside, unlike PtInRect: a rectangle from 0 to 10 holds x = 10.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }
// An all-zero area marks a tool without a place of its own; the cursor is then never treated as
// having left it.
bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

// Tool areas are compared in the owner's client coordinates, so the cursor is converted to them.
// Without an owner window it stays in screen coordinates.
POINT CQZ_ToolTip::CursorInOwner() const {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    if (owner_ != nullptr && owner_->m_hWnd != nullptr) ::ScreenToClient(owner_->m_hWnd, &cursor);
    return cursor;
}

// Does not stop the show timer, but clears both bits that OnTimer looks at, so a late show tick
// does nothing.
void CQZ_ToolTip::Hide() {
    if ((state_ & kToolTipShown) != 0) {
        if (m_hWnd != nullptr) ::ShowWindow(m_hWnd, SW_HIDE);
        state_ &= ~kToolTipShown;
    }
    showPoint_ = POINT{0, 0};
    windowAtShowPoint_ = nullptr;
    watchCount_ = 0;
    state_ &= ~kToolTipTimerRunning;
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kToolTipHoldTimer);
}

// Differs from Hide in leaving cancelled_ set, which RelayMouseMove clears once the cursor has
// left the tool.
void CQZ_ToolTip::Cancel() {
    state_ &= ~kToolTipTimerRunning;
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kToolTipHoldTimer);
    Hide();
    cancelled_ = true;
}

void CQZ_ToolTip::ResetTimers() {
    state_ &= ~kToolTipTimerRunning;
    if (m_hWnd == nullptr) return;
    ::KillTimer(m_hWnd, kToolTipShowTimer);
    ::KillTimer(m_hWnd, kToolTipHoldTimer);
}

// SetTimer with an id already in use replaces that timer, so each call starts the full delay
// again.
void CQZ_ToolTip::RestartShowTimer() {
    if (m_hWnd == nullptr) return;
    ::SetTimer(m_hWnd, kToolTipShowTimer, showDelay_, nullptr);
    state_ |= kToolTipTimerRunning;
}

// A holdPoint_ of (-1, -1) means no position is recorded. The first call in a hold records the
// cursor and starts the 500 ms timer; later calls keep the point while the cursor rests and clear
// it once it moves or the hold is over, so the next call in a hold records a new one.
void CQZ_ToolTip::TrackHoldCursor() {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    if (held_ && holdPoint_.x == -1 && holdPoint_.y == -1) {
        holdPoint_ = cursor;
        if (m_hWnd != nullptr) ::SetTimer(m_hWnd, kToolTipHoldTimer, 500, nullptr);
        return;
    }
    if (held_ && cursor.x == holdPoint_.x && cursor.y == holdPoint_.y) return;
    holdPoint_ = POINT{-1, -1};
}

bool CQZ_ToolTip::ProviderHasTool(int x, int y, void* cookie) {
    int result = 0;
    ProviderHitTest(&result, x, y, this, cookie, nullptr);
    return result != 0;
}

// Takes a move in the owner's client coordinates, hides a tip whose tool was left, then looks for
// a tool to start. With a null cookie the tool areas are searched first; otherwise the provider is
// asked straight away.
void CQZ_ToolTip::RelayMouseMove(int x, int y, void* providerCookie) {
    if (!CanShow(false)) return;
    const POINT at{x, y};
    // Windows can send WM_MOUSEMOVE without any movement, so the position is compared; a repeat
    // must not restart the delay.
    const bool moved = at.x != lastRelayed_.x || at.y != lastRelayed_.y;
    // Moving during the delay drops the pending show, and the search below starts it again. The
    // tip therefore appears only after the cursor has rested for showDelay_.
    if ((state_ & kToolTipTimerRunning) != 0 && moved) {
        state_ &= ~kToolTipTimerRunning;
        if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kToolTipHoldTimer);
    }
    if (((state_ & kToolTipShown) != 0 || cancelled_) && moved) {
        const POINT cursor = CursorInOwner();
        const ToolTipEntry* tool = FindTool(currentId_);
        // A tool is left when its area is set and no longer holds the cursor. For a provider tip,
        // id -1, the provider is asked again with the cookie of the previous move, since the new
        // one is stored only at the end.
        const bool left = tool != nullptr ? !AllZero(tool->rect) && !Holds(tool->rect, cursor)
                                          : currentId_ == -1 && !ProviderHasTool(cursor.x, cursor.y, providerCookie_);
        if (left) {
            Hide();
            cancelled_ = false;
        }
    }
    if ((state_ & kToolTipTimerRunning) == 0) {
        bool started = false;
        if (providerCookie == nullptr)
            for (const ToolTipEntry& tool : tools_) {
                // The first match in storage order wins where areas overlap.
                if (tool.id < 0 || !Holds(tool.rect, at)) continue;
                currentId_ = tool.id;
                RestartShowTimer();
                started = true;
                break;
            }
        if (!started) {
            if (owner_ != nullptr && ProviderHasTool(x, y, providerCookie)) {
                // Id -1 has no entry in tools_, so providerText_ tells OnTimer to fetch the text
                // instead of showing a tool.
                currentId_ = -1;
                providerText_ = true;
                RestartShowTimer();
            } else {
                cancelled_ = false;
            }
        }
    }
    lastRelayed_ = at;
    providerCookie_ = providerCookie;
}

// Returns 1 if the tip may stay: either the provider reports nothing for the window or no cookie
// is in use. A reported window with a null cookie gives 0, and any other cookie becomes the
// current one.
int CQZ_ToolTip::CursorTest(HWND window) {
    void* cookie = nullptr;
    if (ProviderForWindow(&cookie, window) == 0 || providerCookie_ == nullptr) return 1;
    if (cookie == nullptr) return 0;
    providerCookie_ = cookie;
    return 1;
}

int CQZ_ToolTip::CanShowHere() {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    return CursorTest(::WindowFromPoint(cursor));
}

// Link rectangles are client coordinates from the last paint, so their corners are converted to
// the screen before the cursor is compared.
int CQZ_ToolTip::IsCursorOverLink() const {
    const ToolTipEntry* tool = FindTool(currentId_);
    if (tool == nullptr || m_hWnd == nullptr) return 0;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    for (const ToolTipLink& link : tool->links) {
        POINT topLeft{link.rect.left, link.rect.top};
        POINT bottomRight{link.rect.right, link.rect.bottom};
        ::ClientToScreen(m_hWnd, &topLeft);
        ::ClientToScreen(m_hWnd, &bottomRight);
        if (Holds(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, cursor)) return 1;
    }
    return 0;
}

// Serves three timers. Fade ticks go to OnFadeTick, the hold timer fires once and shows the tool
// under the cursor again, and the show timer either watches a visible tip or opens a pending one.
void CQZ_ToolTip::OnTimer(uintptr_t id) {
    if (id == kToolTipFadeTimer) {
        OnFadeTick();
        return;
    }
    if (id == kToolTipHoldTimer) {
        ::KillTimer(m_hWnd, kToolTipHoldTimer);
        // Showing again now would disturb a fade in progress.
        if (fading_) return;
        const POINT cursor = CursorInOwner();
        for (const ToolTipEntry& tool : tools_) {
            if (tool.id < 0 || !Holds(tool.rect, cursor)) continue;
            if ((state_ & kToolTipShown) != 0) Hide();
            currentId_ = tool.id;
            ShowTool(tool.id, nullptr, kToolTipTimerRunning | (fadeInSwitch_ ? kToolTipFadeIn : 0));
            return;
        }
        return;
    }
    if (id != kToolTipShowTimer) return;
    if ((state_ & kToolTipShown) != 0) {
        const ToolTipEntry* tool = FindTool(currentId_);
        const POINT inOwner = CursorInOwner();
        // A missing tool or one without an area counts as inside, so such a tip is judged by the
        // other tests.
        const bool inside = tool == nullptr || AllZero(tool->rect) || Holds(tool->rect, inOwner);
        POINT cursor{0, 0};
        ::GetCursorPos(&cursor);
        const bool sameWindow = ::WindowFromPoint(showPoint_) == windowAtShowPoint_;
        const bool here = providerText_ || CanShowHere() != 0;
        const bool providerStill = tool != nullptr || ProviderHasTool(inOwner.x, inOwner.y, providerCookie_);
        // The count starts at 0 and passes up to 6, so seven quiet ticks are let through; from the
        // eighth on, the distance test below decides even if nothing has changed.
        if (inside && here && providerStill && sameWindow && watchCount_ <= 6) {
            ++watchCount_;
            return;
        }
        RECT r{0, 0, 0, 0};
        ::GetWindowRect(m_hWnd, &r);
        const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
        double nearest = 1e18;
        for (const POINT& c : corners) {
            const double dx = c.x - cursor.x;
            const double dy = c.y - cursor.y;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        // Squared distances avoid a root: a cursor 12 across and 16 down from the nearest corner
        // gives 144 + 256 = 400, which is not above the limit, so the tip stays. A changed window
        // under the show point hides it at any distance.
        if (!sameWindow || nearest > 20.0 * 20.0) {
            Hide();
            cancelled_ = false;
        }
        return;
    }
    if ((state_ & kToolTipTimerRunning) != 0) {
        state_ &= ~(kToolTipTimerRunning | kToolTipSingleLine);
        if (providerText_) {
            CString text;
            GetWindowText(text);
            // Copied before ShowText, which replaces the window text it was read from.
            const std::string provided(text.GetString());
            ShowText(provided.c_str(), nullptr, 0);
            // Cleared only afterwards, because ShowTool skips CanShow while it is set.
            providerText_ = false;
        } else {
            ShowTool(currentId_, nullptr, fadeInSwitch_ ? kToolTipFadeIn : 0);
        }
    }
}

// A press on a link with an action marks it pressed; a press anywhere else on the tip cancels it.
void CQZ_ToolTip::OnButtonDown(POINT at) {
    buttonDown_ = true;
    ResetTimers();
    ToolTipEntry* tool = Tool(currentId_);
    bool hit = false;
    if (tool != nullptr)
        for (ToolTipLink& link : tool->links) {
            if (link.actionFlag == 0 || !Holds(link.rect, at)) continue;
            hit = true;
            if (link.state != kToolTipLinkPressed) {
                link.state = kToolTipLinkPressed;
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
            }
        }
    if (!hit) Cancel();
}

// Moving over a tip without links dismisses it. With links the tip stays, and the show timer is
// restarted at the end so that the cursor watch goes on.
void CQZ_ToolTip::OnMouseMove(POINT at) {
    ToolTipEntry* tool = Tool(currentId_);
    if (tool == nullptr || tool->links.empty()) {
        Cancel();
        return;
    }
    ResetTimers();
    bool changed = false;
    for (ToolTipLink& link : tool->links) {
        if (link.actionFlag == 0) continue;
        const int state = !Holds(link.rect, at) ? kToolTipLinkPlain
                          : buttonDown_         ? kToolTipLinkPressed
                                                : kToolTipLinkMover;
        if (state != link.state) {
            link.state = state;
            changed = true;
        }
    }
    // Repaints at once, but only when a link changed its look, so ordinary moves cost no redraw.
    if (changed) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RestartShowTimer();
}

void CQZ_ToolTip::OnButtonUp(POINT at) {
    // Cleared before OnMouseMove runs below, so a link still under the cursor goes from pressed to
    // its hover look.
    buttonDown_ = false;
    ToolTipEntry* tool = Tool(currentId_);
    if (tool != nullptr) {
        HWND ownerWindow = owner_ != nullptr ? owner_->m_hWnd : nullptr;
        const UINT message = MapNotifyMessage(kToolTipLinkClick);
        for (const ToolTipLink& link : tool->links)
            if (Holds(link.rect, at)) linkPosts_.Post(ownerWindow, message, link);
    }
    OnMouseMove(at);
}

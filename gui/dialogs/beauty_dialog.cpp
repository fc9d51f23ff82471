// The skinned dialog's construction, design application, messages and keys.
// Its frame and size handling are in beauty_dialog_frame.cpp, its painting
// in beauty_dialog_painting.cpp.
#include "gui/dialogs/beauty_dialog.h"

#include <cstring>
#include <string>

#include "core/messages/message_box.h"
#include "gui/controls/skinned_menu.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "gui/library/skin_values.h"
#include "gui/windows/dialog_font.h"
#include "platform/afx/menu.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/painting.h"

// Gives the class run-time type information for IsKindOf, but no creation by name: objects have to
// be constructed in code.
IMPLEMENT_DYNAMIC(CQZ_BeautyDialog, CDialog)

BEGIN_MESSAGE_MAP(CQZ_BeautyDialog, CDialog)
ON_WM_DESTROY()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_NCLBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_NCMOUSEMOVE()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_ACTIVATE()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_WM_ENABLE()
ON_WM_MEASUREITEM()
ON_WM_WINDOWPOSCHANGING()
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipNeedText)
END_MESSAGE_MAP()

namespace {

// InitMembers installs this placement, and it stays in force until SetGenericPlacement replaces
// it.
QZBitmapPlacement DefaultGenericPlacement() {
    QZBitmapPlacement p;
    p.borders = RECT{10, 10, 10, 10};
    p.leftMode = p.topMode = p.rightMode = p.bottomMode = 1;
    p.centerMode = 1;
    return p;
}

// At most `limit` bytes, never splitting a UTF-8 sequence.
std::string CutUtf8(std::string text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte to be dropped. If it is a continuation byte, the cut would fall
    // inside a character, so end moves back to that character's lead byte. With limit 127 and a
    // two-byte character at 126 and 127, end goes from 127 to 126 and the whole character is
    // dropped. The index is valid because the text is longer than limit.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

// True tells WindowProc that a listener has dealt with the message; it then returns what the
// listener left in result and skips the dialog's own handling.
bool CQZ_BeautyDialogDesignerListenerAccu::NotifyWindowProc(CQZ_Sender* sender, LRESULT* result, UINT message,
                                                            WPARAM wParam, LPARAM lParam) {
    return NotifyFirstTrue(kDesignerEventWindowProc, [&](CQZ_BeautyDialogDesignerListener& listener) {
        return listener.qzbddWindowProc(sender, result, message, wParam, lParam);
    });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifySetText(CQZ_Sender* sender, CWnd* dialog) {
    NotifyEach(kDesignerEventSetText,
               [&](CQZ_BeautyDialogDesignerListener& listener) { listener.qzbddSetText(sender, dialog); });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyActivate(CQZ_Sender* sender, CWnd* dialog, UINT state, CWnd* other,
                                                          bool minimised) {
    NotifyEach(kDesignerEventActivate, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddActivate(sender, dialog, state, other, minimised);
    });
}

// Listeners get the live WINDOWPOS. OnWindowPosChanging calls this after the default handling, so
// a change they make to it is the last one before Windows moves the window.
void CQZ_BeautyDialogDesignerListenerAccu::NotifyWindowPosChanging(CQZ_Sender* sender, WINDOWPOS* position) {
    NotifyEach(kDesignerEventWindowPosChanging, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddWindowPosChanging(sender, position);
    });
}

// An empty string means that there is no tip for the item, and ShowMenuItemTip then shows nothing.
std::string CQZ_BeautyDialogDesignerListenerAccu::NotifyMenuItemTip(CQZ_Sender* sender, HMENU menu, int position,
                                                                    const RECT& rect) {
    return NotifyFirstText(kDesignerEventMenuItemTip, [&](CQZ_BeautyDialogDesignerListener& listener) {
        return listener.qzbddMenuItemTip(sender, menu, position, rect);
    });
}

bool CQZ_BeautyDialogDesignerListenerAccu::NotifyToolTipText(CQZ_Sender* sender, NMTTDISPINFO* info,
                                                             LRESULT* result) {
    return NotifyFirstTrue(kDesignerEventToolTipText, [&](CQZ_BeautyDialogDesignerListener& listener) {
        return listener.qzbddToolTipText(sender, info, result);
    });
}

// Passes no init options, so no forced-font template is built here.
CQZ_BeautyDialog::CQZ_BeautyDialog() { InitMembers(0, nullptr, 0); }

CQZ_BeautyDialog::CQZ_BeautyDialog(UINT templateId, CWnd* parent, DWORD initOptions)
    : CDialog(templateId, parent) {
    InitMembers(templateId, parent, initOptions);
}

// If the window still exists, DestroyWindow makes OnDestroy run the same release helpers a second
// time. That works because each of them leaves null pointers or empty lists behind, a property to
// keep when changing them.
CQZ_BeautyDialog::~CQZ_BeautyDialog() {
    FreeRegionAndBrush();
    DeleteOwnedObjects();
    DeleteOwnedRecords();
    DeleteCaptionButtons();
    background_.reset();
    captionFont_.reset();
    regionBitmap_.reset();
    FreeForcedFontTemplate();
    if (m_hWnd != nullptr) DestroyWindow();
    cursors_.clear();
    DestroySurface();
}

// Shared start state of both constructors. It releases before it resets, and it loads the
// forced-font template last, after the flags and handles it depends on have their values.
void CQZ_BeautyDialog::InitMembers(UINT templateId, CWnd* parent, DWORD initOptions) {
    templateId_ = templateId;
    parent_ = parent;
    initOptions_ = initOptions;
    flags_ = 0;
    stylesKept_ = false;
    keptStyle_ = keptExStyle_ = 0;
    DeleteOwnedObjects();
    DeleteOwnedRecords();
    FreeRegionAndBrush();
    // All bits set stands for "no colour": SetBackgroundColor creates no brush for it.
    backgroundColour_ = static_cast<COLORREF>(-1);
    background_.reset();
    regionBitmap_.reset();
    backgroundRect_ = frameRegionRect_ = RECT{0, 0, 0, 0};
    cornerWidth_ = cornerHeight_ = 0;
    captionBarHeight_ = kCaptionBarHeight;
    borders_ = RECT{3, 3, 3, 3};
    // Assumed until InitDialogSkin can read the real window styles.
    hasCaptionOrSysMenu_ = hasFrame_ = true;
    captionRequest_ = QZCaptionFontRequest{};
    captionFont_.reset();
    DeleteCaptionButtons();
    buttonOffset_ = POINT{0, 0};
    generic_ = DefaultGenericPlacement();
    // Must be cleared before the load below, because LoadForcedFontTemplate begins by freeing
    // whatever template this flag says is owned.
    forcedTemplateOwned_ = false;
    commandHelp_ = true;
    rcDirty_ |= 1;
    if ((initOptions_ & QZBDLG_INIT_FORCED_FONT) != 0) LoadForcedFontTemplate();
}

// With the forced-font option the window is made from a rebuilt template in memory. If that cannot
// be built, creation falls through to the ordinary resource template.
BOOL CQZ_BeautyDialog::Create(UINT templateId, CWnd* parent) {
    templateId_ = templateId;
    if ((initOptions_ & QZBDLG_INIT_FORCED_FONT) != 0) {
        // CreateIndirect knows nothing of the resource ID, so the name and help ID that
        // CDialog::Create would record are set here. A help ID chosen earlier is kept.
        m_lpszTemplateName = MAKEINTRESOURCE(templateId);
        if (m_nIDHelp == 0) m_nIDHelp = templateId;
        if (LoadForcedFontTemplate()) {
            const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(::LockResource(m_hDialogTemplate));
            // OnInitDialog runs inside CreateIndirect while the template is still being read; this
            // flag keeps it from freeing the template there.
            creatingModeless_ = true;
            const BOOL made = CreateIndirect(dialogTemplate, parent, m_lpDialogInit, m_nDialogInitSize);
            creatingModeless_ = false;
            FreeForcedFontTemplate();  // the window exists (or never will)
            return made;
        }
    }
    return CDialog::Create(templateId, parent);
}

// On success the dialog owns the new template. On failure nothing is owned, because the previous
// template has already been released.
bool CQZ_BeautyDialog::LoadForcedFontTemplate() {
    // The constructor may have built a template already, and Create builds another; without this
    // call the first would leak.
    FreeForcedFontTemplate();
    HGLOBAL dialogInit = nullptr;
    if (!BuildDialogTemplateWithForcedFont(*this, &dialogInit)) return false;
    forcedTemplateOwned_ = true;
    // The handle is remembered separately so that FreeForcedFontTemplate can tell whether the base
    // class member still refers to this template.
    forcedTemplate_ = m_hDialogTemplate;
    dialogInitTaken_ = dialogInit;
    return true;
}

void CQZ_BeautyDialog::FreeForcedFontTemplate() {
    if (dialogInitTaken_ != nullptr || m_lpDialogInit != nullptr) {
        // The init data is detached from the base class only when it came with an owned template;
        // otherwise the pointer is left alone.
        if (forcedTemplateOwned_) m_lpDialogInit = nullptr;
        dialogInitTaken_ = nullptr;
    }
    if (forcedTemplateOwned_) {
        // The base class pointers are cleared only where they still refer to this template, and
        // before it is freed. Otherwise CDialog would keep a pointer into released memory, or lose
        // a template that was set from elsewhere.
        const auto* inside = forcedTemplate_ != nullptr ? ::LockResource(forcedTemplate_) : nullptr;
        if (m_lpDialogTemplate != nullptr && m_lpDialogTemplate == inside) m_lpDialogTemplate = nullptr;
        if (m_hDialogTemplate == forcedTemplate_) m_hDialogTemplate = nullptr;
        FreeForcedDialogTemplate(forcedTemplate_);
        forcedTemplate_ = nullptr;
    }
    forcedTemplateOwned_ = false;
}

BOOL CQZ_BeautyDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // A modal run has no Create to clean up after it, so the template is released here. During a
    // modeless creation this is skipped and Create does it after CreateIndirect returns.
    if ((initOptions_ & QZBDLG_INIT_FORCED_FONT) != 0 && !creatingModeless_) FreeForcedFontTemplate();
    if ((initOptions_ & QZBDLG_INIT_RESCALE) != 0) RescaleDialogToReferenceUnits(this);
    return TRUE;
}

// An OK button arrives here just like the Enter key, so with the flag set neither closes the
// dialog through this path.
void CQZ_BeautyDialog::OnOK() {
    if ((flags_ & QZBDLG_FLG_DO_NOT_CLOSE_ON_ENTER) == 0) CDialog::OnOK();
}

// In a dialog WM_CLOSE also ends up as IDCANCEL, so the flag holds back the close command as well
// as Escape.
void CQZ_BeautyDialog::OnCancel() {
    if ((flags_ & QZBDLG_FLG_DO_NOT_CLOSE_ON_ESCAPE) == 0) CDialog::OnCancel();
}

// Passes the load result through. After a failure the two flag bits act independently: a message,
// ending the dialog, or both, with the message shown first.
bool CQZ_BeautyDialog::OnLayoutLoaded(bool loaded, uint32_t failureFlags, const char* folder, const char* file) {
    if (loaded) return true;
    if ((failureFlags & QZBDLG_LAYOUT_FAIL_MESSAGE) != 0) {
        // The parts are joined without a separator, so folder has to end with its own.
        std::string text = std::string(folder != nullptr ? folder : "") + (file != nullptr ? file : "");
        ShowPlainMessageBox(CutUtf8(std::move(text), 511).c_str(), "", MB_OK);
    }
    if ((failureFlags & QZBDLG_LAYOUT_FAIL_END) != 0 && m_hWnd != nullptr) EndDialog(IDCANCEL);
    return false;
}

// Skin state.

bool CQZ_BeautyDialog::ApplyDesign(const QZDialogDesignRecord* design) {
    if (design == nullptr) return false;
    // The stored record may be passed in again to reapply it; the test avoids copying it onto
    // itself.
    if (design != &design_) design_ = *design;
    hasDesign_ = true;
    const QZDialogDesignRecord& d = design_;
    if ((d.mask & QZBDLG_OPT_PREINITGENERIC) != 0) SetGenericPlacement(&d.generic);
    // Runs early because it replaces flags_ as a whole. It gets no bitmap, so the current
    // background stays until the BACKGROUNDDIB step below.
    if ((d.mask & QZBDLG_OPT_INIT) != 0) InitDialogSkin(d.flags, d.backgroundColor, nullptr, nullptr);
    // Only the differences count, since SWP_NOMOVE ignores the position: a size of {10, 10, 410,
    // 310} gives a window of 400 by 300.
    if ((d.mask & QZBDLG_OPT_MOVEWINDOW) != 0)
        SetFramePos(nullptr, 0, 0, d.size.right - d.size.left, d.size.bottom - d.size.top,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Has to follow the resize: SetCaptionBarHeight checks the height against the current client
    // area and would judge it by the old size.
    if ((d.mask & QZBDLG_OPT_CAPTIONBARHEIGHT) != 0) SetCaptionBarHeight(d.captionBarHeight);
    if ((d.mask & QZBDLG_OPT_CAPTIONFONT) != 0) ApplyCaptionBitmapFont(&d.caption);
    if ((d.mask & QZBDLG_OPT_BACKGROUNDDIB) != 0) SetBackgroundDIB(d.background, &d.backgroundRect);
    if ((d.mask & QZBDLG_OPT_REGIONDIB) != 0) SetRegionDIB(d.region, &d.regionPlacement);
    if ((d.mask & QZBDLG_OPT_REGIONCORNERS) != 0) {
        const int corners[2] = {d.cornerWidth, d.cornerHeight};
        SetRegionCorners(corners);
    }
    if ((d.mask & QZBDLG_OPT_REGIONPOINTS) != 0) SetRegionPoints(&d.regionPoints);
    if ((d.mask & QZBDLG_OPT_ENABLE_TOOLTIPS) != 0 && m_hWnd != nullptr) EnableToolTips(TRUE);
    if ((d.mask & QZBDLG_OPT_DARKEN_SURFACE) != 0)
        SetBlendParameters(static_cast<uint32_t>(d.blendInDuration), static_cast<uint32_t>(d.blendInDelay),
                           static_cast<uint32_t>(d.blendOutDuration), static_cast<uint32_t>(d.blendOutDelay),
                           d.targetAlpha, d.darkenColor);
    return true;
}

// Flags, colour and bitmap are stored even without a window. Everything after the handle check
// works on the live window, so the call has to be repeated once the window exists for those parts
// to take effect.
bool CQZ_BeautyDialog::InitDialogSkin(uint32_t flags, COLORREF backgroundColour, const CQZ_DIBBase* bitmap,
                                      const RECT* rect) {
    flags_ = flags;
    SetBackgroundColor(backgroundColour);
    SetBackgroundDIB(bitmap, rect);
    if (m_hWnd == nullptr) return true;
    if ((flags_ & QZBDLG_FLG_NO_DLGFRAME) != 0) RemoveStandardFrame();
    if ((flags_ & QZBDLG_FLG_NO_NONCLIENT) != 0) ApplyFrameRegion();
    // The surface test keeps a repeated call from creating a second one.
    if ((flags_ & QZBDLG_FLG_CREATE_DECORATIONWINDOW) != 0 && !HasSurface()) CreateSurface(this);
    if (IsActive()) {
        const int options = static_cast<int>(GetDialogFlags() & QZBDD_FLAG_USE_INI_Z_ORDER);
        CreateManager(&options);
        RECT client;
        GetClientRect(&client);
        // The client rectangle starts at 0, 0, so right and bottom are its width and height.
        controlRC_.SetSize(client.right, client.bottom);
    }
    CreateCaptionButtons();
    // Read after the frame step above, so the two members describe the window as it is now. Any
    // one bit of a mask is enough to make its test true.
    const DWORD style = GetStyle();
    hasCaptionOrSysMenu_ = (style & 0xC80000u) != 0;
    hasFrame_ = (style & 0xC40080u) != 0 || (GetExStyle() & 0x301u) != 0;
    return true;
}

// Returns only the earlier state of the given bits. With flags 0x5 and bits 0x6 the result is 0x4,
// and the flags become 0x7 when setting or 0x1 when clearing. Only the variable changes; frame,
// region and surface are not updated here.
uint32_t CQZ_BeautyDialog::ModifyDialogFlags(uint32_t bits, bool clear) {
    const uint32_t previous = flags_ & bits;
    flags_ = clear ? (flags_ & ~bits) : (flags_ | bits);
    return previous;
}

COLORREF CQZ_BeautyDialog::SetBackgroundColor(COLORREF colour) {
    const COLORREF previous = backgroundColour_;
    if (backgroundBrush_ != nullptr) {
        ::DeleteObject(backgroundBrush_);
        backgroundBrush_ = nullptr;
    }
    backgroundColour_ = colour;
    // For the "no colour" value the brush stays null, and CtlColor then supplies none.
    if (colour != static_cast<COLORREF>(-1)) backgroundBrush_ = ::CreateSolidBrush(colour);
    return previous;
}

// Keeps a private copy, so the caller's bitmap may go afterwards. A null bitmap or a rectangle
// that fails the check leaves the present background as it is; a null rect means the last one
// used.
void CQZ_BeautyDialog::SetBackgroundDIB(const CQZ_DIBBase* bitmap, const RECT* rect) {
    if (bitmap == nullptr) return;
    RECT checked;
    if (!CheckRectInsideDIB(&checked, bitmap, rect != nullptr ? rect : &backgroundRect_)) return;
    backgroundRect_ = checked;
    if (!background_) background_ = std::make_unique<CQZ_DIB>();
    // A failed copy may have disturbed the old contents, so the background is dropped altogether.
    if (background_->CopyFrom(*bitmap, &backgroundRect_) == 0) {
        background_.reset();
        return;
    }
    if (m_hWnd != nullptr) Invalidate(TRUE);
}

bool CQZ_BeautyDialog::SetRegionDIB(const CQZ_DIBBase* bitmap, const QZBitmapPlacement* placement) {
    if (bitmap == nullptr) return false;
    QZBitmapPlacement copy = placement != nullptr ? *placement : QZBitmapPlacement{};
    if (!regionBitmap_) regionBitmap_ = std::make_unique<CQZ_DIB>();
    else regionBitmap_->Free();
    RECT source = copy.source;
    if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0) {
        // A DIB with a negative height is stored top-down; the rectangle needs the absolute value.
        const int32_t h = bitmap->GetHeight();
        source = RECT{0, 0, bitmap->GetWidth(), h < 0 ? -h : h};  // all 0: the whole bitmap
    }
    regionBitmap_->CopyFrom(*bitmap, &source);
    regionPlacement_ = copy;
    if (regionBitmap_->IsUsable()) {
        const int32_t h = regionBitmap_->GetHeight();
        // The placement must now refer to the private copy and not to the caller's bitmap, so its
        // source becomes the whole copy: width 100 and height -50 give {0, 0, 100, 50}.
        regionPlacement_.source = RECT{0, 0, regionBitmap_->GetWidth(), h < 0 ? -h : h};
    } else {
        regionPlacement_.source = RECT{0, 0, -1, 1};
    }
    if (regionPlacement_.rop == 0) regionPlacement_.rop = SRCCOPY;
    // Comes last because bitmap and placement have to be in place before the region is rebuilt.
    ApplyWindowRegion();
    return true;
}

bool CQZ_BeautyDialog::SetRegionCorners(const int size[2]) {
    if (size == nullptr) return false;
    cornerWidth_ = size[0];
    cornerHeight_ = size[1];
    ApplyWindowRegion();
    return true;
}

// An empty list is stored too, but reported as false. Unlike the corner and bitmap setters, this
// one does not call ApplyWindowRegion itself.
bool CQZ_BeautyDialog::SetRegionPoints(const std::vector<QZRegionPoint>* points) {
    if (points == nullptr) return false;
    if (points != &regionPoints_) regionPoints_ = *points;
    return !regionPoints_.empty();
}

void CQZ_BeautyDialog::SetGenericPlacement(const QZBitmapPlacement* placement) {
    if (placement != nullptr) generic_ = *placement;
}

void CQZ_BeautyDialog::SetCaptionBarHeight(int height) {
    RECT client{0, 0, 0, 0};
    if (m_hWnd != nullptr) GetClientRect(&client);
    // Heights outside the client area are ignored and the old one stays: with a client height of
    // 400, 30 is taken and 401 is not. Without a window the client height counts as 0, so only 0
    // passes.
    if (height >= 0 && height <= client.bottom - client.top) captionBarHeight_ = height;
}

void CQZ_BeautyDialog::SetCaptionButtonOffset(const POINT* offset) {
    if (offset != nullptr) buttonOffset_ = *offset;
}

// which must be exactly one button flag; a combination matches no case and gives false.
bool CQZ_BeautyDialog::GetCaptionButton(uint32_t which, CWnd** button, int* idOut) {
    CQZ_UniButton* found = nullptr;
    switch (which) {
        case QZBDLG_FLG_CLOSE_BUTTON: found = closeButton_; break;
        case QZBDLG_FLG_MAXIMIZE_BUTTON: found = maximizeButton_; break;
        case QZBDLG_FLG_RESTORE_BUTTON: found = restoreButton_; break;
        case QZBDLG_FLG_MINIMIZE_BUTTON: found = minimizeButton_; break;
        default: return false;
    }
    if ((flags_ & which) == 0) return false;
    if (button != nullptr) *button = found;
    // True means that the flag is set, not that the button exists: the pointer can be null and the
    // ID 0, so callers have to check.
    if (idOut != nullptr) *idOut = found != nullptr && found->m_hWnd != nullptr ? found->GetDlgCtrlID() : 0;
    return true;
}

bool CQZ_BeautyDialog::ConfigureCloseButton(const QZUniButtonDesign* design) {
    if (design == nullptr || closeButton_ == nullptr || closeButton_->m_hWnd == nullptr) return false;
    QZUniButtonDesign copy = *design;
    // Works on a copy because the caller's record is const. The create and position bits are
    // removed and the subclass bit is set, so the existing button window is restyled where it
    // stands.
    copy.options = (copy.options & ~(QZB_BUILD_CREATE | QZB_BUILD_POSITION)) | QZB_BUILD_SUBCLASS;
    return closeButton_->Create(this, static_cast<UINT>(closeButton_->GetDlgCtrlID()), copy);
}

void CQZ_BeautyDialog::SetNcCursor(int key, UINT cursorId) { cursors_[key] = cursorId; }

void CQZ_BeautyDialog::SetBorderWidths(int left, int top, int right, int bottom) {
    borders_ = RECT{left, top, right, bottom};
}

void CQZ_BeautyDialog::AddAnchorRecord(const QZAnchorRecord& record) { anchors_.push_back(record); }

void CQZ_BeautyDialog::AddOwnedObject(std::unique_ptr<CObject> object) {
    if (object) ownedObjects_.push_back(std::move(object));
}

void CQZ_BeautyDialog::FreeRegionAndBrush() {
    // The brush belongs to the dialog and has to be deleted here; the window region below does
    // not, so it is only detached and forgotten.
    if (backgroundBrush_ != nullptr) {
        ::DeleteObject(backgroundBrush_);
        backgroundBrush_ = nullptr;
    }
    if (frameRegion_ != nullptr) {
        // The window owns the region it was given and frees it when it goes.
        if (m_hWnd != nullptr) ::SetWindowRgn(m_hWnd, nullptr, FALSE);
        frameRegion_ = nullptr;
    }
    FreeBackgroundCache();
}

// Removing from the back destroys the objects in the reverse order of their adding, which clear()
// does not promise.
void CQZ_BeautyDialog::DeleteOwnedObjects() {
    while (!ownedObjects_.empty()) ownedObjects_.pop_back();
}

void CQZ_BeautyDialog::DeleteOwnedRecords() { anchors_.clear(); }

// Works through the addresses of the members so that each is nulled after the delete; the click
// handler and GetCaptionButton then see a missing button and not a dangling one.
void CQZ_BeautyDialog::DeleteCaptionButtons() {
    for (CQZ_UniButton** button : {&closeButton_, &maximizeButton_, &restoreButton_, &minimizeButton_}) {
        delete *button;
        *button = nullptr;
    }
}

std::string CQZ_BeautyDialog::CaptionText(HWND window) const {
    char text[512] = {};
    if (window != nullptr) ::GetWindowText(window, text, sizeof text);
    // The buffer takes up to 511 bytes; the result is cut further to 127 without splitting a
    // character. A null window gives an empty string.
    return CutUtf8(text, 127);
}

// Control base.

CQZPoint<int> CQZ_BeautyDialog::GetPosition() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd != nullptr) GetWindowRect(&r);
    return {r.left, r.top};
}

void CQZ_BeautyDialog::SetPosition(int x, int y) {
    // Redrawing and copying of old pixels are both suppressed, so the caller has to see to the
    // repaint.
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
}

CQZSize<int> CQZ_BeautyDialog::GetSize() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd != nullptr) GetWindowRect(&r);
    return {r.right - r.left, r.bottom - r.top};
}

void CQZ_BeautyDialog::SetSize(int cx, int cy) {
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
}

// Buttons.

void CQZ_BeautyDialog::OnUniButtonClicked(CQZ_Sender* sender, UINT, POINT*) {
    if (sender == nullptr || m_hWnd == nullptr) return;
    // A missing button yields -1, so that it does not match the ID of an ordinary control.
    auto id = [](CQZ_UniButton* b) { return b != nullptr && b->m_hWnd != nullptr ? b->GetDlgCtrlID() : -1; };
    const int clicked = sender->id;
    if (clicked == id(closeButton_)) {
        // Posted, not sent: closing may destroy the button whose click is still being handled, so
        // this call has to return first.
        PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (clicked == id(maximizeButton_)) {
        maximizeButton_->ShowWindow(SW_HIDE);
        ShowWindow(SW_SHOWMAXIMIZED);
        if (restoreButton_ != nullptr) restoreButton_->ShowWindow(SW_SHOW);
        // The buttons are placed again only now, when the window has its new size.
        PositionCaptionButtons();
    } else if (clicked == id(restoreButton_)) {
        restoreButton_->ShowWindow(SW_HIDE);
        // Sent, not posted, so the window is already restored when the buttons are positioned
        // below.
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        if (maximizeButton_ != nullptr) maximizeButton_->ShowWindow(SW_SHOW);
        PositionCaptionButtons();
    } else if (clicked == id(minimizeButton_)) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (auto* button = dynamic_cast<CQZ_UniButton*>(
                   CWnd::FromHandlePermanent(static_cast<HWND>(sender->owner)));
               button != nullptr && (button->GetDesignStyleEx() & QZB_XFLG_CLOSEBUTTON) != 0) {
        // Reached by a button other than the four caption buttons whose style marks it as a close
        // button. FromHandlePermanent finds only windows that already have a C++ object; for
        // others the cast gives null and the click is ignored.
        PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

// Messages and keys.

BOOL CQZ_BeautyDialog::PreTranslateMessage(MSG* msg) {
    // The key is swallowed only when OnKey reports it as handled; otherwise it continues on the
    // normal path.
    if (msg->message == WM_KEYDOWN && (flags_ & QZBDLG_FLG_HANDLE_KEYS) != 0 &&
        OnKey(static_cast<UINT>(msg->wParam)))
        return TRUE;
    // Going straight to CWnd leaves out CDialog's keyboard handling, so Tab, Enter, Escape and the
    // arrows reach the focused control as plain keys.
    if ((flags_ & QZBDLG_FLG_DONOTSWALLOWKEYS) != 0) return CWnd::PreTranslateMessage(msg);
    return CDialog::PreTranslateMessage(msg);
}

bool CQZ_BeautyDialog::OnKey(UINT virtualKey) {
    if (virtualKey != VK_SPACE) return false;
    HWND focus = ::GetFocus();
    // Without a focused window the handler gets the ID 0.
    return OnSpaceKey(focus != nullptr ? ::GetDlgCtrlID(focus) : 0);
}

LRESULT CQZ_BeautyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Lets the parent dialog answer hit tests and non-client mouse messages, so the child behaves
    // as part of the parent's frame. These messages carry screen coordinates, so lParam needs no
    // conversion. A parent with the same flag passes them on in turn, and the child's own
    // listeners do not see a forwarded message.
    if ((flags_ & QZBDLG_FLG_PARENT_NOTIFY_HITTEST) != 0 &&
        (message == WM_NCHITTEST || message == WM_NCMOUSEMOVE || message == WM_NCLBUTTONDOWN ||
         message == WM_NCLBUTTONUP || message == WM_NCRBUTTONDOWN || message == WM_NCRBUTTONUP)) {
        HWND parentWindow = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
        if (auto* parent = dynamic_cast<CQZ_BeautyDialog*>(CWnd::FromHandlePermanent(parentWindow)))
            return parent->WindowProc(message, wParam, lParam);
    }
    if ((flags_ & QZBDLG_FLG_NOTIFY_WINDOW_PROC) != 0) {
        CQZ_Sender sender = MakeSender();
        LRESULT result = 0;
        // Comes before the message map, so a listener that returns true also suppresses the On...
        // handlers of this class.
        if (NotifyWindowProc(&sender, &result, message, wParam, lParam)) return result;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The window handle is still valid here, which FreeRegionAndBrush needs to detach the region. The
// destructor may repeat these releases.
void CQZ_BeautyDialog::OnDestroy() {
    Reset();
    frameRegionRect_ = RECT{0, 0, 0, 0};
    FreeRegionAndBrush();
    DeleteOwnedObjects();
    DeleteOwnedRecords();
    DeleteCaptionButtons();
    Default();
}

// The dialog keeps ownership of the brush. Null makes MFC fall back to the parent's colour
// handling.
HBRUSH CQZ_BeautyDialog::CtlColor(CDC*, UINT) {
    return (flags_ & QZBDLG_FLG_CUSTOMBKGND) != 0 ? backgroundBrush_ : nullptr;
}

BOOL CQZ_BeautyDialog::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if ((flags_ & QZBDLG_FLG_MOUSE_REFLECT) == 0) return static_cast<BOOL>(Default());
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    HWND under = ::WindowFromPoint(cursor);
    (void)point;
    // The receiver gets the signed delta as the whole of wParam, not in its high word: the cast
    // through intptr_t keeps -120 as -120. The key flags travel in lParam, so the usual wheel
    // macros do not apply to this message.
    if (under != nullptr)
        ::SendMessage(under, QZBDLG_WM_REFLECTED_WHEEL, static_cast<WPARAM>(static_cast<intptr_t>(delta)),
                      static_cast<LPARAM>(flags));
    return TRUE;
}

void CQZ_BeautyDialog::OnActivate(UINT state, CWnd* other, BOOL minimised) {
    // Default handling goes first, so that the caption is drawn and the listeners are told after
    // Windows has processed the change.
    Default();
    if (captionFont_) {
        RefreshCaptionColours(state == WA_ACTIVE || state == WA_CLICKACTIVE);
        DrawCaptionText(nullptr);
    }
    CQZ_Sender sender = MakeSender();
    NotifyActivate(&sender, this, state, other, minimised != FALSE);
}

LRESULT CQZ_BeautyDialog::OnSetText(WPARAM, LPARAM) {
    // The window has to store the new text before the caption is drawn from it.
    const LRESULT result = Default();
    if (captionFont_) DrawCaptionText(nullptr);
    CQZ_Sender sender = MakeSender();
    NotifySetText(&sender, this);
    return result;
}

void CQZ_BeautyDialog::OnEnable(BOOL enabled) {
    Default();
    // Darkening starts only while IsEnabled() holds, but enabling the window removes it in either
    // case, so a dialog cannot stay dark after the feature is switched off.
    if (IsEnabled()) Darken(enabled == FALSE);
    else if (enabled) Darken(false);
}

// With the flag set, CDialog's version is bypassed and menu items are measured by MeasureMenuItem;
// Default() still runs afterwards.
void CQZ_BeautyDialog::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    if ((flags_ & QZBDLG_FLG_MEASUREPOPUPITEMS) == 0) {
        CDialog::OnMeasureItem(id, item);
        return;
    }
    if (item)
        MeasureMenuItem(m_hWnd, item);
    else
        ReflectLastMsg(::GetDlgItem(m_hWnd, id));
    Default();
}

void CQZ_BeautyDialog::OnWindowPosChanging(WINDOWPOS* position) {
    Default();
    CQZ_Sender sender = MakeSender();
    NotifyWindowPosChanging(&sender, position);
}

LRESULT CQZ_BeautyDialog::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
    // 0 reports the help request as not handled.
    return commandHelp_ ? CDialog::OnCommandHelp(wParam, lParam) : 0;
}

BOOL CQZ_BeautyDialog::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    // Only tools registered by window handle are served; for others FALSE lets MFC look for
    // another handler.
    if (info == nullptr || (info->uFlags & TTF_IDISHWND) == 0) return FALSE;
    CQZ_Sender sender = MakeSender();
    return NotifyToolTipText(&sender, info, result) ? TRUE : FALSE;
}

void CQZ_BeautyDialog::ShowMenuItemTip(CQZ_ToolTip* tooltip, UINT itemId, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && menu == nullptr) return;  // the menu closed
    if (menu == nullptr) return;
    const int count = ::GetMenuItemCount(menu);
    // The caller has an item ID, but GetMenuItemRect wants a position, so the menu is searched.
    // With duplicate IDs the first one wins, and an ID that is not found shows nothing.
    for (int position = 0; position < count; ++position) {
        if (::GetMenuItemID(menu, position) != itemId) continue;
        RECT rect{0, 0, 0, 0};
        ::GetMenuItemRect(m_hWnd, menu, static_cast<UINT>(position), &rect);
        CQZ_Sender sender = MakeSender();
        const std::string text = NotifyMenuItemTip(&sender, menu, position, rect);
        // Without text or with an empty rectangle the call is skipped, so a tip already on display
        // is not cancelled here.
        if (rect.right > rect.left && rect.bottom > rect.top && !text.empty())
            ShowTipForRect(tooltip, text.c_str(), &rect);
        return;
    }
}

void CQZ_BeautyDialog::ShowTipForRect(CQZ_ToolTip* tooltip, const char* text, const RECT* rect) {
    if (tooltip == nullptr) return;
    tooltip->TrackHoldCursor();
    // Right and bottom must lie beyond left and top: {5, 5, 5, 20} has no width and counts as no
    // rectangle.
    const bool hasRect = rect != nullptr && rect->right > rect->left && rect->bottom > rect->top;
    if (text != nullptr && text[0] != '\0' && hasRect) {
        // The old tip is ended and cancelled before the new text is set, and the hold starts again
        // afterwards. Empty text or no rectangle takes the other branch, which makes this call the
        // way to hide a tip too.
        tooltip->EndHold();
        tooltip->Cancel();
        tooltip->SetToolText(text, 0, rect);
        tooltip->Hold();
        tooltip->TrackHoldCursor();
    } else {
        tooltip->EndHold();
        tooltip->Cancel();
    }
}

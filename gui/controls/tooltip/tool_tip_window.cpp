/*
 * Sets up a tip window and keeps its table of tools. Create registers the window class, loads the
 * style file, makes the reader, then the default font, and last tool 0, whose styled form becomes
 * the pattern that later tools are copied from. Texts reach a tool through SetText, which lets the
 * reader parse markup into links and images. The class name, brush, default font and line height
 * are shared by all tips, and a count of live tips decides when the shared link bitmaps are freed.
 */
#include "gui/controls/tooltip/tool_tip_window.h"

#include <algorithm>

#include "core/config/config_manager_paths.h"
#include "platform/desktop/painting.h"
#include "platform/fs/special_folders.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_errors.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

// Shared by every tip of the process.
struct SharedTipState {
    std::string className;  // registered once
    std::string styleFile;
    HBRUSH background = nullptr;
    HFONT font = nullptr;
    LOGFONT fontDescription{};
    int lineHeight = 0;
    int live = 0;
};

SharedTipState& Shared() {
    static SharedTipState state;
    return state;
}

constexpr const char* kStyleFileName = "Bitmaps/Default/surface.ini";

}  // namespace

ToolTipWindow::ToolTipWindow() { ++Shared().live; }

ToolTipWindow::~ToolTipWindow() {
    if (m_hWnd != nullptr) {
        ::KillTimer(m_hWnd, kToolTipShowTimer);
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    state_ &= ~kToolTipShown;
    // Posted link clicks still waiting name strings of this tip: withdrawn first.
    linkPosts_.Release();
    tools_.clear();
    defaultStyle_ = ToolTipEntry{};
    // The last tip to go frees the shared bitmaps; the shared font and brush stay for tips made
    // later.
    if (--Shared().live == 0) ToolTipLinkBitmaps::Shared().Free();
    fonts_.Clear();
    if (m_hWnd != nullptr) DestroyWindow();
}

const std::string& ToolTipWindow::StyleFilePath() { return Shared().styleFile; }
HFONT ToolTipWindow::DefaultFont() { return Shared().font; }
int ToolTipWindow::DefaultLineHeight() { return Shared().lineHeight; }
int ToolTipWindow::LiveCount() { return Shared().live; }

std::string ToolTipWindow::ProgramFolder() const { return plat::ProgramDataFolder(); }

int ToolTipWindow::Create(CWnd* owner, UINT classStyle, const char* styleSection) {
    SharedTipState& shared = Shared();
    // Registered once per name; a second registration finds the class there.
    const char* name = WindowClassName();
    if (name == nullptr || *name == '\0') return 0;
    // Only the latest name is remembered. Tips that alternate between two names register again,
    // and the "already exists" error is then accepted.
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
    // Falls back to the plain joined path, so StyleFilePath names a file even when none was found.
    if (shared.styleFile.empty()) shared.styleFile = folder + "/" + kStyleFileName;
    styleFile_.Load(std::string(shared.styleFile).c_str());
    reader_ = std::make_unique<Reader>(*this, folder);

    owner_ = owner;
    if (CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, shared.className.c_str(), "", WS_POPUP, 0, 0, 0, 0,
                 owner != nullptr ? owner->m_hWnd : nullptr, nullptr))
        state_ |= kToolTipCreated;

    // Comes before any text is parsed, because links start with font 0 and that item has to exist.
    if (!MakeFontItem0()) return 0;
    if (AddTool(nullptr, nullptr) == 0) return 0;
    if (styleSection != nullptr) {
        reader_->ApplyStyleSection(styleSection, tools_[0]);
        // The copy includes tool 0's id, which is why AddTool and SetToolText set the id again
        // after copying the style.
        defaultStyle_ = tools_[0];
    }
    return 1;
}

// The shared font is made once and measured for the line height, which stays 0 if there is no
// device context. The tip's own table then makes a second handle from the same description, so
// clearing the table doesn't delete the shared font.
bool ToolTipWindow::MakeFontItem0() {
    SharedTipState& shared = Shared();
    if (shared.font == nullptr) {
        const LOGFONT description = ToolTipDefaultFontDescription();
        HFONT font = ::CreateFontIndirect(&description);
        if (font == nullptr) return false;
        shared.font = font;
        shared.fontDescription = description;
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (dc != nullptr) {
            HGDIOBJ old = ::SelectObject(dc, font);
            TEXTMETRIC metrics{};
            if (::GetTextMetrics(dc, &metrics))
                shared.lineHeight =
                    metrics.tmHeight + metrics.tmExternalLeading + 6 * ::GetSystemMetrics(SM_CYBORDER);
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
        }
    }
    // Emptying the table first makes the new font land at index 0.
    fonts_.Clear();
    return fonts_.Add("", shared.fontDescription) == 0;
}

// The pointer is good only until tools_ grows or is cleared.
ToolTipEntry* ToolTipWindow::Tool(int id) {
    for (ToolTipEntry& tool : tools_)
        if (tool.id == id) return &tool;
    return nullptr;
}

const ToolTipEntry* ToolTipWindow::FindTool(int id) const {
    for (const ToolTipEntry& tool : tools_)
        if (tool.id == id) return &tool;
    return nullptr;
}

// Before Create there is no reader, so the text is stored as it is, markup included; a null text
// becomes empty.
void ToolTipWindow::SetText(ToolTipEntry& tool, const char* text) {
    if (reader_ == nullptr || text == nullptr) {
        tool.text = text != nullptr ? text : "";
        return;
    }
    SetToolTipEntryText(*reader_, tool, fonts_, text);
}

// Takes the lowest free id: with 0, 1 and 3 in use the new tool gets 2. The result is the id plus
// one, so the first tool returns 1 and 0 stays free to mean failure.
int ToolTipWindow::AddTool(const char* text, const RECT* rect) {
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

int ToolTipWindow::SetToolText(const char* text, int id, const RECT* rect) {
    // While held, the call reports success but changes nothing.
    if (held_) return 1;
    if (!tools_.empty()) tools_[0].id = 0;
    ToolTipEntry* tool = Tool(id);
    if (tool == nullptr) return 0;
    currentId_ = id;
    // Copied before the entry is overwritten, so a null rect keeps the tool's old area. Starting
    // again from the default style also drops the links and images of the previous text.
    const RECT kept = tool->rect;
    *tool = defaultStyle_;
    tool->id = id;
    tool->rect = rect != nullptr ? *rect : kept;
    SetText(*tool, text);
    return 1;
}

// Without a hold in progress this does nothing, so it may be called at any time.
void ToolTipWindow::EndHold() {
    if (!held_) return;
    held_ = false;
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kToolTipHoldTimer);
}

int ToolTipWindow::ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour) {
    // The qualified name skips virtual dispatch, so a reader that forwards its colour reads to the
    // tip can't loop back here.
    return reader_ != nullptr ? reader_->ToolTipStyleReader::ReadColor(file, section, key, colour) : 0;
}

int ToolTipWindow::ReadRect(const char* section, const char* key, RECT* rect, bool applyOffset) {
    return reader_ != nullptr ? reader_->ToolTipStyleReader::ReadRect(section, key, rect, applyOffset) : 0;
}

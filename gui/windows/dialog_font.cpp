/*
 * Rewrites dialog templates so that they name a chosen font, and rescales existing dialogs to
 * fixed dialog units. The forced face, size, language mask and mode sit in one shared object,
 * which the setters change and the build functions read each time a template is prepared. A build
 * finds the template resource, walks it with a bounded reader while copying it around the new
 * font, and hands out a heap block that must come back through FreeForcedDialogTemplate. Rescaling
 * is independent of this: it measures a live window and never consults the forced font.
 */
#include "gui/windows/dialog_font.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "gui/windows/safe_windows.h"
#include "platform/afx/app.h"
#include "platform/resources/resources.h"
#include "platform/text/utf16.h"

namespace {

struct ForcedFont {
    std::string face = "Tahoma";
    uint16_t size = 8;
    // Tested bit by bit against the group from GetSystemLanguageGroup, so 2 covers only that
    // function's group 2, while 3 would cover both groups.
    uint32_t languages = 2;
    int32_t mode = 0;
};

ForcedFont& Font() {
    static ForcedFont font;
    return font;
}

// A bounded walk over template bytes.
class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    // Rounds the offset up, counted from the start of the template and not from the memory
    // address: 30 becomes (30 + 3) / 4 * 4 = 32, and 32 stays.
    void Align(size_t to) {
        const size_t aligned = (at_ + to - 1) / to * to;
        if (aligned > size_) ok_ = false;
        else at_ = aligned;
    }
    void Skip(size_t bytes) {
        // Comparing with the bytes left, instead of adding first, keeps a huge count from wrapping
        // past the check.
        if (!ok_ || bytes > size_ - at_) {
            ok_ = false;
            return;
        }
        at_ += bytes;
    }
    uint16_t Word() {
        if (!ok_ || size_ - at_ < 2) {
            ok_ = false;
            return 0;
        }
        uint16_t value;
        // Copied bytewise because the offset need not be aligned for a 16-bit read.
        std::memcpy(&value, data_ + at_, 2);
        at_ += 2;
        return value;
    }
    // A name or number field: 0 none, 0xFFFF and a number, or a string.
    void NameOrNumber() {
        const uint16_t first = Word();
        // In the string case the first character is already consumed, so String only has to find
        // the terminator.
        if (first == 0xFFFF) Word();
        else if (first != 0) String();
    }
    void String() {
        // Ends on bad input too: at the end of the bytes Word returns 0 and clears ok_.
        while (ok_ && Word() != 0) {
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    // Never exceeds size_, which keeps size_ - at_ from wrapping. Once ok_ is false it stays
    // false, so callers may read several fields and test once.
    size_t at_ = 0;
    bool ok_ = true;
};

void AppendBytes(std::string& out, const uint8_t* data, size_t from, size_t to) {
    out.append(reinterpret_cast<const char*>(data) + from, to - from);
}

void AppendWord(std::string& out, uint16_t value) { out.append(reinterpret_cast<const char*>(&value), 2); }

void PadTo(std::string& out, size_t to) {
    while (out.size() % to != 0) out.push_back('\0');
}

bool LanguageIsCjk() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset; the first one with a value decides alone.
        // LC_ALL=en_US beside LANG=ja_JP therefore gives false.
        if (value == nullptr || *value == '\0') continue;
        return std::strncmp(value, "zh", 2) == 0 || std::strncmp(value, "ja", 2) == 0 ||
               std::strncmp(value, "ko", 2) == 0;
    }
    return false;
}

bool FontIsForced() {
    const ForcedFont& font = Font();
    if (font.mode == -1) return false;
    if (font.mode == 0 && (static_cast<uint32_t>(GetSystemLanguageGroup()) & font.languages) == 0) return false;
    return true;
}

LONG Truncate(double value) { return static_cast<LONG>(std::trunc(value)); }

}  // namespace

// Returns the previous mode, so a caller can restore it afterwards.
int32_t SetForcedDialogFontMode(int32_t mode) { return std::exchange(Font().mode, mode); }
int32_t GetForcedDialogFontMode() { return Font().mode; }
void SetForcedDialogFont(const char* face, uint16_t size) {
    // A std::string must not be built from a null pointer, so null is stored as an empty face.
    Font().face = face != nullptr ? face : "";
    Font().size = size;
}
std::string GetForcedDialogFontFace() { return Font().face; }
uint16_t GetForcedDialogFontSize() { return Font().size; }
void ResetForcedDialogFont() { Font() = ForcedFont{}; }

int GetSystemLanguageGroup() { return LanguageIsCjk() ? 2 : 1; }

bool IsFontFaceUsable(const char* /*face*/) { return true; }

std::string CopyDialogTemplateWithFont(const DLGTEMPLATE* source, size_t size, const std::string& face,
                                       uint16_t points) {
    if (source == nullptr || size < sizeof(DLGTEMPLATE)) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    DLGTEMPLATE header;
    // Worked on as a copy, so the style can change while the resource itself stays untouched.
    std::memcpy(&header, bytes, sizeof header);
    TemplateReader r(bytes, size);
    r.Skip(sizeof(DLGTEMPLATE));
    r.NameOrNumber();  // menu
    r.NameOrNumber();  // class
    r.String();        // title
    // Everything up to here is copied unchanged; the source's own font block, if present, is read
    // past and dropped.
    const size_t namesEnd = r.at();
    // Must look at the style as it was in the source. After DS_SETFONT is set below, a template
    // without a font would have its first item read as one.
    if (header.style & DS_SETFONT) {
        r.Word();
        r.String();
    }
    if (!r.ok()) return {};

    std::string out;
    header.style |= DS_SETFONT;
    out.append(reinterpret_cast<const char*>(&header), sizeof header);
    AppendBytes(out, bytes, sizeof header, namesEnd);
    AppendWord(out, points);
    for (char16_t c : plat::Utf8ToUtf16(face)) AppendWord(out, static_cast<uint16_t>(c));
    AppendWord(out, 0);
    // Items start on 4-byte boundaries, and the new font block may differ in length from the old
    // one, so source and output are aligned separately. With names ending at byte 24, a
    // five-letter face brings the output to 24 + 2 + 10 + 2 = 38, padded to 40.
    for (WORD i = 0; i < header.cdit; ++i) {
        r.Align(4);
        const size_t start = r.at();
        r.Skip(sizeof(DLGITEMTEMPLATE));
        r.NameOrNumber();  // class
        r.NameOrNumber();  // title
        r.Skip(r.Word());  // creation data
        if (!r.ok()) return {};
        PadTo(out, 4);
        AppendBytes(out, bytes, start, r.at());
    }
    return out;
}

bool BuildDialogTemplateWithForcedFont(const char** templateName, HGLOBAL* templateHandle,
                                       const DLGTEMPLATE** templatePointer, const void** dialogInit,
                                       HGLOBAL* dialogInitResource) {
    if (templateName == nullptr || *templateName == nullptr || templateHandle == nullptr) return false;
    if (!FontIsForced()) return false;
    const HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResource(module, *templateName, RT_DIALOG);
    if (found == nullptr) return false;
    const auto* source = static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(module, found)));
    const std::string copy =
        CopyDialogTemplateWithFont(source, ::SizeofResource(module, found), Font().face, Font().size);
    // No output has been written up to this point, so every false return leaves the caller's
    // values as they were.
    if (copy.empty()) return false;
    // The handle is the copy's memory (the platform's resource handles are
    // their data); FreeForcedDialogTemplate gives it back.
    auto* memory = new uint8_t[copy.size()];
    std::memcpy(memory, copy.data(), copy.size());
    *templateHandle = static_cast<HGLOBAL>(static_cast<void*>(memory));
    if (templatePointer != nullptr) *templatePointer = nullptr;
    HGLOBAL init = nullptr;
    // Needs the name, so it has to run before the name is cleared at the end.
    if (HRSRC initFound = ::FindResource(module, *templateName, RT_DLGINIT)) init = ::LoadResource(module, initFound);
    if (dialogInit != nullptr) *dialogInit = init != nullptr ? ::LockResource(init) : nullptr;
    if (dialogInitResource != nullptr) *dialogInitResource = init;
    *templateName = nullptr;
    return true;
}

bool BuildDialogTemplateWithForcedFont(CDialog& dialog, HGLOBAL* dialogInitResource) {
    const char* name = dialog.m_lpszTemplateName;
    // Looked up ahead of the build, which clears the dialog's template name; the size below could
    // not be found afterwards.
    HRSRC initFound = name != nullptr ? ::FindResource(AfxGetResourceHandle(), name, RT_DLGINIT) : nullptr;
    const void* init = dialog.m_lpDialogInit;
    if (!BuildDialogTemplateWithForcedFont(&dialog.m_lpszTemplateName, &dialog.m_hDialogTemplate,
                                           &dialog.m_lpDialogTemplate, &init, dialogInitResource)) {
        return false;
    }
    dialog.m_lpDialogInit = init;
    dialog.m_nDialogInitSize = init != nullptr ? ::SizeofResource(AfxGetResourceHandle(), initFound) : 0;
    return true;
}

void FreeForcedDialogTemplate(HGLOBAL templateHandle) {
    delete[] static_cast<uint8_t*>(static_cast<void*>(templateHandle));
}

bool RescaleDialogToReferenceUnits(CWnd* dialog) {
    if (!IsWindowSafe(dialog)) return false;
    const HWND hwnd = dialog->m_hWnd;
    // MapDialogRect yields x * base / 4 and y * base / 8, so the reference 6 × 13 turns 10000 into
    // 15000 and 16250. The large input keeps rounding small.
    RECT mapped{1000, 1000, 10000, 10000};
    ::MapDialogRect(hwnd, &mapped);
    // Zero or negative results are left alone as well, since the divisions below need positive
    // values.
    if ((mapped.right == 15000 && mapped.bottom == 16250) || mapped.right <= 0 || mapped.bottom <= 0) return true;
    const double fx = 15000.0 / mapped.right;
    const double fy = 16250.0 / mapped.bottom;

    RECT cr;
    ::GetClientRect(hwnd, &cr);
    // Only the client area is scaled; the window then changes by the same number of pixels,
    // leaving frame and caption at their size. With base width 7, fx is 15000 / 17500, so a
    // 400-pixel client becomes 342 and the window loses 58.
    const LONG dLeft = Truncate(cr.left * fx) - cr.left;
    const LONG dTop = Truncate(cr.top * fy) - cr.top;
    const LONG dRight = Truncate(cr.right * fx) - cr.right;
    const LONG dBottom = Truncate(cr.bottom * fy) - cr.bottom;
    RECT w;
    ::GetWindowRect(hwnd, &w);
    w.right += dRight - dLeft;
    w.bottom += dBottom - dTop;
    ::SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(child, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::ScreenToClient(hwnd, &corners[0]);
        ::ScreenToClient(hwnd, &corners[1]);
        // Scaling corners instead of sizes keeps controls that share an edge touching, because
        // equal coordinates truncate equally.
        const RECT scaled{Truncate(corners[0].x * fx), Truncate(corners[0].y * fy), Truncate(corners[1].x * fx),
                          Truncate(corners[1].y * fy)};
        char className[16] = {};
        ::GetClassName(child, className, sizeof className);
        const auto style = static_cast<DWORD>(::GetWindowLongPtr(child, GWL_STYLE));
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING;
        // Such a static control is moved but keeps its present size.
        if (std::strcmp(className, "Static") == 0 && (style & 0x800) != 0) flags |= SWP_NOSIZE;
        ::SetWindowPos(child, nullptr, scaled.left, scaled.top, scaled.right - scaled.left,
                       scaled.bottom - scaled.top, flags);
    }
    return true;
}

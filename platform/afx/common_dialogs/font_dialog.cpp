/*
 * Builds and runs a modal font picker from an in-memory template, with its faces taken from
 * fontconfig. The controls hold the state while the dialog is open: each change of face, style,
 * size or effect leads to UpdateSample, which reads them back through ChosenFace, ChosenPoints and
 * Choice into a LOGFONT for the sample text. OnOK runs the same path after checking face and size,
 * and only then stores the result in m_lf and through m_cf.lpLogFont. Cancel therefore leaves both
 * as they were.
 */
#include "platform/afx/common_dialogs/font_dialog.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/afx/app.h"
#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/desktop/controls.h"

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

// The order is a contract with StyleIndex and Choice: the row number encodes bold as 2 and italic
// as 1. The style list is filled in this order without sorting, so its rows match.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Weights from 600 up count as bold, so weight 700 with italic gives 2 + 1 = 3, "Bold Italic".
int StyleIndex(const LOGFONT& lf) { return (lf.lfWeight >= 600 ? 2 : 0) + (lf.lfItalic ? 1 : 0); }

// A row of -1, meaning no selection, makes LB_GETTEXTLEN fail with a negative value and yields an
// empty string. The buffer has one byte extra for the NUL that LB_GETTEXT writes, and the text is
// then cut at that NUL.
std::string ItemText(HWND list, LRESULT row) {
    const auto len = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (len < 0) return {};
    std::string text(static_cast<size_t>(len) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

std::vector<std::string> CFontDialog::ListFaces() {
    std::vector<std::string> faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // Only names that fit lfFaceName together with their NUL are listed, since a longer one
        // would be truncated in Choice and no longer name the same font.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family &&
            std::strlen(reinterpret_cast<const char*>(family)) < sizeof(LOGFONT::lfFaceName))
            faces.emplace_back(reinterpret_cast<const char*>(family));
    }
    // The family strings belong to the set; faces already holds copies by the time it is
    // destroyed.
    if (set) FcFontSetDestroy(set);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    // Sorting and removing duplicates must ignore case alike, because std::unique only drops
    // neighbours: "Arial" and "arial" end up side by side and become one entry.
    std::sort(faces.begin(), faces.end(),
              [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const std::string& a, const std::string& b) {
                                return ::strcasecmp(a.c_str(), b.c_str()) == 0;
                            }),
                faces.end());
    return faces;
}

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC*, CWnd* parent) {
    m_pParentWnd = parent;
    m_cf.Flags = flags | (initial ? CF_INITTOLOGFONTSTRUCT : 0);
    // Results go to the dialog's own m_lf unless the caller points this at another LOGFONT before
    // DoModal.
    m_cf.lpLogFont = &m_lf;
    if (initial) m_lf = *initial;
}

// A DC supplied in m_cf.hDC stays the caller's and is not released; only the screen DC fetched
// here is. Without a usable answer 96 is assumed, so callers can divide by the result.
int CFontDialog::ScreenDpi() const {
    HDC dc = m_cf.hDC ? m_cf.hDC : ::GetDC(nullptr);
    const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc && !m_cf.hDC) ::ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

INT_PTR CFontDialog::DoModal() {
    using namespace afx_dialogs;
    // Without CF_EFFECTS the two check boxes are hidden but still created. OnInitDialog sets them
    // from the starting font and Choice reads them back, so underline and strikeout pass through
    // unchanged.
    const bool effects = m_cf.Flags & CF_EFFECTS;
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 264, 170, "Font");
    t.Item(kStaticClass, WS_VISIBLE, 6, 4, 100, 9, 0xFFFF, "&Font:")
        .Item(kListBoxClass, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS, 6, 14,
              110, 80, IDC_FACES, "")
        .Item(kStaticClass, WS_VISIBLE, 122, 4, 70, 9, 0xFFFF, "Font st&yle:")
        .Item(kListBoxClass,
              ((m_cf.Flags & CF_NOSTYLESEL) ? 0 : WS_VISIBLE) | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS,
              122, 14, 70, 80, IDC_STYLES, "")
        .Item(kStaticClass, WS_VISIBLE, 198, 4, 40, 9, 0xFFFF, "&Size:")
        .Item(kEditClass, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 198, 14, 40, 12, IDC_SIZE, "")
        .Item(kListBoxClass, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS, 198, 28,
              40, 66, IDC_SIZES, "")
        .Item(kButtonClass, (effects ? WS_VISIBLE : 0) | WS_TABSTOP | BS_AUTOCHECKBOX, 6, 102, 80, 10, IDC_STRIKEOUT,
              "Stri&keout")
        .Item(kButtonClass, (effects ? WS_VISIBLE : 0) | WS_TABSTOP | BS_AUTOCHECKBOX, 6, 116, 80, 10, IDC_UNDERLINE,
              "&Underline")
        .Item(kStaticClass, WS_VISIBLE | SS_CENTER | WS_BORDER, 100, 102, 138, 40, IDC_SAMPLE, "AaBbYyZz")
        .Item(kButtonClass, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 134, 150, 50, 14, IDOK, "OK")
        .Item(kButtonClass, WS_VISIBLE | WS_TABSTOP, 188, 150, 50, 14, IDCANCEL, "Cancel");
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    // The template is held by the local t, which must live until the modal loop ends; the pointer
    // is cleared afterwards so that it does not outlast t.
    m_lpDialogTemplate = t.Get();
    if (m_cf.hwndOwner && !m_pParentWnd) m_pParentWnd = CWnd::FromHandle(m_cf.hwndOwner);
    const INT_PTR result = CDialog::DoModal();
    m_lpDialogTemplate = nullptr;
    if (m_sampleFont) ::DeleteObject(std::exchange(m_sampleFont, nullptr));  // the sample went with the dialog
    return result;
}

BOOL CFontDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const LOGFONT start = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_cf.lpLogFont ? *m_cf.lpLogFont : LOGFONT{};
    const HWND faces = ::GetDlgItem(m_hWnd, IDC_FACES);
    for (const std::string& face : ListFaces())
        ::SendMessage(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    // A face that is not in the list gives -1, which leaves the list without a selection;
    // ChosenFace then falls back to the starting name.
    if (start.lfFaceName[0])
        ::SendMessage(faces, LB_SETCURSEL,
                      static_cast<WPARAM>(::SendMessage(faces, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(start.lfFaceName))),
                      0);
    const HWND styles = ::GetDlgItem(m_hWnd, IDC_STYLES);
    for (const char* style : kStyles) ::SendMessage(styles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    ::SendMessage(styles, LB_SETCURSEL, static_cast<WPARAM>(StyleIndex(start)), 0);
    const HWND sizes = ::GetDlgItem(m_hWnd, IDC_SIZES);
    for (int size : kSizes) {
        // This only trims the offered sizes. The edit still takes free input, so OnOK checks the
        // limits again.
        if ((m_cf.Flags & CF_LIMITSIZE) && (size < m_cf.nSizeMin || size > m_cf.nSizeMax)) continue;
        ::SendMessage(sizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
    }
    if (start.lfHeight != 0) {
        // Converts pixels to points, the reverse of Choice: a height of -16 at 96 dpi is 16 * 72 /
        // 96 = 12 points. Rounding to a tenth turns 11.25 into 11.3, and %g prints whole sizes
        // without decimals so that they match the list's entries.
        const double points = std::abs(start.lfHeight) * 72.0 / ScreenDpi();
        CString text;
        text.Format("%g", std::round(points * 10) / 10);
        SetDlgItemText(IDC_SIZE, text);
        ::SendMessage(sizes, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.GetString()));
    }
    ::CheckDlgButton(m_hWnd, IDC_UNDERLINE, start.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_STRIKEOUT, start.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    // Selecting rows by message sends no LBN_SELCHANGE, so the first sample has to be drawn
    // explicitly.
    UpdateSample();
    return TRUE;
}

BOOL CFontDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A picked size is copied into the edit, because ChosenPoints reads the edit alone.
    if (id == IDC_SIZES && code == LBN_SELCHANGE) {
        const HWND sizes = ::GetDlgItem(m_hWnd, IDC_SIZES);
        SetDlgItemText(IDC_SIZE, ItemText(sizes, ::SendMessage(sizes, LB_GETCURSEL, 0, 0)).c_str());
        UpdateSample();
        return TRUE;
    }
    if (((id == IDC_FACES || id == IDC_STYLES) && code == LBN_SELCHANGE) || (id == IDC_SIZE && code == EN_CHANGE) ||
        ((id == IDC_UNDERLINE || id == IDC_STRIKEOUT) && code == BN_CLICKED)) {
        UpdateSample();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Starts from the initial font so that fields without a control, such as the character set, are
// kept.
LOGFONT CFontDialog::Choice(const std::string& face, double points) const {
    const LOGFONT start = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_cf.lpLogFont ? *m_cf.lpLogFont : LOGFONT{};
    LOGFONT lf = start;
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
    // With CF_NOSTYLESEL the hidden list is ignored and the starting style is used, though its
    // weight is still reduced to FW_NORMAL or FW_BOLD. No selection (-1) gives regular.
    const LRESULT style = (m_cf.Flags & CF_NOSTYLESEL)
                              ? StyleIndex(start)
                              : ::SendMessage(::GetDlgItem(m_hWnd, IDC_STYLES), LB_GETCURSEL, 0, 0);
    lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style == 1 || style == 3) ? 1 : 0;
    lf.lfUnderline = IsDlgButtonChecked(m_hWnd, IDC_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = IsDlgButtonChecked(m_hWnd, IDC_STRIKEOUT) ? 1 : 0;
    // A negative lfHeight asks for character height rather than cell height: 12 points at 96 dpi
    // become -16.
    lf.lfHeight = -static_cast<LONG>(std::lround(points * ScreenDpi() / 72.0));
    // Zero lets the font mapper pick the width that suits the new height.
    lf.lfWidth = 0;
    return lf;
}

std::string CFontDialog::ChosenFace() const {
    const HWND faces = ::GetDlgItem(m_hWnd, IDC_FACES);
    const LRESULT row = ::SendMessage(faces, LB_GETCURSEL, 0, 0);
    if (row >= 0) return ItemText(faces, row);
    return (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_cf.lpLogFont ? m_cf.lpLogFont->lfFaceName : "";
}

// The size typed, in points; 0 when it is not a number.
double CFontDialog::ChosenPoints() const {
    char sizeText[32] = {};
    ::GetWindowText(::GetDlgItem(m_hWnd, IDC_SIZE), sizeText, sizeof sizeText);
    char* end = nullptr;
    const double points = std::strtod(sizeText, &end);
    while (end && *end == ' ') ++end;
    // Trailing spaces are accepted but other text is not: "12 " gives 12, "12pt" gives 0. Zero,
    // negative sizes and sizes above 1638 also give 0.
    return end != sizeText && end && *end == '\0' && points > 0 && points <= 1638 ? points : 0;
}

// The sample shows the text in the font chosen so far.
void CFontDialog::UpdateSample() {
    const double points = ChosenPoints();
    // While the size is empty or half typed, the sample falls back to 10 points.
    const LOGFONT lf = Choice(ChosenFace(), points > 0 ? points : 10);
    HFONT font = ::CreateFontIndirect(&lf);
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_SAMPLE), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The old font may go only after the control has been handed the new one, since WM_SETFONT
    // does not pass ownership to the control.
    if (m_sampleFont) ::DeleteObject(m_sampleFont);
    m_sampleFont = font;
}

void CFontDialog::OnOK() {
    const bool listed = ::SendMessage(::GetDlgItem(m_hWnd, IDC_FACES), LB_GETCURSEL, 0, 0) >= 0;
    const std::string face = ChosenFace();
    // An unlisted starting face is accepted unless CF_FORCEFONTEXIST is set; having no face at all
    // is always refused.
    if (face.empty() || (!listed && (m_cf.Flags & CF_FORCEFONTEXIST))) {
        AfxMessageBox("There is no font with that name.\nChoose a font from the list of fonts.", 0x30);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_FACES));
        return;
    }
    const double points = ChosenPoints();
    const bool limited = m_cf.Flags & CF_LIMITSIZE;
    if (points <= 0 || (limited && (points < m_cf.nSizeMin || points > m_cf.nSizeMax))) {
        CString text;
        if (limited)
            text.Format("Size must be between %d and %d points.", m_cf.nSizeMin, m_cf.nSizeMax);
        else
            text = "Size must be a number.";
        AfxMessageBox(text, 0x30);
        const HWND edit = ::GetDlgItem(m_hWnd, IDC_SIZE);
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        return;
    }
    m_lf = Choice(face, points);
    // iPointSize is in tenths of a point, so 10.5 is stored as 105.
    m_cf.iPointSize = static_cast<INT>(std::lround(points * 10));
    if (m_cf.lpLogFont) *m_cf.lpLogFont = m_lf;
    EndDialog(IDOK);
}

void CFontDialog::GetCurrentFont(LOGFONT* font) const {
    if (font) *font = m_lf;
}

// Derived from m_lf, so until OK it names the style of the initial font.
CString CFontDialog::GetStyleName() const { return CString(kStyles[StyleIndex(m_lf)]); }

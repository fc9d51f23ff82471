/*
 * Runs a modal colour chooser whose template is built in memory. One value, m_current, holds the
 * colour being chosen: swatch clicks, typed numbers and presses in the field or the bar set it,
 * and ShowValues then carries it to the edits and the preview. Writing an edit raises EN_CHANGE
 * just as typing does, so m_updating is held true around such writes and OnCommand ignores the
 * echo. Custom colours are edited in the copy m_custom, and OnOK moves both results into m_cc. Two
 * free functions convert between RGB and the hue, luminosity and saturation scale of the edits.
 */
#include "platform/afx/common_dialogs/color_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/menus.h"

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

namespace {

constexpr int kBasicCount = 48;
constexpr int kCustomCount = 16;
// Posted by OnInitDialog and handled in WindowProc, so the focus moves after the initialisation
// has returned.
constexpr UINT kFocusOk = WM_USER + 0x100;

// Eight colours a row, six rows. The position is also the button's id offset: IDC_BASIC0 + 8 is
// the first swatch of the second row, RGB(255, 0, 0), so reordering the table moves the swatches.
constexpr COLORREF kBasic[kBasicCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// A COLORREF keeps red in the lowest byte, then green, then blue.
int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// The edit's number, clamped to 0..max; an empty or bad text reads as 0.
int EditValue(HWND dialog, int id, int max) {
    char text[32] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return std::clamp(static_cast<int>(std::strtol(text, nullptr, 10)), 0, max);
}

// Callers set m_updating first, or the EN_CHANGE this raises would be taken for typing.
void SetEditValue(HWND dialog, int id, int value) {
    ::SetWindowText(::GetDlgItem(dialog, id), std::to_string(value).c_str());
}

}  // namespace

// Works in fractions of 0..1 and scales by 240 at the end. RGB(255, 128, 0) has hi 1 and lo 0, so
// l is 0.5 and s is 1; h is 0.502 / 6 = 0.084, which gives hue 20, luminosity 120, saturation 240.
void ColorToHls(COLORREF color, int& hue, int& lum, int& sat) {
    const double r = Red(color) / 255.0, g = Green(color) / 255.0, b = Blue(color) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double l = (hi + lo) / 2;
    double h = 0, s = 0;
    // Equal channels make a grey: hue and saturation stay 0, and the divisions by d and by the
    // sums below are avoided.
    if (hi > lo) {
        const double d = hi - lo;
        // The divisor is the largest spread possible at this luminosity, so a pale colour can
        // still be fully saturated: RGB(255, 128, 128) has d 0.498 and 2 - hi - lo 0.498, hence
        // saturation 240 at luminosity 180.
        s = l <= 0.5 ? d / (hi + lo) : d / (2 - hi - lo);
        if (hi == r)
            h = (g - b) / d;
        else if (hi == g)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        // Up to here h counts sixths of the colour circle. It is negative when red is largest and
        // blue exceeds green: RGB(255, 0, 128) gives -0.084, which wraps to 0.916 and becomes hue
        // 220.
        h /= 6;
        if (h < 0) h += 1;
    }
    // Rounding can reach 240, which is the same place on the circle as 0: RGB(255, 0, 1) comes to
    // 239.84, rounds to 240 and is stored as 0.
    hue = static_cast<int>(std::lround(h * 240)) % 240;
    lum = static_cast<int>(std::lround(l * 240));
    sat = static_cast<int>(std::lround(s * 240));
}

// Out-of-range arguments are clamped. Hue 80, luminosity 120, saturation 240 gives q = 1 and p =
// 0; green, at t = 1/3, takes q and the other two take p, so the result is RGB(0, 255, 0).
COLORREF ColorFromHls(int hue, int lum, int sat) {
    const double h = std::clamp(hue, 0, 239) / 240.0, l = std::clamp(lum, 0, 240) / 240.0,
                 s = std::clamp(sat, 0, 240) / 240.0;
    // Without saturation the hue has no effect: luminosity 120 gives 127.5, rounded to RGB(128,
    // 128, 128).
    if (s == 0) {
        const auto v = static_cast<uint8_t>(std::lround(l * 255));
        return RGB(v, v, v);
    }
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    // One channel's level at its place t on the circle, where red is read a third ahead of the hue
    // and blue a third behind. The level climbs from p to q over the first sixth, holds q up to a
    // half, falls back to p by two thirds and stays there. The two wraps bring the shifted t back
    // into 0..1.
    const auto channel = [p, q](double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        const double v = t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return RGB(channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3));
}

// The field and the bar: a press or a drag picks the value under the pointer.
class CColorDialog::Picker : public CWnd {
public:
    explicit Picker(CColorDialog* dialog) : m_dialog(dialog) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON))) {
            RECT r;
            ::GetClientRect(m_hWnd, &r);
            // The control id tells Pick which of the two was hit. The client rectangle starts at
            // 0,0, so its right and bottom are the width and height; the signed coordinates are
            // clamped by Pick.
            m_dialog->Pick(GetDlgCtrlID(), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), r.right, r.bottom);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    // Not owned: the dialog owns its pickers through m_field and m_lumBar.
    CColorDialog* m_dialog;
};

// Defined here because the header only declares Picker, and unique_ptr needs the complete type to
// delete it.
CColorDialog::~CColorDialog() = default;

void CColorDialog::Pick(int id, int x, int y, int width, int height) {
    // The scaling below divides by width - 1 and height - 1.
    if (width < 2 || height < 2) return;
    // Window rows count downwards while the scales grow upwards, so y is flipped: with height 100,
    // y 0 gives up 99 and so the full 240, and y 99 gives 0.
    const int across = std::clamp(x, 0, width - 1), up = height - 1 - std::clamp(y, 0, height - 1);
    int h, l, s;
    // Only the luminosity is taken from m_current. A grey has lost its hue and saturation, so
    // those come from the edits, which still hold them.
    ColorToHls(m_current, h, l, s);
    h = EditValue(m_hWnd, IDC_HUE, 239), s = EditValue(m_hWnd, IDC_SAT, 240);  // kept when grey
    if (id == IDC_FIELD) {
        // The first and last pixel reach both ends of the scale: with width 101, across 0 gives
        // hue 0, 50 gives 119 and 100 gives 239.
        h = across * 239 / (width - 1);
        s = up * 240 / (height - 1);
        if (l == 0 || l == 240) l = 120;  // black or white would hide the hue
    } else {
        l = up * 240 / (height - 1);
    }
    m_current = ColorFromHls(h, l, s);
    // The picked numbers go into the edits directly, since converting the rounded RGB colour back
    // could give slightly different ones. ShowValues then skips these three and refreshes the
    // rest; the bar is redrawn because its colours depend on hue and saturation.
    m_updating = true;
    SetEditValue(m_hWnd, IDC_HUE, h), SetEditValue(m_hWnd, IDC_SAT, s), SetEditValue(m_hWnd, IDC_LUM, l);
    m_updating = false;
    ShowValues(IDC_HUE);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_LUMBAR), nullptr, TRUE);
}

COLORREF* CColorDialog::GetSavedCustomColors() {
    // One array for the whole process, handed out as a live pointer: what OnOK stores through it
    // is what the next dialog starts with.
    static COLORREF saved[kCustomCount] = {
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    };
    return saved;
}

COLORREF CColorDialog::BasicColor(int index) {
    return index >= 0 && index < kBasicCount ? kBasic[index] : CLR_INVALID;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
    m_pParentWnd = parent;
    m_cc.rgbResult = initial;
    // Black is 0 and does not set the flag, but OnInitDialog starts from black without it anyway.
    m_cc.Flags = flags | (initial != 0 ? CC_RGBINIT : 0);
    m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal() {
    using namespace afx_dialogs;
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 300, 198, "Color");
    t.Item(kStaticClass, WS_VISIBLE, 4, 4, 140, 9, 0xFFFF, "&Basic colors:");
    // Swatch 10 is in column 2 of row 1, at x 4 + 36 = 40 and y 14 + 14 = 28. Only the first has
    // WS_TABSTOP and WS_GROUP, so Tab stops once at the grid and the arrow keys move inside it.
    for (int i = 0; i < kBasicCount; ++i)
        t.Item(kButtonClass, WS_VISIBLE | BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
               static_cast<short>(4 + (i % 8) * 18), static_cast<short>(14 + (i / 8) * 14), 14, 11,
               static_cast<WORD>(IDC_BASIC0 + i), "");
    t.Item(kStaticClass, WS_VISIBLE, 4, 102, 140, 9, 0xFFFF, "&Custom colors:");
    for (int i = 0; i < kCustomCount; ++i)
        t.Item(kButtonClass, WS_VISIBLE | BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
               static_cast<short>(4 + (i % 8) * 18), static_cast<short>(112 + (i / 8) * 14), 14, 11,
               static_cast<WORD>(IDC_CUSTOM0 + i), "");
    t.Item(kButtonClass, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 4, 144, 140, 14, IDC_DEFINE, "&Define Custom Colors >>");
    t.Item(kButtonClass, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 164, 44, 14, IDOK, "OK");
    t.Item(kButtonClass, WS_VISIBLE | WS_TABSTOP, 52, 164, 44, 14, IDCANCEL, "Cancel");
    // The part a full opening shows.
    t.Item(kStaticClass, SS_OWNERDRAW, 152, 14, 60, 40, IDC_PREVIEW, "");
    // These controls lack WS_VISIBLE and start at x 152 or further right. OpenFully recognises
    // them by that position alone, so a new control of the left part must stay left of 152.
    struct Field {
        WORD id;
        short x, y;
        const char* label;
    } const fields[] = {{IDC_HUE, 152, 62, "Hu&e:"},   {IDC_SAT, 152, 78, "&Sat:"},
                        {IDC_LUM, 152, 94, "&Lum:"},   {IDC_RED, 226, 62, "&Red:"},
                        {IDC_GREEN, 226, 78, "&Green:"}, {IDC_BLUE, 226, 94, "Bl&ue:"}};
    for (const Field& f : fields) {
        // The label goes directly before its edit, so that its mnemonic moves the focus there.
        t.Item(kStaticClass, 0, f.x, static_cast<short>(f.y + 2), 26, 9, 0xFFFF, f.label);
        t.Item(kEditClass, WS_BORDER | WS_TABSTOP | ES_NUMBER, static_cast<short>(f.x + 28), f.y, 30, 12, f.id, "");
    }
    t.Item(kButtonClass, WS_TABSTOP, 152, 112, 140, 14, IDC_ADDCUSTOM, "&Add to Custom Colors");
    t.Item(kStaticClass, SS_OWNERDRAW | SS_NOTIFY, 152, 132, 120, 60, IDC_FIELD, "");
    t.Item(kStaticClass, SS_OWNERDRAW | SS_NOTIFY, 280, 132, 12, 60, IDC_LUMBAR, "");
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    m_lpDialogTemplate = t.Get();
    if (m_cc.hwndOwner && !m_pParentWnd) m_pParentWnd = CWnd::FromHandle(m_cc.hwndOwner);
    m_nextCustom = 0;
    const INT_PTR result = CDialog::DoModal();
    // The template writer goes out of scope on return, so its pointer is not kept.
    m_lpDialogTemplate = nullptr;
    return result;
}

BOOL CColorDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_current = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult & 0xFFFFFF : 0;
    // The dialog works on a copy: only OK hands the custom colours back.
    m_custom.fill(0xFFFFFF);
    // Reads sixteen entries, so a caller's array must have that many; with a null pointer the
    // slots stay white.
    if (m_cc.lpCustColors) std::copy(m_cc.lpCustColors, m_cc.lpCustColors + kCustomCount, m_custom.begin());
    // Made anew at each opening, since they attach to the control windows of this run.
    m_field = std::make_unique<Picker>(this);
    m_lumBar = std::make_unique<Picker>(this);
    m_field->SubclassDlgItem(IDC_FIELD, this);
    m_lumBar->SubclassDlgItem(IDC_LUMBAR, this);
    if (m_cc.Flags & CC_PREVENTFULLOPEN) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DEFINE), FALSE);
    if (m_cc.Flags & CC_FULLOPEN) OpenFully();
    // 0 matches neither group, so all six edits are written.
    ShowValues(0);
    // Swatches are buttons, so Enter on one would only pick it: OK takes the
    // focus once the dialog shows.
    PostMessage(kFocusOk);
    return FALSE;
}

void CColorDialog::OpenFully() {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(child, &r);
        // The template's 152 is in dialog units; it is converted to pixels before being compared
        // with the window positions.
        RECT edge{152, 0, 0, 0};
        ::MapDialogRect(m_hWnd, &edge);
        POINT p{r.left, r.top};
        ::ScreenToClient(m_hWnd, &p);
        if (p.x >= edge.left) ::ShowWindow(child, SW_SHOWNA);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DEFINE), FALSE);
}

// Writes the current colour into the edits, all but those of `except`
// (IDC_RED: the RGB ones, IDC_HUE: the HSL ones), and redraws the preview.
void CColorDialog::ShowValues(int except) {
    // Without the flag, writing red alone would call FromRgbEdits, which would mix the new red
    // with the old green and blue and overwrite m_current.
    m_updating = true;
    if (except != IDC_RED) {
        SetEditValue(m_hWnd, IDC_RED, Red(m_current));
        SetEditValue(m_hWnd, IDC_GREEN, Green(m_current));
        SetEditValue(m_hWnd, IDC_BLUE, Blue(m_current));
    }
    if (except != IDC_HUE) {
        int h, l, s;
        ColorToHls(m_current, h, l, s);
        SetEditValue(m_hWnd, IDC_HUE, h);
        SetEditValue(m_hWnd, IDC_SAT, s);
        SetEditValue(m_hWnd, IDC_LUM, l);
    }
    m_updating = false;
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_PREVIEW), nullptr, TRUE);
}

void CColorDialog::FromRgbEdits() {
    m_current = RGB(static_cast<uint8_t>(EditValue(m_hWnd, IDC_RED, 255)),
                    static_cast<uint8_t>(EditValue(m_hWnd, IDC_GREEN, 255)),
                    static_cast<uint8_t>(EditValue(m_hWnd, IDC_BLUE, 255)));
    // The edits being typed in are left alone: a typed 300 counts as 255 but stays on screen, and
    // a cleared edit is not refilled with 0 under the caret.
    ShowValues(IDC_RED);
}

void CColorDialog::FromHslEdits() {
    m_current = ColorFromHls(EditValue(m_hWnd, IDC_HUE, 239), EditValue(m_hWnd, IDC_LUM, 240),
                             EditValue(m_hWnd, IDC_SAT, 240));
    ShowValues(IDC_HUE);
}

void CColorDialog::SetCurrentColor(COLORREF color) {
    m_current = color & 0xFFFFFF;
    // Before the window exists the colour is merely stored, and OnInitDialog replaces it.
    if (m_hWnd) ShowValues(0);
}

BOOL CColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED && id >= IDC_BASIC0 && id < IDC_BASIC0 + kBasicCount) {
        SetCurrentColor(kBasic[id - IDC_BASIC0]);
        return TRUE;
    }
    if (code == BN_CLICKED && id >= IDC_CUSTOM0 && id < IDC_CUSTOM0 + kCustomCount) {
        SetCurrentColor(m_custom[id - IDC_CUSTOM0]);
        m_nextCustom = id - IDC_CUSTOM0;  // "Add" fills the clicked slot next
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_DEFINE) {
        OpenFully();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_ADDCUSTOM) {
        // Changes the working copy; the caller's array follows on OK.
        m_custom[static_cast<size_t>(m_nextCustom)] = m_current;
        ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_CUSTOM0 + m_nextCustom), nullptr, TRUE);
        // After slot 15 comes slot 0 again.
        m_nextCustom = (m_nextCustom + 1) % kCustomCount;
        return TRUE;
    }
    if (code == EN_CHANGE && !m_updating) {
        if (id == IDC_RED || id == IDC_GREEN || id == IDC_BLUE) {
            FromRgbEdits();
            return TRUE;
        }
        if (id == IDC_HUE || id == IDC_SAT || id == IDC_LUM) {
            FromHslEdits();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CColorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kFocusOk) {
        ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
        return 0;
    }
    if (message == WM_DRAWITEM && lParam) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(item->CtlID);
        // Stays CLR_INVALID for an id that is not a swatch or the preview, which leads to the base
        // class.
        COLORREF color = CLR_INVALID;
        if (id == IDC_PREVIEW)
            color = m_current;
        else if (id >= IDC_BASIC0 && id < IDC_BASIC0 + kBasicCount)
            color = kBasic[id - IDC_BASIC0];
        else if (id >= IDC_CUSTOM0 && id < IDC_CUSTOM0 + kCustomCount)
            color = m_custom[static_cast<size_t>(id - IDC_CUSTOM0)];
        if (id == IDC_FIELD || id == IDC_LUMBAR) {
            DrawPicker(*item);
            return TRUE;
        }
        if (color != CLR_INVALID) {
            RECT r = item->rcItem;
            // The whole rectangle is filled with the frame colour, black with the focus and grey
            // otherwise; the colour then covers all but a border of one pixel.
            if (HBRUSH frame = ::CreateSolidBrush((item->itemState & ODS_FOCUS) ? 0 : 0x808080)) {
                ::FillRect(item->hDC, &r, frame);
                ::DeleteObject(frame);
            }
            r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
            if (HBRUSH fill = ::CreateSolidBrush(color)) {
                ::FillRect(item->hDC, &r, fill);
                ::DeleteObject(fill);
            }
            return TRUE;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The field in blocks of 4 pixels at middle luminosity; the bar in rows of the current hue and saturation.
void CColorDialog::DrawPicker(const DRAWITEMSTRUCT& item) const {
    const RECT& area = item.rcItem;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width < 2 || height < 2) return;
    // Read from the edits and not from m_current, so the bar keeps its tint while the colour is
    // grey, black or white.
    const int hue = EditValue(m_hWnd, IDC_HUE, 239), sat = EditValue(m_hWnd, IDC_SAT, 240);
    const bool field = item.CtlID == IDC_FIELD;
    for (int y = 0; y < height; y += 4) {
        const int up = (height - 1 - y) * 240 / (height - 1);
        // The bar steps by its full width, so each of its rows is one block.
        for (int x = 0; x < width; x += field ? 4 : width) {
            // The same scaling as in Pick, so a block shows the hue and saturation that a press on
            // its corner selects.
            const COLORREF color = field ? ColorFromHls(x * 239 / (width - 1), 120, up) : ColorFromHls(hue, up, sat);
            const RECT block{area.left + x, area.top + y, area.left + std::min(width, x + (field ? 4 : width)),
                             area.top + std::min(height, y + 4)};
            if (HBRUSH brush = ::CreateSolidBrush(color)) {
                ::FillRect(item.hDC, &block, brush);
                ::DeleteObject(brush);
            }
        }
    }
}

// The one place where the results reach m_cc, so any other way out leaves the caller's colours
// untouched.
void CColorDialog::OnOK() {
    m_cc.rgbResult = m_current;
    if (m_cc.lpCustColors) std::copy(m_custom.begin(), m_custom.end(), m_cc.lpCustColors);
    EndDialog(IDOK);
}

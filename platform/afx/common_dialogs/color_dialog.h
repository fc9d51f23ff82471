// CColorDialog: the colour chooser. A grid of 48 basic colours and 16 custom
// colours (click one to take it); fully opened (CC_FULLOPEN, or the "Define
// custom colours" button unless CC_PREVENTFULLOPEN) it also shows the colour
// as red/green/blue (0..255) and hue/saturation/luminosity (0..239/240/240)
// edits that follow each other, a hue/saturation field and a luminosity bar
// to click or drag in, a preview and "Add to custom colours", which
// fills the custom slots in turn. CC_RGBINIT starts with rgbResult. Every
// surface here is true colour, so CC_ANYCOLOR and CC_SOLIDCOLOR change
// nothing: any colour is taken as it is. IDOK leaves the colour in GetColor
// and the custom colours in lpCustColors; Cancel leaves both as they were.
#pragma once

#include <array>
#include <memory>

#include "platform/afx/dialog.h"

inline constexpr DWORD CC_RGBINIT = 0x0001;
inline constexpr DWORD CC_FULLOPEN = 0x0002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x0004;
inline constexpr DWORD CC_SHOWHELP = 0x0008;
inline constexpr DWORD CC_SOLIDCOLOR = 0x0080;
inline constexpr DWORD CC_ANYCOLOR = 0x0100;

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 colours, read and written
    DWORD Flags = 0;
    LPARAM lCustData = 0;
};

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    enum : WORD {
        IDC_HUE = 703,
        IDC_SAT = 704,
        IDC_LUM = 705,
        IDC_RED = 706,
        IDC_GREEN = 707,
        IDC_BLUE = 708,
        IDC_PREVIEW = 709,
        IDC_ADDCUSTOM = 712,
        IDC_DEFINE = 719,
        IDC_FIELD = 720,    // hue across, saturation up: click to pick
        IDC_LUMBAR = 721,   // luminosity up: click to pick
        IDC_BASIC0 = 0x3000,   // 48 basic colours, row by row
        IDC_CUSTOM0 = 0x3100,  // 16 custom colours
    };

    // A non-black `initial` colour sets CC_RGBINIT.
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    ~CColorDialog() override;

    CHOOSECOLOR m_cc;

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // While the dialog is open: shows `color` as the current one.
    void SetCurrentColor(COLORREF color);
    // The custom colours shared by every colour dialog that was given none.
    static COLORREF* GetSavedCustomColors();
    static COLORREF BasicColor(int index);  // 0..47

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowValues(int except);
    void FromRgbEdits();
    void FromHslEdits();
    void OpenFully();
    class Picker;
    friend class Picker;
    void Pick(int id, int x, int y, int width, int height);
    void DrawPicker(const struct DRAWITEMSTRUCT& item) const;
    std::unique_ptr<Picker> m_field, m_lumBar;

    COLORREF m_current = 0;
    std::array<COLORREF, 16> m_custom{};
    int m_nextCustom = 0;
    bool m_updating = false;
};

// Hue 0..239, saturation and luminosity 0..240, as the dialog shows them.
void ColorToHls(COLORREF color, int& hue, int& lum, int& sat);
COLORREF ColorFromHls(int hue, int lum, int sat);

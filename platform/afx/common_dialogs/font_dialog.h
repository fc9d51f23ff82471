// CFontDialog: the font chooser. The faces fontconfig knows (one entry per
// family), the styles (Regular, Italic, Bold, Bold Italic; none with
// CF_NOSTYLESEL), the size in points (typed or picked from the list, within
// nSizeMin..nSizeMax with CF_LIMITSIZE), underline and strikeout with
// CF_EFFECTS. The LOGFONT it starts from (CF_INITTOLOGFONTSTRUCT) is also the
// one it fills on IDOK; heights convert through the screen's pixels per inch.
// The sample text shows in the font chosen so far.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/dialog.h"

class CDC;

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_SHOWHELP = 0x00000004;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
inline constexpr DWORD CF_LIMITSIZE = 0x00002000;
inline constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
inline constexpr DWORD CF_SCALABLEONLY = 0x00020000;
inline constexpr DWORD CF_TTONLY = 0x00040000;
inline constexpr DWORD CF_NOSTYLESEL = 0x00100000;

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONT* lpLogFont = nullptr;
    INT iPointSize = 0;  // tenths of a point, set on IDOK
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    INT nSizeMin = 0;
    INT nSizeMax = 0;
};

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    enum : WORD {
        IDC_FACES = 1136,
        IDC_STYLES = 1137,
        IDC_SIZE = 1138,
        IDC_SIZES = 1139,
        IDC_STRIKEOUT = 1040,
        IDC_UNDERLINE = 1041,
        IDC_SAMPLE = 1092,
    };

    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);

    CHOOSEFONT m_cf;
    LOGFONT m_lf{};

    INT_PTR DoModal() override;
    void GetCurrentFont(LOGFONT* font) const;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    CString GetStyleName() const;
    int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= 600; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

    // The font families fontconfig lists, sorted, each once (empty without fontconfig).
    static std::vector<std::string> ListFaces();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int ScreenDpi() const;
    LOGFONT Choice(const std::string& face, double points) const;
    std::string ChosenFace() const;
    double ChosenPoints() const;
    void UpdateSample();
    HFONT m_sampleFont = nullptr;
};

#include "app/dialogs/movie/movie_settings_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/movie/grid_settings_dialog.h"
#include "app/dialogs/movie/video_format_presets.h"
#include "app_dialogs_resource_ids.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/projects/movie_format_aspect.h"
#include "model/records/ntsc_country.h"
#include "model/records/project_services.h"
#include "platform/desktop/controls.h"

namespace ids = app_dialogs_ids;

namespace {

constexpr int kPalStringId = 3869;
constexpr int kNtscStringId = 3867;
constexpr double kAspectTolerance = 0.01;

struct RateButton {
    int id;
    int rate;
};
constexpr RateButton kRateButtons[] = {{ids::IDC_MOVIE_RATE_48000, 48000},
                                       {ids::IDC_MOVIE_RATE_44100, 44100},
                                       {ids::IDC_MOVIE_RATE_32000, 32000},
                                       {ids::IDC_MOVIE_RATE_22050, 22050},
                                       {ids::IDC_MOVIE_RATE_11025, 11025}};

std::string TextOf(HWND dialog, int id) {
    char text[64] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// The whole text as a decimal integer; false for anything else.
bool ParseWholeNumber(const std::string& text, long* value) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    while (*end == ' ') ++end;
    if (*end != '\0' || errno == ERANGE) return false;
    *value = v;
    return true;
}

std::string Decimal(long value) { return std::to_string(value); }

// The rate bar is inverted: position 0 is the highest rate.
constexpr int kRateBarRange = (kMaxMovieSampleRate - kMinMovieSampleRate) / 2;
long RateOfPosition(long position) { return kMaxMovieSampleRate - 2 * position; }
int PositionOfRate(long rate) { return kRateBarRange - static_cast<int>((rate - kMinMovieSampleRate) / 2); }
long ClampRate(long rate) { return std::clamp<long>(rate, kMinMovieSampleRate, kMaxMovieSampleRate); }

}  // namespace

BEGIN_MESSAGE_MAP(CArrangementProperties, CDialog)
ON_CONTROL(CBN_SELCHANGE, ids::IDC_MOVIE_VIDEO_FORMAT, OnFormatChosen)
ON_CONTROL(EN_KILLFOCUS, ids::IDC_MOVIE_SAMPLE_RATE, OnRateFocusLost)
ON_EN_CHANGE(ids::IDC_MOVIE_SAMPLE_RATE, OnRateChanged)
ON_COMMAND_RANGE(ids::IDC_MOVIE_RATE_48000, ids::IDC_MOVIE_RATE_11025, OnRateButton)
ON_COMMAND(ids::IDC_MOVIE_GRID, OnGridProperties)
ON_MESSAGE(WM_VSCROLL, OnRateScroll)
END_MESSAGE_MAP()

CArrangementProperties::CArrangementProperties(CWnd* parent, const char* name, const char* folder, UINT templateId)
    : CDialog(templateId, parent), m_name(name), m_folder(folder), m_project(ProjectServices().GetCurrentPI()) {}

BOOL CArrangementProperties::OnInitDialog() {
    CDialog::OnInitDialog();
    if (HWND ninetySix = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_TRACKS_96)) ::ShowWindow(ninetySix, SW_HIDE);
    if (::GetDlgItem(m_hWnd, ids::IDC_MOVIE_RATE_SLIDER) != nullptr &&
        m_rateBar.SubclassDlgItem(ids::IDC_MOVIE_RATE_SLIDER, this)) {
        m_rateBar.SetScrollRange(0, kRateBarRange, FALSE);
        m_rateBar.SetScrollPos(0, FALSE);
    }
    FillFormatList();
    SelectInitialFormat();
    OnRateChanged();
    return TRUE;
}

void CArrangementProperties::FillFormatList() {
    HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_VIDEO_FORMAT);
    if (combo == nullptr) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const auto presets = VideoFormatPresets();
    for (size_t row = 0; row < presets.size(); ++row) {
        const std::string label = VideoFormatLabel(presets[row]);
        if (label.empty()) continue;
        const LRESULT index = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        if (index >= 0) ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(row));
    }
}

void CArrangementProperties::SelectInitialFormat() {
    if (!m_widthText.IsEmpty() || !m_heightText.IsEmpty() || !m_aspectText.IsEmpty() || !m_frameRateText.IsEmpty()) {
        const int width = std::atoi(m_widthText);
        const int height = std::atoi(m_heightText);
        SelectFormatRow(FindOfferedVideoFormat(width, height, ParseRatio(m_aspectText), ParseDecimal(m_frameRateText)));
        return;
    }
    const int wanted = IsNtscCountry() ? kNtscStringId : kPalStringId;
    for (const VideoFormatPreset& p : VideoFormatPresets()) {
        if (p.stringId != wanted) continue;
        SelectFormatRow(&p);
        OnFormatChosen();
    }
}

void CArrangementProperties::SelectFormatRow(const VideoFormatPreset* preset) {
    HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_VIDEO_FORMAT);
    if (combo == nullptr) return;
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (preset == nullptr) return;
    const auto row = static_cast<LRESULT>(preset - VideoFormatPresets().data());
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == row)
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

const VideoFormatPreset* CArrangementProperties::SelectedFormat() const {
    HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_VIDEO_FORMAT);
    if (combo == nullptr) return nullptr;
    const LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return nullptr;
    const LRESULT row = ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    const auto presets = VideoFormatPresets();
    return row >= 0 && static_cast<size_t>(row) < presets.size() ? &presets[static_cast<size_t>(row)] : nullptr;
}

void CArrangementProperties::OnFormatChosen() {
    const VideoFormatPreset* preset = SelectedFormat();
    if (preset == nullptr) return;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", preset->frameRate);
    m_widthText = Decimal(preset->width).c_str();
    m_heightText = Decimal(preset->height).c_str();
    m_aspectText = FormatExportAspectRatio(preset->aspect, kAspectTolerance).c_str();
    m_frameRateText = rate;
    const struct {
        int id;
        const CString& text;
    } texts[] = {{ids::IDC_MOVIE_WIDTH, m_widthText},
                 {ids::IDC_MOVIE_HEIGHT, m_heightText},
                 {ids::IDC_MOVIE_ASPECT, m_aspectText},
                 {ids::IDC_MOVIE_FRAME_RATE, m_frameRateText}};
    for (const auto& t : texts)
        if (HWND edit = ::GetDlgItem(m_hWnd, t.id)) ::SetWindowText(edit, t.text);
}

void CArrangementProperties::OnRateFocusLost() {
    HWND edit = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE);
    const std::string text = TextOf(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE);
    long rate = 0;
    // A text that is no number stays for the save to refuse.
    if (edit == nullptr || !ParseWholeNumber(text, &rate)) return;
    const std::string clamped = Decimal(ClampRate(rate));
    if (clamped != text) ::SetWindowText(edit, clamped.c_str());
}

void CArrangementProperties::OnRateChanged() {
    long rate = 0;
    const bool number = ParseWholeNumber(TextOf(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE), &rate);
    for (const RateButton& b : kRateButtons)
        if (HWND button = ::GetDlgItem(m_hWnd, b.id))
            ::SendMessage(button, BM_SETCHECK, number && rate == b.rate ? BST_CHECKED : BST_UNCHECKED, 0);
    if (number && m_rateBar.m_hWnd != nullptr && m_rateBar.GetScrollPos() != PositionOfRate(ClampRate(rate)))
        m_rateBar.SetScrollPos(PositionOfRate(ClampRate(rate)));
}

LRESULT CArrangementProperties::OnRateScroll(WPARAM wParam, LPARAM lParam) {
    HWND edit = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE);
    if (m_rateBar.m_hWnd == nullptr || reinterpret_cast<HWND>(lParam) != m_rateBar.m_hWnd || edit == nullptr) return 0;
    long rate = ClampRate(RateOfPosition(m_rateBar.GetScrollPos()));
    switch (LOWORD(wParam)) {
    case SB_LINEUP: rate += 100; break;
    case SB_LINEDOWN:
    case SB_BOTTOM: rate -= 100; break;  // the bottom end steps like a line down
    case SB_PAGEUP: rate += 1000; break;
    case SB_PAGEDOWN: rate -= 1000; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: rate = RateOfPosition(static_cast<long>(HIWORD(wParam))); break;
    case SB_TOP: rate = kMaxMovieSampleRate; break;
    default: return 0;
    }
    rate = ClampRate(rate);
    ::SetWindowText(edit, Decimal(rate).c_str());
    m_rateBar.SetScrollPos(PositionOfRate(rate));
    return 0;
}

void CArrangementProperties::OnRateButton(UINT id) {
    for (const RateButton& b : kRateButtons)
        if (static_cast<int>(id) == b.id)
            ::SetWindowText(::GetDlgItem(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE), Decimal(b.rate).c_str());
}

void CArrangementProperties::OnGridProperties() { RunGridProperties(this, m_project); }

void CArrangementProperties::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // One class serves the page and the video format dialog: a control the
    // template lacks is left out of the exchange.
    const auto has = [this](int id) { return ::GetDlgItem(m_hWnd, id) != nullptr; };
    if (has(ids::IDC_MOVIE_TRACKS_4)) DDX_Radio(dx, ids::IDC_MOVIE_TRACKS_4, m_trackChoice);
    const struct {
        int id;
        CString& text;
    } texts[] = {{ids::IDC_MOVIE_NAME, m_name},           {ids::IDC_MOVIE_FOLDER, m_folder},
                 {ids::IDC_MOVIE_FRAME_RATE, m_frameRateText}, {ids::IDC_MOVIE_HEIGHT, m_heightText},
                 {ids::IDC_MOVIE_WIDTH, m_widthText},         {ids::IDC_MOVIE_ASPECT, m_aspectText}};
    for (const auto& t : texts)
        if (has(t.id)) DDX_Text(dx, t.id, t.text);
    if (!has(ids::IDC_MOVIE_SAMPLE_RATE)) return;
    int rate = m_project != nullptr ? m_project->pi_Periods : kNoProjectSampleRate;
    DDX_Text(dx, ids::IDC_MOVIE_SAMPLE_RATE, rate);
    DDV_MinMaxInt(dx, rate, kMinMovieSampleRate, kMaxMovieSampleRate);
    if (dx->m_bSaveAndValidate && m_project != nullptr && rate != m_project->pi_Periods) {
        m_project->pi_Periods = rate;
        MarkProjektChanged(m_project);
    }
}

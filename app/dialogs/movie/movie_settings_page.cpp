#include "app/dialogs/movie/movie_settings_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/movie/grid_settings_dialog.h"
#include "app/dialogs/movie/movie_settings_services.h"
#include "app/dialogs/movie/video_format_presets.h"
#include "app/widgets/file_dialogs/folder_chooser.h"
#include "app_dialogs_resource_ids.h"
#include "core/text/string_table.h"
#include "core/text/text_helpers.h"
#include "engine/video/cd/cd_drive_config.h"
#include "model/arrangement/project_info.h"
#include "model/projects/movie_format_aspect.h"
#include "model/records/ntsc_country.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"

namespace ids = app_dialogs_ids;

namespace {

constexpr int kPalStringId = 3869;
constexpr int kNtscStringId = 3867;
constexpr double kAspectTolerance = 0.01;
constexpr long kStringMovieFolderTitle = 1541;
constexpr uint32_t kStopForEdit = 1;
// The thumb of the rate bar's skinned fader, in percent of its track.
constexpr double kRateBarThumbPercent = 20.0;

struct RateButton {
    int id;
    int rate;
};
constexpr RateButton kRateButtons[] = {{ids::IDC_MOVIE_RATE_48000, 48000},
                                       {ids::IDC_MOVIE_RATE_44100, 44100},
                                       {ids::IDC_MOVIE_RATE_32000, 32000},
                                       {ids::IDC_MOVIE_RATE_22050, 22050},
                                       {ids::IDC_MOVIE_RATE_11025, 11025}};

// The group of buttons the large track counts set, which no template has.
constexpr int kSecondGroupFirst = 882;
constexpr int kSecondGroupOther = 883;
constexpr int kSecondGroupChecked = 884;

// The commands that need a project (none of them is in the templates; a
// layout may add them).
constexpr int kProjectCommands[] = {ids::IDC_MOVIE_GRID, ids::IDC_MOVIE_DISPLAY_SETTINGS, ids::IDC_MOVIE_FRAME_COMMAND,
                                    ids::IDC_MOVIE_AUDIO_CD, ids::IDC_MOVIE_SETTINGS_PAGE};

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

void NotAvailable(const char* what) {
    AfxMessageBox((std::string(what) + " is not available.").c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

BEGIN_MESSAGE_MAP(CArrangementProperties, CQZTuvo_BeautyDialog)
ON_CONTROL(CBN_SELCHANGE, ids::IDC_MOVIE_VIDEO_FORMAT, OnFormatChosen)
ON_CONTROL(EN_KILLFOCUS, ids::IDC_MOVIE_SAMPLE_RATE, OnRateFocusLost)
ON_COMMAND_RANGE(ids::IDC_MOVIE_RATE_48000, ids::IDC_MOVIE_RATE_11025, OnRateButton)
ON_UPDATE_COMMAND_UI_RANGE(ids::IDC_MOVIE_RATE_48000, ids::IDC_MOVIE_RATE_11025, OnUpdateRateButton)
ON_UPDATE_COMMAND_UI(ids::IDC_MOVIE_RATE_SLIDER, OnUpdateRateBar)
ON_COMMAND_RANGE(ids::IDC_MOVIE_TRACKS_32, ids::IDC_MOVIE_TRACKS_64, OnLargeTrackCount)
ON_COMMAND_RANGE(ids::IDC_MOVIE_TRACKS_96, ids::IDC_MOVIE_TRACKS_99, OnLargeTrackCount)
ON_COMMAND(ids::IDC_MOVIE_BROWSE, OnBrowseFolder)
ON_COMMAND(ids::IDC_MOVIE_GRID, OnGridProperties)
ON_COMMAND(ids::IDC_MOVIE_PROGRAM_SETTINGS, OnProgramSettings)
ON_COMMAND(ids::IDC_MOVIE_DISPLAY_SETTINGS, OnDisplaySettings)
ON_COMMAND(ids::IDC_MOVIE_FRAME_COMMAND, OnFrameCommand)
ON_COMMAND(ids::IDC_MOVIE_AUDIO_CD, OnAudioCdImport)
ON_COMMAND(ids::IDC_MOVIE_SETTINGS_PAGE, OnSettingsPage)
ON_MESSAGE(WM_VSCROLL, OnRateScroll)
END_MESSAGE_MAP()

CArrangementProperties::CArrangementProperties(CWnd* parent, const char* name, const char* folder, UINT templateId)
    : CQZTuvo_BeautyDialog(templateId, parent, 0),
      m_name(name),
      m_folder(folder),
      m_project(ProjectServices().GetCurrentPI()) {}

void CArrangementProperties::RegisterLayoutNames() {
    // The names of the layouts' sections; the caption's and the standard
    // buttons' come from the program's table.
    RegisterControlName("IDC_COMBO_ARRANGEMENT_VIDEO_RES", ids::IDC_MOVIE_VIDEO_FORMAT, &m_formatCombo, nullptr);
    if (::GetDlgItem(m_hWnd, ids::IDC_MOVIE_RATE_SLIDER) != nullptr)
        RegisterControlName("IDC_NSD_SAMPLERATE_SLIDER", ids::IDC_MOVIE_RATE_SLIDER, &m_rateBar, nullptr);
    const struct {
        const char* name;
        int id;
    } names[] = {{"IDC_MOVIE_NAME", ids::IDC_MOVIE_NAME},
                 {"IDC_MOVIE_FOLDER", ids::IDC_MOVIE_FOLDER},
                 {"IDC_MOVIE_BROWSE", ids::IDC_MOVIE_BROWSE},
                 {"IDC_MOVIE_AUTOSAVE", ids::IDC_MOVIE_AUTOSAVE},
                 {"IDC_MOVIE_LOOP", ids::IDC_MOVIE_LOOP},
                 {"IDC_MOVIE_SAMPLE_RATE", ids::IDC_MOVIE_SAMPLE_RATE},
                 {"IDC_MOVIE_WIDTH", ids::IDC_MOVIE_WIDTH},
                 {"IDC_MOVIE_HEIGHT", ids::IDC_MOVIE_HEIGHT},
                 {"IDC_MOVIE_ASPECT", ids::IDC_MOVIE_ASPECT},
                 {"IDC_MOVIE_FRAME_RATE", ids::IDC_MOVIE_FRAME_RATE},
                 {"IDC_MOVIE_PRESETS", ids::IDC_MOVIE_PRESETS},
                 {"IDC_MOVIE_ADJUST_IMAGES", ids::IDC_MOVIE_ADJUST_IMAGES},
                 {"IDC_MOVIE_GRID", ids::IDC_MOVIE_GRID},
                 {"IDC_MOVIE_PROGRAM_SETTINGS", ids::IDC_MOVIE_PROGRAM_SETTINGS},
                 {"IDC_MOVIE_DISPLAY_SETTINGS", ids::IDC_MOVIE_DISPLAY_SETTINGS},
                 {"IDC_MOVIE_FRAME_COMMAND", ids::IDC_MOVIE_FRAME_COMMAND},
                 {"IDC_MOVIE_AUDIO_CD", ids::IDC_MOVIE_AUDIO_CD},
                 {"IDC_MOVIE_SETTINGS_PAGE", ids::IDC_MOVIE_SETTINGS_PAGE}};
    for (const auto& n : names) RegisterControlName(n.name, n.id, nullptr, nullptr);
}

BOOL CArrangementProperties::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (IsPlaying(nullptr, 0)) StopPlayback(kStopForEdit);
    RegisterLayoutNames();
    const bool formatOnly = GetDlgItem(ids::IDC_MOVIE_SAMPLE_RATE) == nullptr;
    if (!LoadDialogLayout(formatOnly ? kVideoFormatLayoutFile : kPageLayoutFile, true)) return TRUE;  // ending
    if (!LoadCaptionBitmapFont("IDC_STATIC_TITLE_CAPTION")) return TRUE;
    if (m_rateBar.GetSafeHwnd() != nullptr) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, kRateBarRange, 0, 0, 0};
        m_rateBar.SetScrollInfo(&info, FALSE);
        if (CQZ_Fader* fader = m_rateBar.GetFader()) fader->SetThumbSizePercent(kRateBarThumbPercent);
    }
    if (HWND ninetySix = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_TRACKS_96)) ::ShowWindow(ninetySix, SW_HIDE);
    EnableProjectCommands();
    FillFormatList();
    SelectInitialFormat();
    // The chooser is reached through the command alone: the page shows the
    // folder it was given.
    if (HWND browse = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_BROWSE)) ::ShowWindow(browse, SW_HIDE);
    // The size the layout left is where later sizes are measured from.
    RECT client{};
    GetClientRect(&client);
    lastWidth_ = client.right;
    lastHeight_ = client.bottom;
    timer_ = SetTimer(kUpdateTimer, kUpdateInterval);
    updatePending_ = true;
    RunControlUpdate();
    return TRUE;
}

void CArrangementProperties::EnableProjectCommands() {
    for (int id : kProjectCommands)
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(m_project != nullptr ? TRUE : FALSE);
}

void CArrangementProperties::FillFormatList() {
    if (m_formatCombo.GetSafeHwnd() == nullptr) return;
    m_formatCombo.ResetContent();
    const auto presets = VideoFormatPresets();
    for (size_t row = 0; row < presets.size(); ++row) {
        const std::string label = VideoFormatLabel(presets[row]);
        if (label.empty()) continue;
        const int index = m_formatCombo.AddString(label.c_str());
        // The skinned list offers a row whose data carries the enable bit.
        if (index >= 0) m_formatCombo.SetItemData(index, QZCB_DATA_ENABLE | static_cast<DWORD_PTR>(row));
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
    if (m_formatCombo.GetSafeHwnd() == nullptr) return;
    m_formatCombo.SetCurSel(-1);
    if (preset == nullptr) return;
    const auto row = static_cast<DWORD_PTR>(preset - VideoFormatPresets().data());
    const int count = m_formatCombo.GetCount();
    for (int i = 0; i < count; ++i)
        if ((m_formatCombo.GetItemData(i) & ~static_cast<DWORD_PTR>(QZCB_DATA_ENABLE)) == row) m_formatCombo.SetCurSel(i);
}

const VideoFormatPreset* CArrangementProperties::SelectedFormat() const {
    HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_MOVIE_VIDEO_FORMAT);
    if (combo == nullptr) return nullptr;
    const LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return nullptr;
    const auto row = static_cast<size_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)) &
                     ~static_cast<size_t>(QZCB_DATA_ENABLE);
    const auto presets = VideoFormatPresets();
    return row < presets.size() ? &presets[row] : nullptr;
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

void CArrangementProperties::OnUpdateRateButton(CCmdUI* cmdUI) {
    long rate = 0;
    const bool number = ParseWholeNumber(TextOf(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE), &rate);
    for (const RateButton& b : kRateButtons)
        if (static_cast<int>(cmdUI->m_nID) == b.id) cmdUI->SetCheck(number && rate == b.rate ? 1 : 0);
}

void CArrangementProperties::OnUpdateRateBar(CCmdUI*) {
    long rate = 0;
    if (m_rateBar.GetSafeHwnd() == nullptr || !ParseWholeNumber(TextOf(m_hWnd, ids::IDC_MOVIE_SAMPLE_RATE), &rate))
        return;
    const int position = PositionOfRate(ClampRate(rate));
    if (m_rateBar.GetScrollPos() != position) m_rateBar.SetScrollPos(position);
}

void CArrangementProperties::RunControlUpdate() {
    if (!updatePending_ || m_hWnd == nullptr) return;
    UpdateDialogControls(this, FALSE);
    updatePending_ = false;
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

void CArrangementProperties::OnLargeTrackCount(UINT) {
    for (int id : {kSecondGroupFirst, kSecondGroupOther})
        if (HWND button = ::GetDlgItem(m_hWnd, id)) ::SendMessage(button, BM_SETCHECK, BST_UNCHECKED, 0);
    if (HWND button = ::GetDlgItem(m_hWnd, kSecondGroupChecked)) ::SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
}

void CArrangementProperties::OnBrowseFolder() {
    if (!UpdateData(TRUE)) return;
    std::string chosen;
    if (!ChooseFolderInDialog(LoadStringLogged(kStringMovieFolderTitle), m_folder.GetString(), chosen)) return;
    m_folder = chosen.c_str();
    SetDlgItemText(ids::IDC_MOVIE_FOLDER, m_folder);
}

void CArrangementProperties::OnGridProperties() { RunGridProperties(this, m_project); }

void CArrangementProperties::OnProgramSettings() {
    if (!MovieSettingsServices().OpenProgramSettingsDialog(m_project, kProgramSettingsFirstPage))
        NotAvailable("The program settings dialog");
}

void CArrangementProperties::OnDisplaySettings() {
    if (!MovieSettingsServices().OpenProgramSettingsDialog(m_project, kProgramSettingsDisplayPage))
        NotAvailable("The program settings dialog");
}

void CArrangementProperties::OnFrameCommand() {
    if (m_project != nullptr && !MovieSettingsServices().SendFrameCommand(m_project, kMovieFrameCommand))
        NotAvailable("The movie's window");
}

void CArrangementProperties::OnAudioCdImport() {
    if (m_project != nullptr) ImportAudioCD();
}

void CArrangementProperties::OnSettingsPage() {
    if (m_project == nullptr) return;
    if (!MovieSettingsServices().OpenProgramSettingsDialog(nullptr,
                                                           kProgramSettingsPageById + kProgramSettingsMoviePageId))
        NotAvailable("The program settings dialog");
}

void CArrangementProperties::ShiftChildren(int width, int height) {
    // Without a size to measure from (a page made at no size) the children
    // keep the places the layout gave them; later sizes keep them in the middle.
    if (lastWidth_ == 0 || lastHeight_ == 0) return;
    const int dx = (width - lastWidth_) / 2;
    const int dy = (height - lastHeight_) / 2;
    if (dx == 0 && dy == 0) return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CArrangementProperties::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KICKIDLE:
        // The modal loop ran out of input: the next tick brings the controls up to date.
        updatePending_ = true;
        break;
    case WM_TIMER:
        if (wParam == kUpdateTimer) {
            RunControlUpdate();
            return 0;
        }
        break;
    case WM_DESTROY:
        if (timer_ != 0) KillTimer(kUpdateTimer);
        timer_ = 0;
        break;
    case WM_SIZE: {
        const LRESULT result = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
        if (wParam != SIZE_MINIMIZED) {
            const int width = LOWORD(lParam);
            const int height = HIWORD(lParam);
            ShiftChildren(width, height);
            lastWidth_ = width;
            lastHeight_ = height;
        }
        return result;
    }
    default: break;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

void CArrangementProperties::DoDataExchange(CDataExchange* dx) {
    CQZTuvo_BeautyDialog::DoDataExchange(dx);
    // One class serves the page and the video format dialog: a control the
    // template lacks is left out of the exchange.
    const auto has = [this](int id) { return ::GetDlgItem(m_hWnd, id) != nullptr; };
    if (has(ids::IDC_MOVIE_TRACKS_4)) DDX_Radio(dx, ids::IDC_MOVIE_TRACKS_4, m_trackChoice);
    if (has(kSecondGroupFirst)) DDX_Radio(dx, kSecondGroupFirst, m_secondChoice);
    if (has(ids::IDC_MOVIE_NAME)) DDX_Text(dx, ids::IDC_MOVIE_NAME, m_name);
    if (has(ids::IDC_MOVIE_FOLDER)) DDX_Text(dx, ids::IDC_MOVIE_FOLDER, m_folder);
    if (has(ids::IDC_MOVIE_PRESETS)) DDX_Check(dx, ids::IDC_MOVIE_PRESETS, m_presetsForNewMovies);
    if (has(ids::IDC_MOVIE_AUTOSAVE)) DDX_Check(dx, ids::IDC_MOVIE_AUTOSAVE, m_autosave);
    const struct {
        int id;
        CString& text;
    } texts[] = {{ids::IDC_MOVIE_FRAME_RATE, m_frameRateText},
                 {ids::IDC_MOVIE_HEIGHT, m_heightText},
                 {ids::IDC_MOVIE_WIDTH, m_widthText},
                 {ids::IDC_MOVIE_ASPECT, m_aspectText}};
    for (const auto& t : texts)
        if (has(t.id)) DDX_Text(dx, t.id, t.text);
    if (has(ids::IDC_MOVIE_ADJUST_IMAGES)) DDX_Check(dx, ids::IDC_MOVIE_ADJUST_IMAGES, m_adjustNewImages);
    if (has(ids::IDC_MOVIE_SAMPLE_RATE)) {
        int rate = m_project != nullptr ? m_project->pi_Periods : kNoProjectSampleRate;
        DDX_Text(dx, ids::IDC_MOVIE_SAMPLE_RATE, rate);
        DDV_MinMaxInt(dx, rate, kMinMovieSampleRate, kMaxMovieSampleRate);
        if (dx->m_bSaveAndValidate && m_project != nullptr && rate != m_project->pi_Periods) {
            m_project->pi_Periods = rate;
            MarkProjektChanged(m_project);
        }
    }
    if (has(ids::IDC_MOVIE_LOOP)) {
        // Checked while the project plays in loop mode (its no-loop bit clear).
        int loop = m_project != nullptr && (m_project->pi_DisplayFlags & PI_DISPLAY_NO_LOOP) == 0 ? 1 : 0;
        DDX_Check(dx, ids::IDC_MOVIE_LOOP, loop);
        if (dx->m_bSaveAndValidate && m_project != nullptr) {
            const uint32_t before = m_project->pi_DisplayFlags;
            if (loop != 0) m_project->pi_DisplayFlags &= ~PI_DISPLAY_NO_LOOP;
            else m_project->pi_DisplayFlags |= PI_DISPLAY_NO_LOOP;
            if (m_project->pi_DisplayFlags != before) MarkProjektChanged(m_project);
        }
    }
}

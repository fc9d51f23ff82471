/*
 * Runs the movie's properties as a modal dialog with its pages laid over a tab control.
 * ShowProjectProperties reads the values from the movie and the dialog works on its own copy, so
 * Cancel leaves the movie as it was. OnInitDialog creates the pages hidden and ShowPage switches
 * between them as the tab selection changes. A timer keeps the movie page's controls up to date.
 * OnOK gathers the page fields into the copy, which is applied to the movie once the modal loop
 * ends with IDOK.
 */
#include "app/dialogs/properties/project_properties_dialog.h"

#include "app_dialogs_resource_ids.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "platform/afx/app.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"

namespace ids = app_dialogs_ids;

namespace {

constexpr long kStringMovieSettings = 3569;
constexpr long kStringSynchronisation = 8845;

std::string Text(const CString& s) { return s.GetString(); }

}  // namespace

// Mode 2 offers the movie settings alone; any other mode asks for all four tabs.
int PropertyTabsOfMode(int mode) {
    return mode == 2 ? kPropertyTabMovieSettings
                     : kPropertyTabMovieSettings | kPropertyTabInformation | kPropertyTabProjectSettings |
                           kPropertyTabSynchronisation;
}

BEGIN_MESSAGE_MAP(ProjectPropertiesDlg, CQZTuvo_BeautyDialog)
END_MESSAGE_MAP()

ProjectPropertiesDlg::ProjectPropertiesDlg(CWnd* parent, const ProjectPropertyValues& values, int startTab, int mode)
    : CQZTuvo_BeautyDialog(kTemplate, parent, 0),
      values_(values),
      moviePage_(nullptr, values.name.c_str(), values.folder.c_str()),
      syncPage_(nullptr),
      tabs_(PropertyTabsOfMode(mode)),
      startTab_(startTab) {}

// The early returns leave the dialog usable but without pages. OnOK then skips the page fields,
// and the values passed to the constructor come back unchanged.
BOOL ProjectPropertiesDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, false)) {
        TraceLine("Project properties: no layout %s; the dialog shows without pages\n", kLayoutFile);
        return TRUE;
    }
    if (tabs_ & (kPropertyTabInformation | kPropertyTabProjectSettings))
        TraceLine("Project properties: the movie information and project settings pages are not available\n");
    HWND tabs = ::GetDlgItem(m_hWnd, ids::IDC_PROPERTIES_TABS);
    if (tabs == nullptr) return TRUE;
    // The tab control's client area is narrowed to the part below its tabs, then moved to dialog
    // coordinates, because the pages are children of the dialog and not of the tab control. The 2
    // stands for the rectangle's two corner points.
    RECT area{};
    ::GetClientRect(tabs, &area);
    ::SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    ::MapWindowPoints(tabs, m_hWnd, reinterpret_cast<POINT*>(&area), 2);

    // Set before Create, so that the page already holds the movie's values when its window comes
    // up. Name and folder went in through its constructor.
    moviePage_.m_trackChoice = values_.trackChoice;
    moviePage_.m_presetsForNewMovies = values_.presetsForNewMovies ? 1 : 0;
    moviePage_.m_autosave = values_.autosave ? 1 : 0;
    moviePage_.m_adjustNewImages = values_.fillScreen ? 1 : 0;
    moviePage_.m_widthText = values_.width.c_str();
    moviePage_.m_heightText = values_.height.c_str();
    moviePage_.m_aspectText = values_.ratio.c_str();
    moviePage_.m_frameRateText = values_.frameRate.c_str();
    if (!moviePage_.Create(CArrangementProperties::kPageTemplate, this)) return TRUE;
    moviePage_.SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                            SWP_NOZORDER | SWP_HIDEWINDOW);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // The item only points into this string, so the string has to outlive the insert message, and
    // the pointer is set again after the text changes.
    std::string text = LoadStringTempOr(kStringMovieSettings, "Movie settings");
    item.pszText = text.data();
    ::SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(tabCount_++), reinterpret_cast<LPARAM>(&item));
    if ((tabs_ & kPropertyTabSynchronisation) && syncPage_.Create(CArrangementSyncProperties::kPageTemplate, this)) {
        // Set only when the page window exists. The movie page always took index 0 before this, so
        // the synchronisation tab gets index 1, as PageOfIndex expects.
        hasSyncPage_ = true;
        syncPage_.SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                               SWP_NOZORDER | SWP_HIDEWINDOW);
        text = LoadStringTempOr(kStringSynchronisation, "Synchronization");
        item.pszText = text.data();
        ::SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(tabCount_++), reinterpret_cast<LPARAM>(&item));
    }
    // A start tab that was not created falls back to the first: in mode 2 there is one tab, so a
    // start tab of 1 opens 0.
    const int start = startTab_ >= 0 && startTab_ < tabCount_ ? startTab_ : 0;
    ::SendMessage(tabs, TCM_SETCURSEL, static_cast<WPARAM>(start), 0);
    // Needed because TCM_SETCURSEL sends no TCN_SELCHANGE, so OnNotify would not show the first
    // page.
    ShowPage(start);
    timer_ = SetTimer(kUpdateTimer, kUpdateInterval);
    return TRUE;
}

// Null for an index without a page window, which lets ShowPage skip it.
CWnd* ProjectPropertiesDlg::PageOfIndex(int index) {
    if (index == 0 && moviePage_.m_hWnd != nullptr) return &moviePage_;
    if (index == 1 && hasSyncPage_) return &syncPage_;
    return nullptr;
}

void ProjectPropertiesDlg::ShowPage(int index) {
    // Hiding comes first, so choosing the page already shown leaves it visible.
    if (CWnd* previous = PageOfIndex(shownPage_)) previous->ShowWindow(SW_HIDE);
    if (CWnd* page = PageOfIndex(index)) page->ShowWindow(SW_SHOW);
    shownPage_ = index;
}

BOOL ProjectPropertiesDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == static_cast<UINT_PTR>(ids::IDC_PROPERTIES_TABS)) {
        // The selection has already moved when this notification arrives, so the query gives the
        // new tab. Other notifications of the tab control are answered with 0 and do not reach the
        // base class.
        if (header->code == TCN_SELCHANGE)
            ShowPage(static_cast<int>(::SendMessage(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CQZTuvo_BeautyDialog::OnNotify(wParam, lParam, result);
}

LRESULT ProjectPropertiesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kUpdateTimer) {
        if (moviePage_.m_hWnd != nullptr) {
            moviePage_.RequestControlUpdate();
            moviePage_.RunControlUpdate();
        }
        return 0;
    }
    // The timer is stopped while the window still exists, and the message then goes on to the base
    // class.
    if (message == WM_DESTROY && timer_ != 0) {
        KillTimer(kUpdateTimer);
        timer_ = 0;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

// A failed data exchange returns early and keeps the dialog open. Each page is a window of its own
// and needs its own exchange. The texts are copied here, while the page controls still exist,
// because the caller reads Values() after the modal loop.
void ProjectPropertiesDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (moviePage_.m_hWnd != nullptr) {
        if (!moviePage_.UpdateData(TRUE)) return;
        values_.name = Text(moviePage_.m_name);
        values_.folder = Text(moviePage_.m_folder);
        values_.trackChoice = moviePage_.m_trackChoice;
        values_.presetsForNewMovies = moviePage_.m_presetsForNewMovies != 0;
        values_.autosave = moviePage_.m_autosave != 0;
        values_.fillScreen = moviePage_.m_adjustNewImages != 0;
        values_.width = Text(moviePage_.m_widthText);
        values_.height = Text(moviePage_.m_heightText);
        values_.ratio = Text(moviePage_.m_aspectText);
        values_.frameRate = Text(moviePage_.m_frameRateText);
    }
    if (hasSyncPage_) {
        if (!syncPage_.UpdateData(TRUE)) return;
        TraceLine("Project properties: the movie's synchronisation is not yet stored\n");
    }
    CQZTuvo_BeautyDialog::OnOK();
}

// The result tells whether the dialog was run, not whether anything changed: Cancel also gives
// true, and only a null movie gives false.
bool ShowProjectProperties(ProjektInfo* pi, int startTab, int mode) {
    if (pi == nullptr) return false;
    ProjectPropertiesDlg dialog(AfxGetMainWnd(), ReadProjectProperties(pi), startTab, mode);
    if (dialog.DoModal() == IDOK) ApplyProjectProperties(pi, dialog.Values());
    return true;
}

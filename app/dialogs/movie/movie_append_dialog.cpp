/*
 * Lets the user choose the movie to append from three sources and hands it to the append functions
 * on OK. Both lists show shortened paths, while the full ones stay in openedPaths_ and
 * recentPaths_, tied to the rows by item data. choice_ decides which controls are enabled and
 * which source ChosenPath reads; a radio click updates it from the buttons. The choice travels as
 * a path, not as a movie pointer, and OnOK turns it into an open movie again. The lists must be
 * filled before the starting choice is made, because an empty one is ruled out.
 */
#include "app/dialogs/movie/movie_append_dialog.h"

#include "app/dialogs/movie/movie_append.h"
#include "app/paths/path_names.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "app_dialogs_resource_ids.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_save.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"

namespace ids = app_dialogs_ids;

namespace {

constexpr long kStringLoadMovie = 1525;

// A recent entry worth offering: a movie file that is not open already.
bool IsClosedMovieFile(const std::string& path) { return IsMovieFilePath(path) && FindOpenMovieByPath(path) == nullptr; }

void EnableItem(CWnd* dialog, int id, bool enable) {
    if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

// Text widths in the font of a control.
class ControlTextMetrics final : public IPathTextMetrics {
public:
    // A fresh device context does not carry the control's font, so widths would be measured in the
    // wrong one. The control's font is selected for the lifetime of the object; if the control
    // reports none, the default stays and old_ remains null.
    explicit ControlTextMetrics(HWND control) : control_(control), dc_(::GetDC(control)) {
        const auto font = reinterpret_cast<HGDIOBJ>(::SendMessage(control, WM_GETFONT, 0, 0));
        if (dc_ != nullptr && font != nullptr) old_ = ::SelectObject(dc_, font);
    }
    // The previous font goes back in before the context is released, undoing the constructor in
    // reverse order. Copying is deleted because a second object would release the same context
    // again.
    ~ControlTextMetrics() override {
        if (dc_ == nullptr) return;
        if (old_ != nullptr) ::SelectObject(dc_, old_);
        ::ReleaseDC(control_, dc_);
    }
    ControlTextMetrics(const ControlTextMetrics&) = delete;
    ControlTextMetrics& operator=(const ControlTextMetrics&) = delete;
    int TextWidth(const std::string& text) override {
        SIZE size{};
        if (dc_ == nullptr || !::GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
        return size.cx;
    }

private:
    HWND control_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The path as the control has room for it: middle folders give way to "...".
std::string PathForControl(HWND control, std::string path, int margin) {
    RECT client{};
    // Without a control or its size there is nothing to fit the text to, so the path comes back in
    // full. It is taken by value, so shortening never touches the caller's string.
    if (control == nullptr || !::GetClientRect(control, &client)) return path;
    ControlTextMetrics metrics(control);
    CompactPath(metrics, client.right - client.left, path, margin);
    return path;
}

constexpr int kComboMargin = 50;
constexpr int kLabelMargin = 3;

// Adds a row showing the path whose item data is its index in `paths`.
void AddPathRow(HWND combo, std::vector<std::string>& paths, const std::string& path) {
    const std::string shown = PathForControl(combo, path, kComboMargin);
    const auto row = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    // A negative row is the combo box's error answer. Leaving before push_back keeps the list and
    // the vector in step; otherwise the item data is the size before the push, so the first path
    // gets 0, the second 1.
    if (row < 0) return;
    ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(paths.size()));
    paths.push_back(path);
}

std::string RowPath(HWND combo, const std::vector<std::string>& paths) {
    const auto row = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    // No selection gives an empty path. The shown text may be shortened and cannot serve as a
    // path, so the item data leads to the full one.
    if (row < 0) return {};
    const auto index = static_cast<size_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    // The bounds check also catches a failed query, whose -1 becomes a huge index after the cast.
    return index < paths.size() ? paths[index] : std::string();
}

}  // namespace

BEGIN_MESSAGE_MAP(CFilmAppend, CQZTuvo_BeautyDialog)
    ON_BN_CLICKED(ids::IDC_APPEND_OPENED, OnRadio)
    ON_BN_CLICKED(ids::IDC_APPEND_RECENT, OnRadio)
    ON_BN_CLICKED(ids::IDC_APPEND_FILE, OnRadio)
    ON_BN_CLICKED(ids::IDC_APPEND_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CFilmAppend::CFilmAppend(ProjektInfo* target, CWnd* parent)
    : CQZTuvo_BeautyDialog(kTemplate, parent, 0), target_(target) {}

BOOL CFilmAppend::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return TRUE;
    FillOpenedMovies();
    FillRecentMovies(MovieAppendServices().RecentFiles());
    // The file to load starts as the most recent movie file that is not open.
    fileName_ = recentPaths_.empty() ? std::string() : recentPaths_.front();
    SetDlgItemText(ids::IDC_APPEND_FILE_NAME,
                   PathForControl(::GetDlgItem(m_hWnd, ids::IDC_APPEND_FILE_NAME), fileName_, kLabelMargin).c_str());

    // The first source that has something to offer wins: opened movies, then recent ones, then a
    // file. With neither list filled the second test moves the choice on from recent to file. The
    // radio button of an empty list is disabled here, and ShowChoice does not enable it again.
    const bool noOpened = openedPaths_.empty();
    choice_ = kChoiceOpened;
    if (noOpened) {
        EnableItem(this, ids::IDC_APPEND_OPENED_LIST, false);
        EnableItem(this, ids::IDC_APPEND_OPENED, false);
        choice_ = kChoiceRecent;
    }
    if (recentPaths_.empty()) {
        EnableItem(this, ids::IDC_APPEND_RECENT_LIST, false);
        EnableItem(this, ids::IDC_APPEND_RECENT, false);
        choice_ = noOpened ? kChoiceFile : kChoiceOpened;
    }
    ShowChoice();
    return TRUE;
}

void CFilmAppend::FillOpenedMovies() {
    HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_APPEND_OPENED_LIST);
    SampleBase* root = GetSampleBase();
    if (combo == nullptr) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // Cleared together with the combo box, because item data counts from the start of this vector.
    openedPaths_.clear();
    int targetRow = -1;
    if (root != nullptr) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            if (!IsShownProjekt(pi)) continue;
            if (pi == target_) {
                // The target is not listed, so the count so far is the row of the next movie. With
                // A, target, B the value is 1, which is B's row; with A, B, target it is 2, and
                // the modulo below wraps it to 0, which is A.
                targetRow = static_cast<int>(openedPaths_.size());
                continue;
            }
            AddPathRow(combo, openedPaths_, pi->pi_FileName);
        }
    }
    // The row the target would have had, so the movie after it comes first.
    if (targetRow >= 0 && !openedPaths_.empty())
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(targetRow % static_cast<int>(openedPaths_.size())), 0);
}

void CFilmAppend::FillRecentMovies(const std::vector<std::string>& candidates) {
    HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_APPEND_RECENT_LIST);
    if (combo == nullptr) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    recentPaths_.clear();
    for (const std::string& path : candidates) {
        // The order of the candidates is kept, so the first path stored is the most recent one;
        // OnInitDialog relies on that for the file name.
        if (IsClosedMovieFile(path)) AddPathRow(combo, recentPaths_, path);
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Puts choice_ on the screen: checks its radio button, clears the others in the range, and enables
// only the controls that belong to it. The button ids must be consecutive with these two as the
// ends. A choice of none is shown as the file button.
void CFilmAppend::ShowChoice() {
    ::CheckRadioButton(m_hWnd, ids::IDC_APPEND_OPENED, ids::IDC_APPEND_FILE,
                       choice_ == kChoiceOpened   ? ids::IDC_APPEND_OPENED
                       : choice_ == kChoiceRecent ? ids::IDC_APPEND_RECENT
                                                  : ids::IDC_APPEND_FILE);
    EnableItem(this, ids::IDC_APPEND_OPENED_LIST, choice_ == kChoiceOpened);
    EnableItem(this, ids::IDC_APPEND_RECENT_LIST, choice_ == kChoiceRecent);
    EnableItem(this, ids::IDC_APPEND_FILE_NAME, choice_ == kChoiceFile);
    EnableItem(this, ids::IDC_APPEND_BROWSE, choice_ == kChoiceFile);
}

void CFilmAppend::TakeChoiceFromControls() {
    // If no button is checked, choice_ keeps its value.
    if (::IsDlgButtonChecked(m_hWnd, ids::IDC_APPEND_OPENED) == BST_CHECKED) choice_ = kChoiceOpened;
    else if (::IsDlgButtonChecked(m_hWnd, ids::IDC_APPEND_RECENT) == BST_CHECKED) choice_ = kChoiceRecent;
    else if (::IsDlgButtonChecked(m_hWnd, ids::IDC_APPEND_FILE) == BST_CHECKED) choice_ = kChoiceFile;
    ShowChoice();
}

void CFilmAppend::OnBrowse() {
    std::string folder;
    std::string chosen;
    if (ShowFileDialogById(chosen, kStringLoadMovie, &folder, nullptr, kStringMovieFilter,
                           kFileDialogForceOpen | OFN_FILEMUSTEXIST) != 1)
        return;
    // The movie is opened right away, not on OK. A cancelled file dialog, a failed load or a movie
    // that is not virtual leaves the earlier file name standing.
    ProjektInfo* movie = OpenMovieForAppend(chosen);
    if (movie == nullptr || !IsVirtualProjekt(movie)) return;
    // The movie's own path is kept, not the one typed or picked, so that OnOK finds it among the
    // open movies and does not load it again.
    fileName_ = movie->pi_FileName;
    SetDlgItemText(ids::IDC_APPEND_FILE_NAME,
                   PathForControl(::GetDlgItem(m_hWnd, ids::IDC_APPEND_FILE_NAME), fileName_, kLabelMargin).c_str());
}

std::string CFilmAppend::ChosenPath() const {
    switch (choice_) {
    case kChoiceOpened: return RowPath(::GetDlgItem(m_hWnd, ids::IDC_APPEND_OPENED_LIST), openedPaths_);
    case kChoiceRecent: return RowPath(::GetDlgItem(m_hWnd, ids::IDC_APPEND_RECENT_LIST), recentPaths_);
    case kChoiceFile: return fileName_;
    default: return {};
    }
}

void CFilmAppend::OnOK() {
    // An empty or unusable path gives null; the dialog then closes with OK and nothing is
    // appended.
    ProjektInfo* movie = OpenMovieForAppend(ChosenPath());
    if (movie != nullptr && target_ != nullptr) {
        // A movie of another sample rate cannot be appended at all: the
        // message says so and the user may choose another one.
        const bool otherRate = movie->pi_Periods != target_->pi_Periods;
        if (!CheckMoviesCompatible(target_, movie)) {
            // CheckMoviesCompatible answers false both for another sample rate and for a declined
            // question, so the rate is compared separately. Only the first case keeps the dialog
            // open; after a declined question it closes without appending.
            if (otherRate) return;
        } else {
            AppendMovie(target_, movie);
        }
    }
    CQZTuvo_BeautyDialog::OnOK();
}

INT_PTR AppendMovieDialog(ProjektInfo* target) {
    if (!IsShownProjekt(target)) return 0;
    CFilmAppend dialog(target);
    return dialog.DoModal();
}

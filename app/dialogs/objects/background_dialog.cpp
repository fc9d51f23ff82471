/*
 * Lets the user give an object a colour, a picture or a movie as background and applies each
 * choice to the project at once. ReadBackground fills mode_, colour_ and the two paths from the
 * object; the Use functions show that state, enable the matching controls and pass it to ApplyTo,
 * which writes it back. OpenBackgroundDialog surrounds this with an undo snapshot that is kept on
 * OK and restored on Cancel. The snapshot is static, because it can outlast one opening of the
 * dialog.
 */
#include "app/dialogs/objects/background_dialog.h"

#include <filesystem>
#include <system_error>

#include "app/dialogs/objects/background_operations.h"
#include "app/dialogs/objects/program_colour_chooser.h"
#include "app_dialogs_resource_ids.h"
#include "core/files/path_helpers.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/video/media/file_type_filters.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/desktop/controls.h"

namespace {

namespace ids = app_dialogs_ids;

constexpr long kStringLoadMediaFiles = 2699;
constexpr long kFilterPictureFiles = 6531;
constexpr long kFilterVideoFiles = 3604;
constexpr const char* kUsageSection = "MODULES";

bool IsFile(const std::string& path) {
    std::error_code error;
    // The overload with an error code answers false for a missing or unreadable path, where the
    // other one would throw.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The undo snapshot the background dialog holds between its openings.
ProjektInfo*& PendingSnapshot() {
    // Returned by reference, so the caller can both fill and clear the one stored pointer.
    static ProjektInfo* snapshot = nullptr;
    return snapshot;
}

}  // namespace

CBackgroundObjectDlg::CBackgroundObjectDlg(CWnd* parent) : CBasePrevNextDialog(kTemplate, parent, 0) {}

BOOL CBackgroundObjectDlg::OnInitDialog() {
    const BOOL result = CBasePrevNextDialog::OnInitDialog();
    // The names the layout's sections use; the caption's and the standard
    // buttons' come from the program's table.
    const struct {
        const char* name;
        int id;
    } names[] = {{"IDC_BKG_COLOUR_FROM_PREVIEW", ids::IDC_BKG_COLOUR_FROM_PREVIEW},
                 {"IDC_BKG_PICTURE_PATH", ids::IDC_BKG_PICTURE_PATH},
                 {"IDC_BKG_PICTURE_BROWSE", ids::IDC_BKG_PICTURE_BROWSE},
                 {"IDC_BKG_MOVIE_PATH", ids::IDC_BKG_MOVIE_PATH},
                 {"IDC_BKG_MOVIE_BROWSE", ids::IDC_BKG_MOVIE_BROWSE},
                 {"IDC_BKG_RESET", ids::IDC_BKG_RESET},
                 {"IDC_BKG_APPLY_FROM_PREVIOUS", ids::IDC_BKG_APPLY_FROM_PREVIOUS},
                 {"IDC_BKG_PREVIOUS_OBJECT", ids::IDC_BKG_PREVIOUS_OBJECT},
                 {"IDC_BKG_NEXT_OBJECT", ids::IDC_BKG_NEXT_OBJECT},
                 {"IDC_BKG_APPLY_TO_ALL", ids::IDC_BKG_APPLY_TO_ALL}};
    // Names are registered before the layout is loaded, because its sections refer to the controls
    // by them. Only the colour button is tied to a member object, which ShowValues later uses to
    // set its colour.
    RegisterControlName("IDC_BKGOBJ_COLOR", ids::IDC_BKG_COLOUR, &colourButton_, nullptr);
    for (const auto& n : names) RegisterControlName(n.name, n.id, nullptr, nullptr);
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_STATIC_TITLE_CAPTION")) return TRUE;
    // Picking a colour from the preview is switched off in this dialog.
    if (CWnd* pipette = GetDlgItem(ids::IDC_BKG_COLOUR_FROM_PREVIEW)) pipette->EnableWindow(FALSE);
    // Comes last, as it writes to controls that the layout has to have set up first.
    RefreshFromObject(nullptr);
    return result;
}

// The colour effect is looked at first, so an object with both an active colour and a background
// object is shown as colour. The paths are cleared beforehand, so none remains from the object
// shown before.
void CBackgroundObjectDlg::ReadBackground() {
    picturePath_.clear();
    moviePath_.clear();
    PlayListEntry* ple = CurrentObject();
    std::string candidate;
    // Colour 0 is also the answer when the object has no background, when the file no longer
    // exists, or when it is neither picture nor video file.
    colour_ = 0;
    mode_ = kColour;
    if (SFXIsActive(ple, kFxIdBackgroundColour)) {
        colour_ = static_cast<uint32_t>(SFXGetValue(ple, kFxIdBackgroundColour));
    } else if (PlayListEntry* bg = FindBackgroundObject(Project(), ple); bg != nullptr && bg->ple_Projekt != nullptr) {
        candidate = JoinPathStr(bg->ple_Projekt->pi_DirName, bg->ple_Projekt->pi_FileName);
        if (IsFile(candidate)) {
            if (ObjectMatches(bg, kMaterialPicture)) {
                mode_ = kPicture;
                picturePath_ = candidate;
            } else if (ObjectMatches(bg, kMaterialVideoFile)) {
                mode_ = kMovie;
                moviePath_ = candidate;
            }
        }
    }
    ShowObjectFrame();
    ShowValues();
}

void CBackgroundObjectDlg::ShowValues() {
    const struct {
        int id;
        int mode;
    } radios[] = {{ids::IDC_BKG_USE_COLOUR, kColour}, {ids::IDC_BKG_USE_PICTURE, kPicture}, {ids::IDC_BKG_USE_MOVIE, kMovie}};
    // CheckDlgButton changes one button only, so all three are set to keep a single one checked.
    for (const auto& radio : radios)
        ::CheckDlgButton(GetSafeHwnd(), radio.id, radio.mode == mode_ ? BST_CHECKED : BST_UNCHECKED);
    // The button has no window until the layout has created or attached it.
    if (colourButton_.GetSafeHwnd() != nullptr) colourButton_.SetTextColor(colour_, QZB_COLOR_MARKER, true);
    SetDlgItemText(ids::IDC_BKG_PICTURE_PATH, picturePath_.c_str());
    SetDlgItemText(ids::IDC_BKG_MOVIE_PATH, moviePath_.c_str());
}

// A 0 from the base class ends the refresh before the object is read. Otherwise the Use function
// for the mode just read also enables the controls and applies the background again.
int CBackgroundObjectDlg::RefreshFromObject(PlayListEntry* previous) {
    if (CBasePrevNextDialog::RefreshFromObject(previous) == 0) return 0;
    ReadBackground();
    switch (mode_) {
        // ReadBackground chooses a file mode only for an existing file, so this normally applies
        // the path without opening the file dialog.
        case kPicture: UsePicture(); break;
        case kMovie: UseMovie(); break;
        default: UseColour(); break;
    }
    return 1;
}

void CBackgroundObjectDlg::EnableFor(Mode mode) {
    // A control missing from the dialog is passed over.
    auto enable = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
    };
    enable(ids::IDC_BKG_COLOUR, mode == kColour);
    enable(ids::IDC_BKG_PICTURE_PATH, mode == kPicture);
    enable(ids::IDC_BKG_PICTURE_BROWSE, mode == kPicture);
    enable(ids::IDC_BKG_MOVIE_PATH, mode == kMovie);
    enable(ids::IDC_BKG_MOVIE_BROWSE, mode == kMovie);
    // There is nothing to reset when the background is plain colour 0; a file or another colour
    // makes the button available.
    enable(ids::IDC_BKG_RESET, mode != kColour || colour_ != 0);
}

void CBackgroundObjectDlg::UseColour() {
    mode_ = kColour;
    ShowValues();
    EnableFor(kColour);
    ApplyTo(CurrentObject(), true);
}

void CBackgroundObjectDlg::UsePicture() { UseFile(kPicture); }
void CBackgroundObjectDlg::UseMovie() { UseFile(kMovie); }

// Tries the remembered path first, then asks for a file, and falls back to the colour when none is
// chosen. The mode is set at the start because ApplyTo reads it to decide what to write.
void CBackgroundObjectDlg::UseFile(Mode mode) {
    mode_ = mode;
    ShowValues();
    EnableFor(mode);
    // A reference to the member, so clearing it below also empties the field that ShowValues
    // writes.
    std::string& path = PathOf(mode);
    if (!path.empty()) {
        if (IsFile(path)) {
            ApplyTo(CurrentObject(), true);
            return;
        }
        path.clear();  // gone since it was chosen
        ShowValues();
    }
    if (ChooseFile(mode)) {
        ApplyTo(CurrentObject(), true);
        return;
    }
    // Cancelling the file dialog does not bring the former mode back: the object gets the colour
    // in colour_.
    mode_ = kColour;
    ShowValues();
    UseColour();
}

// Only stores the choice and shows it; applying is left to the caller. On cancel or an empty name
// the path keeps its old value.
bool CBackgroundObjectDlg::ChooseFile(Mode mode) {
    std::string& path = PathOf(mode);
    const BackgroundFolder start = mode == kPicture ? BackgroundFolder::kPictures : BackgroundFolder::kMovies;
    // Opens in the folder of the file used so far, or in the saved folder for this kind when there
    // is none.
    const std::string folder = !path.empty() ? FolderOf(path) : GetBackgroundFolder(start);
    std::string chosen;
    if (RunFileDialogForType(chosen, LoadStringLogged(kStringLoadMediaFiles), folder,
                             mode == kPicture ? kFilterPictureFiles : kFilterVideoFiles, 0, 0) == 0 ||
        chosen.empty())
        return false;
    path = chosen;
    ShowValues();
    return true;
}

// Choosing the same file again applies nothing. The browse button is enabled in picture mode only,
// so mode_ already fits when ApplyTo reads it.
void CBackgroundObjectDlg::BrowsePicture() {
    const std::string before = picturePath_;
    if (ChooseFile(kPicture) && picturePath_ != before) ApplyTo(CurrentObject(), true);
}

void CBackgroundObjectDlg::BrowseMovie() {
    const std::string before = moviePath_;
    if (ChooseFile(kMovie) && moviePath_ != before) ApplyTo(CurrentObject(), true);
}

void CBackgroundObjectDlg::PickColour() {
    // The present colour is handed over as the starting value, and whatever comes back is shown
    // and applied by UseColour.
    colour_ = ChooseColourWithSavedCustomColours(GetSafeHwnd(), colour_);
    UseColour();
}

void CBackgroundObjectDlg::ResetCurrent() {
    ResetBackground(Project(), CurrentObject());
    // Reads the object again, so that mode, colour, paths and enabled controls follow the reset.
    RefreshFromObject(nullptr);
}

// Gives the other objects of the track the background now shown. The current object is left out,
// because its background was applied when it was chosen.
void CBackgroundObjectDlg::ApplyToAll() {
    if (Project() == nullptr || CurrentObject() == nullptr || Track() == nullptr) return;
    for (PlayListEntry* o = FirstObjectSkipLinked(Track()); o != nullptr; o = NextObjectSkipLinked(o))
        if (o != CurrentObject()) ApplyTo(o, false);
    // The loop applies without drawing, so the arrangement is drawn once however many objects were
    // changed.
    ObjectDialogArranger().DrawInvalidatedTracks(Project());
    EndDialog(IDOK);
}

// Writes the present mode to one object: colour_ in colour mode, else the path belonging to the
// mode. Drawing needs both the redraw flag and the current object, so work on other objects leaves
// it to the caller.
void CBackgroundObjectDlg::ApplyTo(PlayListEntry* ple, bool redraw) {
    if (Project() == nullptr || ple == nullptr) return;
    if (mode_ == kColour) {
        SetBackgroundColour(Project(), ple, colour_);
        ple->ple_Flags |= PLE_SELECTED;
    } else {
        SetBackgroundFile(Project(), ple, PathOf(static_cast<Mode>(mode_)));
    }
    ShowObjectFrame();
    if (redraw && ple == CurrentObject()) ObjectDialogArranger().DrawInvalidatedTracks(Project());
}

void CBackgroundObjectDlg::ApplyToObject(PlayListEntry* ple) { ApplyTo(ple, ple == CurrentObject()); }

// Copies the background of another object to the current one, with the same precedence as
// ReadBackground: an active colour first, then a background object. When the source has neither,
// the current object keeps what it has.
void CBackgroundObjectDlg::ApplyFromObject(PlayListEntry* source) {
    if (source == nullptr || Project() == nullptr) return;
    if (SFXIsActive(source, kFxIdBackgroundColour)) {
        SetBackgroundColour(Project(), CurrentObject(),
                            static_cast<uint32_t>(SFXGetValue(source, kFxIdBackgroundColour)));
    } else if (PlayListEntry* bg = FindBackgroundObject(Project(), source); bg != nullptr && bg->ple_Projekt != nullptr) {
        SetBackgroundFile(Project(), CurrentObject(), JoinPathStr(bg->ple_Projekt->pi_DirName, bg->ple_Projekt->pi_FileName));
    }
    // Takes the values from the object instead of the source, so the dialog shows what was really
    // stored.
    ReadBackground();
}

// Clicks handled here return TRUE and do not reach the base class; everything else, such as the
// standard buttons, is passed on.
BOOL CBackgroundObjectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case ids::IDC_BKG_USE_COLOUR: UseColour(); return TRUE;
            case ids::IDC_BKG_USE_PICTURE: UsePicture(); return TRUE;
            case ids::IDC_BKG_USE_MOVIE: UseMovie(); return TRUE;
            case ids::IDC_BKG_PICTURE_BROWSE: BrowsePicture(); return TRUE;
            case ids::IDC_BKG_MOVIE_BROWSE: BrowseMovie(); return TRUE;
            case ids::IDC_BKG_COLOUR: PickColour(); return TRUE;
            case ids::IDC_BKG_RESET: ResetCurrent(); return TRUE;
            case ids::IDC_BKG_APPLY_TO_ALL: ApplyToAll(); return TRUE;
            default: break;
        }
    }
    return CBasePrevNextDialog::OnCommand(wParam, lParam);
}

void CBackgroundObjectDlg::OnOK() {
    CBasePrevNextDialog::OnOK();
    // Counted by the mode at closing, so choices tried and dropped before are not recorded.
    switch (mode_) {
        case kColour:
            vidcraft::RecordFeatureUse("UseObjectBackground_Color", kUsageSection);
            if (colourPicked_) vidcraft::RecordFeatureUse("UseObjectBackground_ColorPickerUsed", kUsageSection);
            break;
        case kPicture: vidcraft::RecordFeatureUse("UseObjectBackground_Bitmap", kUsageSection); break;
        default: vidcraft::RecordFeatureUse("UseObjectBackground_Video", kUsageSection); break;
    }
}

INT_PTR OpenBackgroundDialog(ProjektInfo* pi) {
    PlayListEntry* current = GetCurrentObject(pi);
    if (pi == nullptr || current == nullptr) return 0;
    // A reference to the static pointer, so clearing it below also holds for the next opening.
    ProjektInfo*& pending = PendingSnapshot();
    // A snapshot left from an earlier opening is used again, so that Cancel goes back to the state
    // before the first of them.
    if (pending == nullptr) {
        // A project without a current snapshot gets one first, so that there is a state to take.
        if (GetCurrentUndoSnapshot(pi) == nullptr) CreateUndoSnapshot(pi);
        pending = TakeCurrentUndoSnapshot(pi);
    }
    CBackgroundObjectDlg dialog;
    dialog.Init(pi, current, kMaterialVisual, kObjectDialogMultiSelection);
    const INT_PTR result = dialog.DoModal();
    // Any other result means the dialog closed without a decision. The snapshot then stays pending
    // for the next opening.
    if (result == IDOK || result == IDCANCEL) {
        if (pending != nullptr) {
            if (result == IDOK)
                SelectUndoSnapshotKeep(pi, pending);
            else
                SelectUndoSnapshotRestore(pi, pending);
        }
        // Cleared after either outcome, so that the next opening takes a new one.
        pending = nullptr;
    }
    return result;
}

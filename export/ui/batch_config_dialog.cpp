/*
 * Runs the modal dialog that edits a batch exporter's queue: entries are added from files,
 * removed, duplicated or given another type, and the queue is read from or written to a
 * configuration file. The queue itself stays in the exporter, which the dialog holds by reference,
 * so changes apply at once and nothing here takes them back if the dialog ends without OK. List
 * rows carry an entry's identifier as item data, and handlers go from selected rows to identifiers
 * to entries. Handlers that change the queue or the selection finish with FollowSelection, which
 * refreshes the type box and description and then the button states.
 */
#include "export/ui/batch_config_dialog.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "core/text/string_table.h"
#include "export/batch_export.h"
#include "export_ui_resource_ids.h"
#include "model/projects/project_save_services.h"

namespace ids = export_ui_ids;
using batch_export::CBatchExporter;
using batch_export::SBatchConfig;

namespace {

// These are string table ids, so each number has to match its entry in the resources.
constexpr long kStringRemoveQuestion = 8399;
constexpr long kStringNoConvertibleObjects = 8414;
constexpr long kStringSeveralTypes = 8415;
constexpr long kStringNoTaskSelected = 8416;
constexpr long kStringNotSupported = 8417;
constexpr long kStringAddFilesTitle = 8467;
constexpr long kStringAddFilesFilter = 8463;
constexpr long kStringImportTitle = 8466;
constexpr long kStringExportTitle = 8469;
constexpr long kStringConfigFilter = 8470;
constexpr long kStringSavedIncompletely = 8471;
constexpr long kStringFileNotFound = 235;
constexpr long kStringFileExists = 1642;
constexpr long kStringOverwrite = 1643;
constexpr long kStringOverwriteCancel = 1583;

// Replaces the first %s by plain text substitution, so a percent sign within the path is never
// read as a format. A string without %s comes back unchanged, without the path.
std::string FormatPath(long id, const std::string& path) {
    std::string text = LoadStringLogged(id);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

}  // namespace

// Windows sends LBN_SELCHANGE and CBN_SELCHANGE for the user's choices, not for LB_SETSEL or
// CB_SETCURSEL sent by code. That is why the handlers call FollowSelection themselves, and why
// FollowSelection can set the type box without setting off OnTypeChanged.
BEGIN_MESSAGE_MAP(CBatchExportConfigDialog, CQZTuvo_BeautyDialog)
    ON_BN_CLICKED(ids::IDC_BATCH_ADD_FILES, OnAddFiles)
    ON_BN_CLICKED(ids::IDC_BATCH_REMOVE, OnRemoveSelected)
    ON_BN_CLICKED(ids::IDC_BATCH_DUPLICATE, OnDuplicateSelected)
    ON_BN_CLICKED(ids::IDC_BATCH_ADVANCED, OnAdvancedSettings)
    ON_BN_CLICKED(ids::IDC_BATCH_IMPORT_CONFIG, OnImportConfiguration)
    ON_BN_CLICKED(ids::IDC_BATCH_EXPORT_CONFIG, OnExportConfiguration)
    ON_BN_CLICKED(ids::IDC_BATCH_SHUT_DOWN, OnShutDown)
    ON_BN_CLICKED(ids::IDC_BATCH_HELP, OnHelp)
    ON_CONTROL(LBN_SELCHANGE, ids::IDC_BATCH_TASKS, FollowSelection)
    ON_CONTROL(CBN_SELCHANGE, ids::IDC_BATCH_TYPE, OnTypeChanged)
END_MESSAGE_MAP()

CBatchExportConfigDialog::CBatchExportConfigDialog(CWnd* parent, CBatchExporter& batch)
    : CQZTuvo_BeautyDialog(kTemplate, parent, 0), batch_(batch) {}

BOOL CBatchExportConfigDialog::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    const HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_TYPE);
    for (const batch_export::BatchExportType& type : batch_export::BatchExportTypes()) {
        // The returned index is where the row really landed, which in a sorted box need not be the
        // end, so the type id is attached to that row.
        const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.name.c_str()));
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(type.id));
    }
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_BATCH_SHUT_DOWN), BM_SETCHECK,
                  batch_.shutDownMode == 3 ? BST_CHECKED : BST_UNCHECKED, 0);
    // All entries start selected, so a type chosen right away applies to the whole queue. The list
    // must be filled before FollowSelection reads its selection.
    FillList(true);
    FollowSelection();
    // The first time with nothing queued the user is asked for files at once.
    if (!shownOnce_ && batch_.Entries().empty())
        PostMessage(WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_ADD_FILES, BN_CLICKED), 0);
    // Set even if entries were already queued, so a later empty list doesn't bring up the file
    // question. The click above is posted rather than sent, so it is handled after this method has
    // returned.
    shownOnce_ = true;
    return TRUE;
}

// Stores the identifier with the row rather than relying on the row's position, so the link to the
// entry holds wherever the list box places the line. An unknown identifier adds no row.
void CBatchExportConfigDialog::AddLine(int32_t id, bool select) {
    const SBatchConfig* entry = batch_.FindEntry(id);
    if (entry == nullptr) return;
    const HWND list = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_TASKS);
    const std::string line = batch_.EntryText(*entry, false, false);
    const LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
    if (select) ::SendMessage(list, LB_SETSEL, TRUE, at);
}

// Emptying the list also loses the selection. A caller that wants to keep it must collect
// SelectedIds first, as OnTypeChanged does.
void CBatchExportConfigDialog::FillList(bool selectAll) {
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_BATCH_TASKS), LB_RESETCONTENT, 0, 0);
    for (const SBatchConfig& entry : batch_.Entries()) AddLine(entry.identifier, selectAll);
}

// Returns a copy of the identifiers in row order, which stays usable while the caller adds rows or
// refills the list. LB_GETSEL reports an error as -1, hence the test for greater than zero.
std::vector<int32_t> CBatchExportConfigDialog::SelectedIds() const {
    const HWND list = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_TASKS);
    std::vector<int32_t> selected;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            selected.push_back(static_cast<int32_t>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return selected;
}

// Collects the selected entries' types and descriptions in sets, so equal values collapse into
// one. Three entries of types 2, 2 and 5 leave two types and bring up the note for several types;
// types 2, 2 and 2 select the row of type 2.
void CBatchExportConfigDialog::FollowSelection() {
    const HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_TYPE);
    std::set<int32_t> types;
    std::set<std::string> descriptions;
    for (int32_t id : SelectedIds())
        if (const SBatchConfig* entry = batch_.FindEntry(id)) {
            types.insert(entry->typeId);
            descriptions.insert(entry->encoderDescription);
        }
    // A list without an edit shows a text only as a row: the note of no
    // or several types is a row of its own (item data -1) while it applies.
    for (int i = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i)
        if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == -1)
            ::SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (types.size() == 1) {
        // Counted afresh because note rows may just have been deleted. If no row has this type,
        // the box stays without a selection, as cleared above.
        const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == *types.begin())
                ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    } else {
        const std::string text = LoadStringLogged(types.empty() ? kStringNoTaskSelected : kStringSeveralTypes);
        const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(-1));
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    // Judged separately from the type: entries of one type with different descriptions leave this
    // text empty.
    SetDlgItemText(ids::IDC_BATCH_DESCRIPTION, descriptions.size() == 1 ? descriptions.begin()->c_str() : "");
    UpdateStates();
}

void CBatchExportConfigDialog::UpdateStates() {
    const bool any = !batch_.Entries().empty();
    const bool selected = !SelectedIds().empty();
    auto enable = [this](int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); };
    // The test for an empty queue comes first, since front() needs an entry. Only the first
    // entry's kind decides: an object entry there blocks adding files.
    enable(ids::IDC_BATCH_ADD_FILES, !any || batch_.Entries().front().kind != batch_export::kEntryObject);
    for (int id : {ids::IDC_BATCH_ADVANCED, ids::IDC_BATCH_TYPE, ids::IDC_BATCH_REMOVE, ids::IDC_BATCH_DUPLICATE})
        enable(id, any && selected);
    enable(ids::IDC_BATCH_EXPORT_CONFIG, any);
    enable(IDOK, any);
    enable(ids::IDC_BATCH_IMPORT_CONFIG, true);
}

// Clears the old selection once files have been chosen, so that just the new rows end up selected
// and a type picked next applies to them alone.
void CBatchExportConfigDialog::OnAddFiles() {
    std::vector<std::string> paths;
    if (ProjektSaveServices().ShowMultiFileDialogById(paths, kStringAddFilesTitle, "", kStringAddFilesFilter) != 1)
        return;
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_BATCH_TASKS), LB_SETSEL, FALSE, -1);
    for (const std::string& path : paths) {
        // Starts at -1 to tell two successes apart: a call that succeeds but leaves it negative
        // queued nothing to convert, while a real identifier gets a row. A file that fails is
        // reported and the loop goes on with the next one.
        int32_t id = -1;
        const HRESULT hr = batch_.AddEntry(batch_export::kEntryFile, path, nullptr, nullptr, -1, nullptr, -1, &id);
        if (FAILED(hr)) ShowMessageText(FormatPath(kStringNotSupported, path).c_str(), MB_OK);
        else if (id < 0) ShowMessageText(LoadStringLogged(kStringNoConvertibleObjects).c_str(), MB_OK);
        else AddLine(id, true);
    }
    FollowSelection();
}

void CBatchExportConfigDialog::OnRemoveSelected() {
    const std::vector<int32_t> selected = SelectedIds();
    if (selected.empty()) return;
    if (ShowMessageText(LoadStringLogged(kStringRemoveQuestion).c_str(), MB_YESNO) != IDYES) return;
    // Works from the identifiers copied before the question, last row first. Renumbering waits
    // until all removals are done, because it could otherwise make the remaining identifiers
    // stale; the rows are then rebuilt from the entries as they stand.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) batch_.RemoveEntry(*it);
    batch_.RenumberEntries();
    FillList(false);
    FollowSelection();
}

void CBatchExportConfigDialog::OnDuplicateSelected() {
    // The selection is read once, before the loop, so the copies selected along the way aren't
    // duplicated in turn. The originals stay selected beside their copies.
    for (int32_t id : SelectedIds()) {
        int32_t copy = -1;
        if (batch_.DuplicateEntry(id, &copy) == S_OK) AddLine(copy, true);
    }
    FollowSelection();
}

void CBatchExportConfigDialog::OnTypeChanged() {
    const HWND combo = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_TYPE);
    const LRESULT at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when no row is selected.
    if (at < 0) return;
    const auto type = static_cast<int32_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    if (type == -1) return;  // the note row
    for (int32_t id : SelectedIds())
        if (SBatchConfig* entry = batch_.FindEntry(id); entry != nullptr && entry->typeId != type)
            batch_.SetEntryType(*entry, type);
    // Must be read before FillList clears the rows. The refill is needed because a row's text is
    // fixed when it is added; the selection is then restored by identifier, not by row number.
    const std::vector<int32_t> selected = SelectedIds();
    FillList(false);
    const HWND list = ::GetDlgItem(m_hWnd, ids::IDC_BATCH_TASKS);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto id = static_cast<int32_t>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (std::find(selected.begin(), selected.end(), id) != selected.end()) ::SendMessage(list, LB_SETSEL, TRUE, i);
    }
    FollowSelection();
}

void CBatchExportConfigDialog::OnAdvancedSettings() {
    // The exporters' own settings dialogs are not part of this build.
    ShowMessageText("The settings of this export type are not available in this build.", MB_OK);
}

// Asks until an existing regular file is chosen or the user gives up. The path is kept between
// rounds, so the dialog is handed the previous choice again.
void CBatchExportConfigDialog::OnImportConfiguration() {
    std::string path;
    for (;;) {
        if (ProjektSaveServices().ShowFileDialogById(path, kStringImportTitle, "", "", kStringConfigFilter, 0) != 1)
            return;
        if (std::filesystem::is_regular_file(path)) break;
        // "File not found": Retry shows the dialog again.
        const std::string text = LoadStringLogged(kStringFileNotFound) + "\n" + path;
        if (ShowMessageText(text.c_str(), MB_RETRYCANCEL) != IDRETRY) return;
    }
    // Marks where the loaded entries begin, which relies on loading to append them. With 4 entries
    // before and 3 loaded, indexes 4 to 6 get new selected rows while the existing rows stay.
    const size_t before = batch_.Entries().size();
    batch_.LoadBatchFile(path);
    ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_BATCH_TASKS), LB_SETSEL, FALSE, -1);
    size_t index = 0;
    for (const SBatchConfig& entry : batch_.Entries())
        if (index++ >= before) AddLine(entry.identifier, true);
    FollowSelection();
}

void CBatchExportConfigDialog::OnExportConfiguration() {
    std::string path;
    for (;;) {
        if (ProjektSaveServices().ShowFileDialogById(path, kStringExportTitle, "", "", kStringConfigFilter,
                                                     kFileDialogSave) != 1)
            return;
        // Replaces a different extension instead of adding to it: "list.txt" and "list" both
        // become "list.bcf". This comes before the existence check, so the overwrite question
        // concerns the name that will really be written.
        if (std::filesystem::path(path).extension() != ".bcf")
            path = std::filesystem::path(path).replace_extension(".bcf").string();
        if (!std::filesystem::exists(path)) break;
        // The old file stays until the new one is written whole (the save
        // writes beside it and renames): "Overwrite" only agrees to that.
        const std::string question = FormatText(LoadStringLogged(kStringFileExists).c_str(), path.c_str());
        // Any answer but the first button leads back to the file dialog, so another name can be
        // chosen.
        if (AskTwoButtonsSecondDefault(question.c_str(), kStringOverwrite, kStringOverwriteCancel, 0) == 1) break;
    }
    const HRESULT hr = batch_.SaveBatchFile(path);
    // The incomplete save is compared by its exact code before the general failure test, so it
    // gets its own message.
    if (hr == batch_export::kBatchSavedIncompletely)
        ShowMessageText(LoadStringLogged(kStringSavedIncompletely).c_str(), MB_OK);
    else if (FAILED(hr))
        ShowMessageText(FormatPath(8509, path).c_str(), MB_OK);
}

// Writes only modes 3 and 0. OnInitDialog shows any mode but 3 as unchecked, and such a mode stays
// in the exporter until the box is clicked.
void CBatchExportConfigDialog::OnShutDown() {
    const bool on = ::SendMessage(::GetDlgItem(m_hWnd, ids::IDC_BATCH_SHUT_DOWN), BM_GETCHECK, 0, 0) == BST_CHECKED;
    batch_.shutDownMode = on ? 3 : 0;
}

void CBatchExportConfigDialog::OnHelp() { ShowMessageText("The help is not available in this build.", MB_OK); }

void CBatchExportConfigDialog::OnOK() {
    // UpdateStates also disables the button for an empty queue; this check keeps the dialog open
    // if OnOK is reached another way.
    if (batch_.Entries().empty()) return;
    EndDialog(IDOK);
}

// Any result but IDOK becomes E_FAIL, so the caller can't tell a cancelled dialog from one that
// failed to open.
HRESULT ShowBatchConfigDialog(CBatchExporter& batch, CWnd* parent) {
    CBatchExportConfigDialog dialog(parent, batch);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

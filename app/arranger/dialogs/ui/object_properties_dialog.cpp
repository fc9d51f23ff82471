/*
 * Shows an object's properties on tabbed pages inside one dialog and writes back what was changed.
 * ObjectPagesOf picks the pages; each fills itself when its window is created, checks its input in
 * Accepts and writes it in Commit, leaving marks in its change flags. CObjectEd::OnOK asks the
 * pages of all tabs before it commits one, then gathers the flags that ApplyToObject needs for
 * other selected objects. ShowObjectProperties compares aspect and interlace from before and after
 * the dialog, adapts the movie if the user agrees, and takes the undo snapshot last.
 */
#include "app/arranger/dialogs/ui/object_properties_dialog.h"

#include <cmath>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_properties.h"
#include "app/arranger/dialogs/ui/object_dialog_layout.h"
#include "app/arranger/object_command_services.h"
#include "app/preview/project_video_format.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/geometry/source_sizes.h"
#include "engine/video/output/output_draw.h"
#include "gui/controls/colour_dialog_ui.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"
#include "platform/ui/beep.h"

namespace ids = object_dialog_ids;

namespace {

// Where the pages sit in the tab control, below its tab row.
constexpr int kPageLeft = 2;
constexpr int kPageTop = 25;
// A COLORREF keeps blue in the high byte, so this is red 0x43, green 0x4B, blue 0x55. The tab
// captions and the upper and left edges of the page frame share it.
constexpr COLORREF kTabTextColour = 0x554B43;
constexpr COLORREF kPageFrameLight = 0xFFFFFF;
// The colour operations of the selected objects.
constexpr int kOpObjectColour = 14;
constexpr int kOpSecondColour = 18;
constexpr size_t kControlTextBytes = 2048;

// A missing control reads as empty text, and a text longer than the buffer is cut to 2047 bytes.
std::string ControlText(HWND dialog, int id) {
    char text[kControlTextBytes] = {};
    if (HWND control = ::GetDlgItem(dialog, id)) ::GetWindowText(control, text, sizeof text);
    return text;
}

// A missing control is skipped here and in EnableItem, so callers can pass ids without checking
// the template first.
void ShowItem(HWND dialog, int id, bool shown) {
    if (HWND control = ::GetDlgItem(dialog, id)) ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void EnableItem(HWND dialog, int id, bool enabled) {
    if (HWND control = ::GetDlgItem(dialog, id)) ::EnableWindow(control, enabled ? TRUE : FALSE);
}

}  // namespace

// ---- the pages ----

CObjectEdPage::CObjectEdPage(UINT templateId, ProjektInfo* pi, PlayListEntry* ple)
    : CQZTuvo_BeautyDialog(templateId, nullptr, 0), pi_(pi), ple_(ple) {}

// A page with an owner does not close itself: it posts IDOK with its own window as the sender, and
// the owner checks and commits the pages together. Posting lets this handler return before the
// owner begins to close. Without an owner the page is a dialog of its own, and it stays open if a
// check or the commit fails.
void CObjectEdPage::OnOK() {
    if (owner_ != nullptr) {
        ::PostMessage(owner_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
        return;
    }
    if (UpdateData(TRUE) && Accepts() && Commit()) CQZTuvo_BeautyDialog::OnOK();
}

void CObjectEdPage::OnCancel() {
    if (owner_ != nullptr) {
        ::PostMessage(owner_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
        return;
    }
    CQZTuvo_BeautyDialog::OnCancel();
}

// The skin is loaded first, so the positions read from the same file have the last word on where
// the named controls sit.
void CObjectEdPage::Place(const char* fileName, const std::map<std::string, int>& names) {
    LoadDialogLayout(fileName, false, "Bitmaps\\qzgui.4.0\\", true);
    PlaceLayoutControls(m_hWnd, fileName, names);
}

CObjectEdPage1::CObjectEdPage1(ProjektInfo* pi, PlayListEntry* ple) : CObjectEdPage(ids::kInformationTemplate, pi, ple) {}

BOOL CObjectEdPage1::OnInitDialog() {
    const BOOL result = CObjectEdPage::OnInitDialog();
    // The variant texts as the template holds them, before anything is shown.
    PageTexts templates;
    for (int id : {ids::kResolution, ids::kRate, ids::kFilePlayTime, ids::kObjectPlayTime, ids::kDate, ids::kFileSize,
                   ids::kRateLabel})
        templates[id] = ControlText(m_hWnd, id);
    // Needs the live controls' texts, so it cannot be built in the constructor. The map is moved
    // away here and must not be read afterwards. Accepts and Commit take a null information_ as
    // nothing to check or save.
    information_ = std::make_unique<ObjectInformation>(pi_, ple_, std::move(templates));
    const InformationLayout layout = InformationLayoutOf(ple_);
    // Without a format the foreground colour button stays visible but disabled, while the
    // resolution and rate fields disappear with their labels.
    if (!layout.formatShown) {
        EnableItem(m_hWnd, ids::kForegroundColour, false);
        for (int id : {ids::kResolutionLabel, ids::kResolution, ids::kRateLabel, ids::kRate}) ShowItem(m_hWnd, id, false);
    }
    ShowItem(m_hWnd, ids::kHiddenFirst, false);
    ShowItem(m_hWnd, ids::kHiddenSecond, false);
    ::SendMessage(::GetDlgItem(m_hWnd, ids::kComment), EM_LIMITTEXT, 512, 0);
    // EM_LIMITTEXT bounds what the user types; it does not shorten a text that ShowTexts sets
    // later.
    for (int id : {ids::kScene, ids::kTake}) ::SendMessage(::GetDlgItem(m_hWnd, id), EM_LIMITTEXT, 256, 0);
    for (int id : {ids::kTake, ids::kScene, ids::kSceneLabel, ids::kTakeLabel}) ShowItem(m_hWnd, id, layout.sceneTakeShown);
    for (int id : {ids::kAspectLabel, ids::kAspect}) ShowItem(m_hWnd, id, layout.aspectShown);
    for (int id : {ids::kSampleRateLabel, ids::kSampleRate, ids::kSampleRateUnit}) ShowItem(m_hWnd, id, layout.sampleRateShown);
    // The list is filled before ShowTexts runs, because that looks up the object's own ratio in
    // it.
    if (HWND combo = ::GetDlgItem(m_hWnd, ids::kAspect))
        for (const char* item : {"4:3", "16:9", "5:4", "2.21"}) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessage(::GetDlgItem(m_hWnd, ids::kSampleRate), EM_LIMITTEXT, 5, 0);
    Place(kLayoutFile, {{"IDC_OBJINFO_NAME", ids::kName},
                        {"IDC_OBJINFO_FOREGROUND", ids::kForegroundColour},
                        {"IDC_OBJINFO_BACKGROUND", ids::kBackgroundColour},
                        {"IDC_OBJINFO_PLAYTIME", ids::kObjectPlayTime},
                        {"IDC_OBJINFO_SAMPLERATE", ids::kSampleRate},
                        {"IDC_OBJINFO_FILE", ids::kFileName},
                        {"IDC_OBJINFO_SIZE", ids::kFileSize},
                        {"IDC_OBJINFO_DATE", ids::kDate},
                        {"IDC_OBJINFO_FILETIME", ids::kFilePlayTime},
                        {"IDC_OBJINFO_MODULE", ids::kImportModule},
                        {"IDC_OBJINFO_FORMAT", ids::kResolution},
                        {"IDC_OBJINFO_RATE_LABEL", ids::kRateLabel},
                        {"IDC_OBJINFO_RATE", ids::kRate},
                        {"IDC_OBJINFO_ASPECT", ids::kAspect},
                        {"IDC_OBJINFO_SOFTWARE", ids::kSoftware},
                        {"IDC_OBJINFO_COPYRIGHT", ids::kCopyright},
                        {"IDC_OBJINFO_SCENE", ids::kScene},
                        {"IDC_OBJINFO_TAKE", ids::kTake},
                        {"IDC_OBJINFO_COMMENT", ids::kComment}});
    ShowTexts();
    return result;
}

void CObjectEdPage1::ShowTexts() {
    for (const auto& [id, text] : information_->Show()) {
        // The aspect is a choice in a combo box, not a window text, so it is handled after the
        // loop.
        if (id == ids::kAspect) continue;
        SetDlgItemText(id, text.c_str());
    }
    HWND combo = ::GetDlgItem(m_hWnd, ids::kAspect);
    const std::string aspect = information_->Values().aspect;
    if (combo != nullptr && !aspect.empty()) {
        // The search covers the whole list. A ratio such as "1.85" is not among the four standard
        // entries, so it is added and the index returned by the add is selected; a later call
        // finds it instead of adding it twice. An empty aspect leaves the selection as it is.
        LRESULT index = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(aspect.c_str()));
        if (index == CB_ERR) index = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(aspect.c_str()));
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// Collects the page's input without touching the object. Accepts and Commit both read through this
// method, so what is checked and what is saved follow the same rules.
InformationValues CObjectEdPage1::TypedValues() const {
    InformationValues values;
    values.name = ControlText(m_hWnd, ids::kName);
    values.comment = ControlText(m_hWnd, ids::kComment);
    values.scene = ControlText(m_hWnd, ids::kScene);
    values.take = ControlText(m_hWnd, ids::kTake);
    values.sampleRate = ControlText(m_hWnd, ids::kSampleRate);
    if (HWND combo = ::GetDlgItem(m_hWnd, ids::kAspect); combo != nullptr && ::IsWindowVisible(combo)) {
        const LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
        char text[64] = {};
        if (index != CB_ERR) ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        values.aspect = text;
    }
    if (!::IsWindowVisible(::GetDlgItem(m_hWnd, ids::kSampleRate))) values.sampleRate = information_->Values().sampleRate;
    return values;
}

bool CObjectEdPage1::Accepts() {
    if (information_ == nullptr || information_->Accepts(TypedValues())) return true;
    // Only the sample rate can be refused.
    ::MessageBeep(AFX_MB_ICONEXCLAMATION);
    // Selecting the whole text lets the next keystroke replace the refused value.
    if (HWND edit = ::GetDlgItem(m_hWnd, ids::kSampleRate)) {
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
    }
    return false;
}

// A successful save adds kChangedOther to the flags that ObjectInformation reports. That way the
// dialog counts as changed even when only a name or comment is new. A save that had nothing to
// write is no failure, so the result is still true.
bool CObjectEdPage1::Commit() {
    if (information_ == nullptr) return true;
    // The dialog's OK takes the one undo step.
    if (information_->Save(TypedValues(), false)) changeFlags_ |= information_->ChangeFlags() | kChangedOther;
    return true;
}

BOOL CObjectEdPage1::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == ids::kForegroundColour || id == ids::kBackgroundColour)) {
        const int64_t colour = GetColourDialogUi().ChooseColour(nullptr, 0, CC_FULLOPEN);
        // A negative result applies nothing. The foreground button sends operation 18 and the
        // background button operation 14, and the selected objects take the colour at once, not at
        // OK.
        if (colour >= 0)
            ObjectCommandServices().ApplyToSelectedObjects(
                pi_, id == ids::kForegroundColour ? kOpSecondColour : kOpObjectColour, static_cast<uint32_t>(colour));
        return TRUE;
    }
    return CObjectEdPage::OnCommand(wParam, lParam);
}

CObjectEdPage2::CObjectEdPage2(ProjektInfo* pi, PlayListEntry* ple)
    : CObjectEdPage(ids::kTempoTemplate, pi, ple), tempo_(pi, ple) {}

BOOL CObjectEdPage2::OnInitDialog() {
    // ShowTexts takes its strings and button states from tempo_, so the values are brought up to
    // date before the page is filled.
    tempo_.Update();
    const BOOL result = CObjectEdPage::OnInitDialog();
    for (int id : {ids::kSwapPicture, ids::kSwapSelection, ids::kSwapCaption}) ShowItem(m_hWnd, id, false);
    Place(kLayoutFile, {{"IDC_OBJTEMPO_HALF", ids::kHalfTempo},
                        {"IDC_OBJTEMPO_DOUBLE", ids::kDoubleTempo},
                        {"IDC_OBJTEMPO_RESET", ids::kResetTempo},
                        {"IDC_OBJTEMPO_ORIGINAL", ids::kOriginalTempo},
                        {"IDC_OBJTEMPO_SOURCE", ids::kTempoSource}});
    ShowTexts();
    return result;
}

// Refills the whole page from tempo_ instead of single fields, so a button handler need not know
// which of the load, arrangement, user and total values its change touches.
void CObjectEdPage2::ShowTexts() {
    for (int id : {ids::kOriginalTempo, ids::kOriginalKey, ids::kTempoSource, ids::kLoadPercent, ids::kLoadTempo,
                   ids::kLoadHalftones, ids::kLoadNote, ids::kTotalPercent, ids::kTotalTempo, ids::kLoadPercentCopy,
                   ids::kLoadTempoCopy, ids::kArrangementPercent, ids::kArrangementTempo, ids::kUserPercent,
                   ids::kUserTempo, ids::kTotalHalftones, ids::kTotalNote, ids::kLoadHalftonesCopy, ids::kLoadNoteCopy,
                   ids::kUserHalftones, ids::kUserNote})
        SetDlgItemText(id, tempo_.Text(id).c_str());
    EnableItem(m_hWnd, ids::kHalfTempo, tempo_.HalfEnabled());
    EnableItem(m_hWnd, ids::kDoubleTempo, tempo_.DoubleEnabled());
    EnableItem(m_hWnd, ids::kResetTempo, tempo_.ResetEnabled());
}

BOOL CObjectEdPage2::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        // Starts as true and is cleared by the default case, so clicks on other controls, OK and
        // Cancel among them, still reach the base class.
        bool handled = true;
        switch (LOWORD(wParam)) {
            case ids::kHalfTempo: tempo_.HalfTempo(); break;
            case ids::kDoubleTempo: tempo_.DoubleTempo(); break;
            case ids::kResetTempo: tempo_.ResetTempoAndKey(); break;
            default: handled = false; break;
        }
        if (handled) {
            ShowTexts();
            return TRUE;
        }
    }
    return CObjectEdPage::OnCommand(wParam, lParam);
}

// The page has no typed input to collect: its buttons hand their work to tempo_ when clicked. What
// is left for OK is to mark the object and have the invalidated tracks redrawn.
bool CObjectEdPage2::Commit() {
    if (ple_ != nullptr) ple_->ple_Flags |= kObjectChangedFlag;
    ObjectDialogArranger().DrawInvalidatedTracks(pi_);
    return true;
}

CObjectEdPage3::CObjectEdPage3(ProjektInfo* pi, PlayListEntry* ple) : CObjectEdPage(ids::kInterlaceTemplate, pi, ple) {}

BOOL CObjectEdPage3::OnInitDialog() {
    const BOOL result = CObjectEdPage::OnInitDialog();
    for (int id : {ids::kHiddenInterlace1, ids::kHiddenInterlace2, ids::kHiddenInterlace3}) ShowItem(m_hWnd, id, false);
    // Commit makes the same test. Where the choices do not apply, no button is checked here and
    // nothing is written back there.
    const bool applies = InterlaceChoicesApply(ple_);
    for (int id : {ids::kTopFieldFirst, ids::kBottomFieldFirst, ids::kHiddenInterlace1, ids::kHiddenInterlace2,
                   ids::kHiddenInterlace3, ids::kAutomaticInterlaceProcessing})
        EnableItem(m_hWnd, id, applies);
    if (applies) {
        // Splits the object's word into one field order and one processing choice.
        // CheckRadioButton clears the ids from kFullFrame up to kBottomFieldFirst, so
        // kTopFieldFirst must keep a number between them.
        const InterlaceChoice choice = InterlaceChoiceOf(GetObjectInterlaceMode(ple_));
        ::CheckRadioButton(m_hWnd, ids::kFullFrame, ids::kBottomFieldFirst, choice.fieldOrder);
        ::CheckDlgButton(m_hWnd, ids::kNoInterlaceProcessing, choice.processing == ids::kNoInterlaceProcessing ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(m_hWnd, ids::kAutomaticInterlaceProcessing,
                         choice.processing == ids::kAutomaticInterlaceProcessing ? BST_CHECKED : BST_UNCHECKED);
    }
    Place(kLayoutFile, {{"IDC_OBJVIDEO_FULL_FRAME", ids::kFullFrame},
                        {"IDC_OBJVIDEO_TOP_FIRST", ids::kTopFieldFirst},
                        {"IDC_OBJVIDEO_BOTTOM_FIRST", ids::kBottomFieldFirst},
                        {"IDC_OBJVIDEO_NO_PROCESSING", ids::kNoInterlaceProcessing},
                        {"IDC_OBJVIDEO_AUTO_PROCESSING", ids::kAutomaticInterlaceProcessing},
                        {"IDC_OBJVIDEO_HIDDEN1", ids::kHiddenInterlace1},
                        {"IDC_OBJVIDEO_HIDDEN2", ids::kHiddenInterlace2},
                        {"IDC_OBJVIDEO_HIDDEN3", ids::kHiddenInterlace3}});
    return result;
}

bool CObjectEdPage3::Commit() {
    // The choices stand for the object's word only where they apply.
    if (ple_ == nullptr || !InterlaceChoicesApply(ple_)) return true;
    InterlaceChoice choice;
    // If none of the three is checked, the field order keeps the default of InterlaceChoice.
    for (int id : {ids::kFullFrame, ids::kTopFieldFirst, ids::kBottomFieldFirst})
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) choice.fieldOrder = id;
    // Only the automatic box is read; unchecked, it means no processing, whatever the other box
    // shows.
    choice.processing = ::IsDlgButtonChecked(m_hWnd, ids::kAutomaticInterlaceProcessing) == BST_CHECKED
                            ? ids::kAutomaticInterlaceProcessing
                            : ids::kNoInterlaceProcessing;
    const uint32_t word = InterlaceWordOf(choice);
    // Only the low byte decides. 0x102 against 0x002 differs by 0x100, which the mask removes, so
    // nothing is written; 0x01 against 0x02 leaves 0x03 and the word is set.
    if (((word ^ GetObjectInterlaceMode(ple_)) & 0xFF) == 0) return true;
    SetObjectInterlaceWord(ple_, word);
    ple_->ple_Flags |= kObjectChangedFlag;
    // This mark is what lets CObjectEd::ApplyToObject hand the interlace choice on to other
    // selected objects.
    changeFlags_ |= kChangedInterlace;
    ObjectDialogArranger().DrawInvalidatedTracks(pi_);
    RefreshVideoPreview(pi_);
    return true;
}

// ---- the dialog ----

CObjectEd::CObjectEd(ProjektInfo* pi, PlayListEntry* ple, CWnd* parent)
    : CBasePrevNextDialog(ids::kPropertiesTemplate, parent, 0), object_(ple) {
    // All three page objects exist from here on, but OnInitDialog gives a window only to those the
    // object needs. A null m_hWnd therefore marks a page that is not in use, and OnOK relies on
    // that.
    page1_ = std::make_unique<CObjectEdPage1>(pi, ple);
    page2_ = std::make_unique<CObjectEdPage2>(pi, ple);
    page3_ = std::make_unique<CObjectEdPage3>(pi, ple);
}

// SetUpTabs registers this dialog as a listener of tabs_, so the link is cut before the members
// are destroyed.
CObjectEd::~CObjectEd() { tabs_.RemoveListenerIfSet(this); }

bool CObjectEd::IsMultiSelectionCandidate(PlayListEntry* ple) {
    return IsObjectApplyCandidate(Project(), object_, ple, KindMask());
}

// Works from the flags that OnOK gathers while committing, so before that there is nothing to
// carry over. The mask limits the transfer to aspect and interlace; a changed name or comment
// stays with the object it was typed for.
void CObjectEd::ApplyToObject(PlayListEntry* ple) {
    if (IsMultiSelectionCandidate(ple)) ApplyObjectChanges(object_, ple, changeFlags_ & (kChangedAspect | kChangedInterlace));
}

bool CObjectEd::MakePage(CObjectEdPage& page, UINT templateId) {
    // The page becomes a child of the tab control and starts hidden; SelectTab is what shows it.
    if (!page.Create(templateId, &tabs_)) return false;
    RECT area{};
    ::GetClientRect(tabs_.m_hWnd, &area);
    // Leaves 2 pixels free at the right and bottom. In a client area of 400 by 300 the page gets
    // 400 - 2 - 2 = 396 by 300 - 25 - 2 = 273.
    page.SetWindowPos(nullptr, kPageLeft, kPageTop, area.right - kPageLeft - 2, area.bottom - kPageTop - 2,
                      SWP_NOZORDER | SWP_HIDEWINDOW);
    // From now on OK and Cancel on the page are passed to this dialog instead of closing the page
    // alone.
    page.SetOwnerDialog(m_hWnd);
    return true;
}

BOOL CObjectEd::OnInitDialog() {
    pageFlags_ = 0;
    // No tab has index -1, so the first SelectTab finds no old page to hide.
    currentTab_ = -1;
    const BOOL result = CBasePrevNextDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    PlaceLayoutControls(m_hWnd, kLayoutFile, {{"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDC_OBJECT_TABS", ids::kTabControl}});
    if (!tabs_.SubclassWindow(::GetDlgItem(m_hWnd, ids::kTabControl))) return TRUE;
    const uint32_t wanted = ObjectPagesOf(object_);
    // The information page is tried for every object, without asking the wanted flags. A flag is
    // set only once the window exists, so a page that could not be created gets no tab.
    if (MakePage(*page1_, ids::kInformationTemplate)) pageFlags_ |= kPageInformation;
    if ((wanted & kPageTempo) && MakePage(*page2_, ids::kTempoTemplate)) pageFlags_ |= kPageTempo;
    // Tempo and interlace share the second tab, and tempo goes first: with both wanted, interlace
    // is made only if the tempo page could not be created.
    if ((wanted & kPageInterlace) && !(pageFlags_ & kPageTempo) && MakePage(*page3_, ids::kInterlaceTemplate))
        pageFlags_ |= kPageInterlace;
    SetUpTabs();
    return result;
}

void CObjectEd::SetUpTabs() {
    tabs_.SetOptions(QZTC_OPTION_BUTTONS | QZTC_OPTION_BUTTONTEXT | QZTC_OPTION_LAYOUT);
    std::map<std::string, RECT> places;
    for (const LayoutPlace& place : ReadLayoutPlaces(SkinLayoutPath(kLayoutFile))) places[place.name] = place.position;
    // Indexed by tab number, so ObjectTabTitles may return at most two titles.
    const char* buttonNames[] = {"IDC_OBJECT_TAB_FIRST", "IDC_OBJECT_TAB_SECOND"};
    const std::vector<std::string> titles = ObjectTabTitles(pageFlags_);
    tabCount_ = 0;
    for (const std::string& title : titles) {
        const int index = tabCount_;
        // Stopping here keeps tabCount_ equal to the tabs that really exist, numbered from 0
        // without gaps.
        if (tabs_.InsertTab(index, title.c_str()) < 0) break;
        QZUniButtonDesign design;
        design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT;
        auto place = places.find(buttonNames[index]);
        // Without a place in the layout, the first button spans 8 to 124 and the second 128 to
        // 244: each 116 wide and 22 high, with 4 pixels between them.
        design.position = place != places.end() ? place->second : RECT{8 + 120 * index, 8, 124 + 120 * index, 30};
        tabs_.CreateTabButton(index, static_cast<UINT>(ids::kTabButtonFirst + index), design);
        if (CQZ_UniButton* button = tabs_.GetTabButton(index)) button->SetTextColor(kTabTextColour, QZB_COLOR_TEXT, false);
        ++tabCount_;
    }
    tabs_.AddListenerForEvents(static_cast<CQZ_TabCtrlListener*>(this), CQZ_TabCtrlListener::kPaint);
    // Has to come last: SelectTab ignores an index that tabCount_ does not cover yet, and it
    // updates the buttons made in the loop.
    SelectTab(0);
}

// Maps a tab number to its page through pageFlags_. An index without a page, such as the initial
// -1, gives null, which callers must expect.
CObjectEdPage* CObjectEd::PageOfTab(int index) {
    if (index == 0 && (pageFlags_ & kPageInformation)) return page1_.get();
    if (index == 1 && (pageFlags_ & kPageTempo)) return page2_.get();
    if (index == 1 && (pageFlags_ & kPageInterlace)) return page3_.get();
    return nullptr;
}

void CObjectEd::SelectTab(int index) {
    if (index < 0 || index >= tabCount_) return;
    // The old page is looked up through currentTab_, so it must be hidden before that field takes
    // the new index.
    if (CObjectEdPage* shown = PageOfTab(currentTab_)) shown->ShowWindow(SW_HIDE);
    currentTab_ = index;
    // After a TCN_SELCHANGE the tab control already has this selection; after a call from
    // SetUpTabs or OnOK it may not.
    if (tabs_.GetCurSel() != index) tabs_.SetCurSel(index);
    tabs_.UpdateButtonChecks(index, true);
    if (CObjectEdPage* page = PageOfTab(index)) page->ShowWindow(SW_SHOW);
}

BOOL CObjectEd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Every notification from the tab control ends here with result 0, but only a selection change
    // has an effect. Those from other windows go to the base class.
    if (header != nullptr && header->hwndFrom == tabs_.m_hWnd) {
        if (header->code == TCN_SELCHANGE) SelectTab(tabs_.GetCurSel());
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CBasePrevNextDialog::OnNotify(wParam, lParam, result);
}

void CObjectEd::OnTabCtrlPaint(CQZ_Sender*, CDC* dc, const RECT* page) {
    if (dc == nullptr || page == nullptr) return;
    dc->FillSolidRect(page, GetBackgroundColor());
    const RECT& r = *page;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The frame is 2 pixels thick on each side, so below 4 pixels the opposite edges would
    // overlap.
    if (w < 4 || h < 4) return;
    // Dark edges at the top and left, light ones at the bottom and right. The light ones are drawn
    // later and so own the corners where they meet the dark ones. For a page of 100 by 50 at the
    // origin the bottom edge starts at y 48 and the right one at x 98.
    dc->FillSolidRect(r.left, r.top, w, 2, kTabTextColour);
    dc->FillSolidRect(r.left, r.top, 2, h, kTabTextColour);
    dc->FillSolidRect(r.left, r.bottom - 2, w, 2, kPageFrameLight);
    dc->FillSolidRect(r.right - 2, r.top, 2, h, kPageFrameLight);
}

void CObjectEd::OnOK() {
    if (!UpdateData(TRUE)) return;
    CObjectEdPage* const pages[] = {page1_.get(), page2_.get(), page3_.get()};
    // Every page is asked first, so that a refused value leaves every page
    // unwritten and Cancel still gives the objects back as they were.
    for (int tab = 0; tab < tabCount_; ++tab) {
        CObjectEdPage* page = PageOfTab(tab);
        if (page == nullptr || page->m_hWnd == nullptr) continue;
        if (!page->Accepts()) {
            // Brings the refusing page to the front, so the user sees the value that has to be
            // corrected; the dialog stays open.
            SelectTab(tab);
            return;
        }
    }
    // Goes through the page objects, not the tabs, and passes over those that never got a window.
    for (CObjectEdPage* page : pages) {
        if (page->m_hWnd == nullptr) continue;
        if (!page->Commit()) return;
        // Two results are kept apart. changeFlags_ holds only what other objects can take over,
        // while changed_ records a change of any sort. A new name sets changed_ and leaves
        // changeFlags_ empty.
        changeFlags_ |= page->ChangeFlags() & (kChangedAspect | kChangedInterlace);
        changed_ = changed_ || page->ChangeFlags() != 0;
    }
    CBasePrevNextDialog::OnOK();
    // What the pages and the other selected objects took becomes one undo
    // step once the questions after the dialog are answered (see below).
}

bool ShowObjectProperties(ProjektInfo* pi, PlayListEntry* ple) {
    // The object passed in wins; without one the movie's current object is used, and without a
    // movie there is none.
    PlayListEntry* o = pi == nullptr ? nullptr : ple != nullptr ? ple : GetCurrentObject(pi);
    if (o == nullptr) return false;
    // Remembered before the dialog opens, because the pages write into the object itself and the
    // old values could not be read afterwards.
    const double aspect = GetObjectAspectRatio(o);
    const uint32_t interlace = GetObjectInterlaceMode(o);
    const uint32_t kind = ObjectMediaKind(o);
    bool changed = false;
    {
        // The inner block destroys the dialog with its pages before the aspect question and the
        // undo snapshot below.
        CObjectEd dialog(pi, o, AfxGetMainWnd());
        // Several selected objects are offered only when the object is of a visual kind.
        dialog.Init(pi, o, kVisualObjectKinds, (kind & kVisualObjectKinds) != 0 ? kObjectDialogMultiSelection : 0);
        changed = dialog.DoModal() == IDOK && dialog.Changed();
    }
    // The project bin's own project is not part of this program: a movie asks.
    uint32_t mode = 7;
    // An object that is not video clears bit 1, so 7 becomes 5.
    if ((kind & SI_FLAG_VIDEO) == 0) mode &= ~2u;
    const double now = GetObjectAspectRatio(o);
    // The question comes last in the condition, so the user is asked only for an object that
    // belongs to a project and whose ratio moved by at least 0.01. From 1.333 to 1.778 asks; from
    // 1.777 to 1.778 does not.
    if (o->ple_Projekt != nullptr && std::fabs(now - aspect) >= 0.01 && ReallyAdjustMovieAspect(false)) {
        const FrameSize size = GetObjectSourceSize(o);
        AdjustProjectVideoFormat(pi, size.width, size.height, now, pi->pi_FrameRate, mode, 0);
    }
    // Handing the word to at least one other object of the same media counts as a change of its
    // own, so it must come before the snapshot.
    if (GetObjectInterlaceMode(o) != interlace && CarryInterlaceToSameMedia(pi, o) > 0) changed = true;
    // One undo step for the dialog's changes and the interlace word carried
    // to the file's other objects.
    if (changed) CreateUndoSnapshot(pi);
    // True says that the dialog was shown, after Cancel too; false means there was no object to
    // show.
    return true;
}

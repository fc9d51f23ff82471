/*
 * Builds three skinned drop-down panels for a draw-mode window and answers the events they send
 * back. InitModeDropDowns stores the window, then each Create method picks an opener button and
 * hands it to MakeDropDown, which enters this object as the panel's listener. Later callbacks
 * carry a sender, and SenderContainer finds which of the three containers it belongs to. A choice
 * goes to the main frame as WM_COMMAND first, and the window's buttons are updated afterwards. The
 * current cut command is one variable shared by all objects of the class.
 */
#include "app/views/mode_drop_downs.h"

#include <iterator>

#include "app/frame/main_frame_access.h"
#include "app/views/draw_mode_window_base.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/log/logger.h"
#include "gui/controls/uni_button.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/dropdown/drop_down_dialog.h"
#include "model/views/mouse_mode.h"

namespace {

// Stored as given by SetCurrentCutCommand, with no test against kCutCommands, which is why
// RemakeModeDropDowns tests the value before using it.
int32_t g_currentCutCommand = ID_OBJECTS_SPLIT;

struct ControlName {
    const char* name;
    int id;
};

constexpr ControlName kMouseModeNames[] = {
    {"IDC_MOUSE_MODE1", 482}, {"IDC_MOUSE_MODE2", 483},   {"IDC_MOUSE_MODE3", 484},   {"IDC_MOUSE_MODE4", 485},
    {"IDC_MOUSE_MODE5", 486}, {"IDC_MOUSE_MODE6", 487},   {"IDC_MOUSE_MODE7", 488},   {"IDC_MOUSE_MODE8", 489},
    {"IDC_MOUSE_MODE9", 490}, {"IDC_MOUSE_MODE10", 491}, {"IDC_MOUSE_MODE11", 492}, {"IDC_MOUSE_MODE12", 493},
};
constexpr ControlName kCutModeNames[] = {
    {"ID_OBJECTS_SPLIT", 33060}, {"ID_DELETE_SCENE_START", 33483}, {"ID_DELETE_SCENE_END", 33484},
    {"ID_DELETE_SCENE", 35210},  {"ID_SPLIT_MOVIE", 33481},
};
constexpr ControlName kInsertModeNames[] = {
    {"ID_FILE2ARRNGR", 34558},
    {"ID_FILE2ARRNGR_APPEND", 34559},
    {"ID_FILE2ARRNGR_INSERT", 34560},
    {"ID_FILE2ARRNGR_INSERT_TRACK", 34561},
    {"ID_FILE2ARRNGR_INSERT_RANGE", 34562},
    {"ID_FILE2ARRNGR_REPLACE", 34563},
    {"ID_FILE2ARRNGR_OVERWRITE", 34564},
    {"ID_FILE2ARRNGR_05", 34565},
    {"ID_FILE2ARRNGR_06", 34566},
    {"ID_FILE2ARRNGR_07", 34567},
    {"ID_FILE2ARRNGR_08", 34568},
    {"ID_FILE2ARRNGR_09", 34569},
};

// The ids run without gaps from kMouseModeFirst to kMouseModeLast (493 - 482 + 1 = 12 entries), so
// the range test in IsMouseModeCommand accepts exactly these.
constexpr int kMouseModeIds[] = {482, 483, 484, 485, 486, 487, 488, 489, 490, 491, 492, 493};
constexpr int kInsertModeIds[] = {34558, 34559, 34560, 34561, 34562, 34563,
                                  34564, 34565, 34566, 34567, 34568, 34569};

bool IsMouseModeCommand(int32_t command) { return command >= kMouseModeFirst && command <= kMouseModeLast; }
// The cut ids are scattered, so a range test would also accept foreign commands such as 33482,
// which lies between 33481 and 33483. The list is searched instead.
bool IsCutCommand(int32_t command) {
    for (int id : kCutCommands)
        if (id == command) return true;
    return false;
}

// The skinned button behind a dialog item, or null.
CQZ_UniButton* SkinnedButton(HWND dialog, int id) {
    if (dialog == nullptr) return nullptr;
    const HWND item = ::GetDlgItem(dialog, id);
    // FromHandlePermanent finds only windows already attached to a C++ object and makes no
    // temporary wrapper, so an unskinned item gives null here, and so does an object of another
    // class.
    return item != nullptr ? dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(item)) : nullptr;
}

}  // namespace

int32_t GetCurrentCutCommand() { return g_currentCutCommand; }
void SetCurrentCutCommand(int32_t command) { g_currentCutCommand = command; }

CDrawModeWndBase::CDrawModeWndBase()
    : mouse_(std::make_unique<CQZ_DropDownContainer>()),
      cut_(std::make_unique<CQZ_DropDownContainer>()),
      insert_(std::make_unique<CQZ_DropDownContainer>()) {}

CDrawModeWndBase::~CDrawModeWndBase() {
    insert_.reset();
    cut_.reset();
    mouse_.reset();
}

// The results of the Create calls are ignored, so one missing opener does not stop the rest.
// Because the slots are refilled first, a failed call leaves a container without a dialog, not
// null and not one tied to the old buttons.
bool CDrawModeWndBase::InitModeDropDowns(CWnd* window) {
    window_ = window;
    // A window made again starts from empty drop-downs.
    insert_ = std::make_unique<CQZ_DropDownContainer>();
    cut_ = std::make_unique<CQZ_DropDownContainer>();
    mouse_ = std::make_unique<CQZ_DropDownContainer>();
    const std::string folder = draw_mode_window_detail::ProgramPath(kMainScreenLayoutFolder);
    CreateMouseModeDropDown(folder);
    CreateCutModeDropDown(folder);
    CreateInsertModeDropDown(folder);
    return true;
}

// The cut must be read before InitModeDropDowns, since making the cut panel resets it to
// ID_OBJECTS_SPLIT. With 33483 chosen, the remake sets 33060, then 33483 is put back and its
// button becomes the only visible one of the cut group.
void CDrawModeWndBase::RemakeModeDropDowns() {
    if (window_ == nullptr || window_->m_hWnd == nullptr) return;
    const int32_t cut = GetCurrentCutCommand();
    InitModeDropDowns(window_);
    SetCurrentCutCommand(cut);
    // ShowOnly hides every listed button except the given one, so a value outside the list would
    // hide the whole group.
    if (IsCutCommand(cut)) ShowOnly(kCutCommands, std::size(kCutCommands), cut);
}

bool CDrawModeWndBase::MakeDropDown(std::unique_ptr<CQZ_DropDownContainer>& slot, int openerId,
                                    uint32_t templateId, const char* layoutFile, const std::string& folder,
                                    const int* commands, size_t count) {
    CQZ_UniButton* opener = SkinnedButton(window_->m_hWnd, openerId);
    if (opener == nullptr) return false;
    // The slot is filled before InitFromSetup because OnDropDownRegisterNames runs while the
    // dialog is being made, and SenderContainer recognises a sender only by the pointers held in
    // the slots. Kept in a local variable, the panel would get no control names.
    slot = std::make_unique<CQZ_DropDownContainer>();
    QZDropDownContainerSetup setup;
    setup.opener = opener;
    setup.listener = this;
    setup.parent = window_;
    setup.flags = kModeDropDownFlags;
    setup.placement = QZDDC_BELOW_LEFT;
    setup.gap = 0;
    setup.fadeTime = kModeDropDownFadeMs;
    setup.contentResourceId = templateId;
    // OnDropDownRegisterNames reads this back through GetOwnerValue to choose the name table.
    setup.ownerValue = static_cast<uint32_t>(openerId);
    setup.layoutFolder = folder;
    setup.layoutFile = layoutFile;
    slot->InitFromSetup(setup);
    CQZ_BeautyDialog* content = slot->GetContentDialog();
    if (content == nullptr || content->m_hWnd == nullptr) {
        TraceLine("Draw-mode window: the drop-down of %d has no dialog (%s)\n", openerId, layoutFile);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        slot->AddCloseCommand(commands[i], commands[i], 0);
        if (CQZ_UniButton* button = SkinnedButton(content->m_hWnd, commands[i]))
            ToolBarServices().AddSkinnedButton(button->m_hWnd);
    }
    content->AddListenerForEvents(static_cast<CQZ_BeautyDialogDesignerListener*>(this), 0);
    return true;
}

// If the current mode's command is 485 and the window has item 485, that item is the opener.
// Otherwise 493 is tried, and if that is missing too the result is false with no button shown or
// hidden.
bool CDrawModeWndBase::CreateMouseModeDropDown(const std::string& folder) {
    if (folder.empty() || window_ == nullptr || window_->m_hWnd == nullptr) return true;
    // The button of the current mouse mode opens it; without one, the last mouse-mode button.
    const int32_t current = CommandFromMouseMode(GetMouseMode());
    int openerId = 0;
    for (int id = kMouseModeFirst; id <= kMouseModeLast; ++id) {
        if (id == current && ::GetDlgItem(window_->m_hWnd, id) != nullptr) {
            openerId = id;
            break;
        }
    }
    if (openerId == 0 && ::GetDlgItem(window_->m_hWnd, kMouseModeLast) != nullptr) openerId = kMouseModeLast;
    if (openerId == 0) return false;
    // A layout may put every mode's button on one place: the opener alone stays shown.
    ShowOnly(kMouseModeIds, std::size(kMouseModeIds), openerId);
    if (!MakeDropDown(mouse_, openerId, IDD_MOUSE_MODE_DROP_DOWN, "CArrangerMouseMode.ini", folder, kMouseModeIds,
                      std::size(kMouseModeIds)))
        return false;
    // The main frame applies the current mouse mode once more.
    if (const HWND main = GetMainFrameHwnd()) ::SendMessage(main, WM_COMMAND, static_cast<WPARAM>(openerId), 0);
    return true;
}

bool CDrawModeWndBase::CreateCutModeDropDown(const std::string& folder) {
    if (folder.empty() || window_ == nullptr || window_->m_hWnd == nullptr) return false;
    if (!MakeDropDown(cut_, IDC_CUT_MODE_ARROW, IDD_CUT_MODE_DROP_DOWN, "CArrangerCutMode.ini", folder, kCutCommands,
                      std::size(kCutCommands)))
        return false;
    // Reached only when the panel was made, so a window without the cut arrow leaves the current
    // cut alone.
    SetCurrentCutCommand(ID_OBJECTS_SPLIT);
    return true;
}

bool CDrawModeWndBase::CreateInsertModeDropDown(const std::string& folder) {
    if (folder.empty() || window_ == nullptr || window_->m_hWnd == nullptr) return false;
    return MakeDropDown(insert_, IDC_INSERT_MODE_ARROW, IDD_INSERT_MODE_DROP_DOWN, "CArrangerInsertMode.ini", folder,
                        kInsertModeIds, std::size(kInsertModeIds));
}

void CDrawModeWndBase::ShowOnly(const int* ids, size_t count, int shown) {
    if (window_ == nullptr || window_->m_hWnd == nullptr) return;
    for (size_t i = 0; i < count; ++i) {
        if (const HWND item = ::GetDlgItem(window_->m_hWnd, ids[i]))
            ::ShowWindow(item, ids[i] == shown ? SW_SHOW : SW_HIDE);
    }
}

bool CDrawModeWndBase::SelectMouseModeButton(int32_t command, CQZ_DropDownContainer* dropDown) {
    if (!IsMouseModeCommand(command)) return true;
    if (dropDown == nullptr) dropDown = mouse_.get();
    if (window_ == nullptr || window_->m_hWnd == nullptr || dropDown == nullptr) return false;
    CQZ_UniButton* button = SkinnedButton(window_->m_hWnd, command);
    if (button == nullptr) return false;
    // The opener changes before any button is hidden, so a refusal leaves the visible buttons as
    // they were.
    if (!dropDown->SetOpener(button)) return false;
    ShowOnly(kMouseModeIds, std::size(kMouseModeIds), command);
    return true;
}

// Only the address in sender->owner is compared and nothing is read through it, so an event from a
// foreign owner simply gives null.
CQZ_DropDownContainer* CDrawModeWndBase::SenderContainer(CQZ_Sender* sender) const {
    if (sender == nullptr) return nullptr;
    for (CQZ_DropDownContainer* c : {mouse_.get(), cut_.get(), insert_.get()})
        if (c != nullptr && sender->owner == static_cast<void*>(c)) return c;
    return nullptr;
}

// SendMessage returns after the main frame has dealt with the command, so the panel closes and the
// buttons change only then. The frame's answer is not looked at: the choice is shown either way.
bool CDrawModeWndBase::OnDropDownCommand(CQZ_Sender* sender, int32_t command) {
    CQZ_DropDownContainer* dropDown = SenderContainer(sender);
    if (dropDown == nullptr || window_ == nullptr) return false;
    if (const HWND main = GetMainFrameHwnd()) ::SendMessage(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
    dropDown->ShowDropDown(false);
    if (dropDown->GetContentDialog() == nullptr) return false;
    SelectMouseModeButton(command, dropDown);
    if (IsCutCommand(command)) {
        SetCurrentCutCommand(command);
        ShowOnly(kCutCommands, std::size(kCutCommands), command);
    }
    if (command >= kInsertModeFirst && command <= kInsertModeLast)
        ShowOnly(kInsertModeIds, std::size(kInsertModeIds), command);
    return false;
}

void CDrawModeWndBase::OnDropDownRegisterNames(CQZ_Sender* sender, CQZ_BeautyDialog* dialog) {
    CQZ_DropDownContainer* dropDown = SenderContainer(sender);
    if (dropDown == nullptr || dialog == nullptr) return;
    const uint32_t id = dropDown->GetOwnerValue();
    const ControlName* names = nullptr;
    size_t count = 0;
    // The mouse-mode panel can be made on any of its 12 buttons, so its owner value is a range,
    // while the other two have one arrow id each. For any other value the count stays 0 and
    // nothing is registered.
    if (id >= static_cast<uint32_t>(kMouseModeFirst) && id <= static_cast<uint32_t>(kMouseModeLast)) {
        names = kMouseModeNames;
        count = std::size(kMouseModeNames);
    } else if (id == static_cast<uint32_t>(IDC_CUT_MODE_ARROW)) {
        names = kCutModeNames;
        count = std::size(kCutModeNames);
    } else if (id == static_cast<uint32_t>(IDC_INSERT_MODE_ARROW)) {
        names = kInsertModeNames;
        count = std::size(kInsertModeNames);
    }
    for (size_t i = 0; i < count; ++i) dialog->Designer().RegisterControlName(names[i].name, names[i].id, nullptr, nullptr);
}

bool CDrawModeWndBase::OnDesignerToolTipNeeded(NMTTDISPINFO* info, LRESULT* /*result*/) {
    const HWND main = GetMainFrameHwnd();
    if (main == nullptr || info == nullptr) return false;
    // The same structure is passed on, so text the main frame writes into it reaches the tooltip
    // without copying.
    return ::SendMessage(main, WM_NOTIFY, static_cast<WPARAM>(info->hdr.idFrom), reinterpret_cast<LPARAM>(info)) != 0;
}

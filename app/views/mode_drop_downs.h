#pragma once
// The mouse, cut and insert mode drop-downs of a draw-mode window: three
// small skinned panels that open below their opener buttons on the main
// screen, made from the main screen's layouts "CArrangerMouseMode.ini",
// "CArrangerCutMode.ini" and "CArrangerInsertMode.ini". A button chosen in
// one is sent to the main frame as its command, the drop-down closes, and
// of the window's buttons of that group only the chosen one stays visible,
// so the group shows the current choice; the mouse-mode drop-down then opens
// from that button. The commands themselves belong to the main frame and the
// document. User-interface thread.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/dialogs/beauty_dialog_designer.h"
#include "gui/dropdown/drop_down_container.h"

class CWnd;
class CQZ_BeautyDialog;

// The opener buttons and the commands of the three groups.
inline constexpr int kMouseModeFirst = 482;
inline constexpr int kMouseModeLast = 493;
inline constexpr int IDC_CUT_MODE_ARROW = 8611;
inline constexpr int IDC_INSERT_MODE_ARROW = 8612;
inline constexpr int ID_OBJECTS_SPLIT = 33060;
inline constexpr int kCutCommands[] = {33060, 33483, 33484, 35210, 33481};
inline constexpr int kInsertModeFirst = 34558;
inline constexpr int kInsertModeLast = 34569;
// The drop-downs' dialog templates.
inline constexpr uint32_t IDD_MOUSE_MODE_DROP_DOWN = 8609;
inline constexpr uint32_t IDD_INSERT_MODE_DROP_DOWN = 8693;
inline constexpr uint32_t IDD_CUT_MODE_DROP_DOWN = 8694;
// How they open: on a press, fading in over 300 ms, below the opener with the left edges aligned.
inline constexpr uint32_t kModeDropDownFlags = QZDDC_OPEN_ON_PRESS | QZDDC_FADE_IN;
inline constexpr uint32_t kModeDropDownFadeMs = 300;

// The cut the cut button performs: the cut command chosen last (33060 at
// first and whenever a cut-mode drop-down is made). The document's cut
// command and its update handlers read it.
int32_t GetCurrentCutCommand();
void SetCurrentCutCommand(int32_t command);

// The part of every draw-mode window that builds and answers its mode drop-downs.
class CDrawModeWndBase : public CQZ_DropDownContainerListener, public CQZ_BeautyDialogDesignerListener {
public:
    CDrawModeWndBase();
    ~CDrawModeWndBase() override;
    CDrawModeWndBase(const CDrawModeWndBase&) = delete;
    CDrawModeWndBase& operator=(const CDrawModeWndBase&) = delete;

    // From the window's dialog initialisation: remembers the window and
    // makes the three drop-downs from the main screen's folder of the
    // program's skin, in the order mouse, cut, insert. A drop-down whose
    // opener the window lacks is not made; the others still are. True.
    virtual bool InitModeDropDowns(CWnd* window);
    // After the window's layout was loaded again (its buttons are new
    // windows): the drop-downs are made again, and the cut chosen before
    // stays the current one and the one shown.
    void RemakeModeDropDowns();
    // Each answers whether its drop-down was made (it has its dialog). With
    // an empty folder or before InitModeDropDowns nothing is made: the
    // mouse-mode one answers true, the other two false.
    bool CreateMouseModeDropDown(const std::string& folder);
    bool CreateCutModeDropDown(const std::string& folder);
    bool CreateInsertModeDropDown(const std::string& folder);

    // Shows the window's button of a mouse-mode command, hides the other
    // mouse-mode buttons and makes it the opener of the drop-down (null: the
    // mouse-mode one). True for a command of no mouse mode; false when the
    // window has no skinned button of that id or the opener cannot change.
    bool SelectMouseModeButton(int32_t command, CQZ_DropDownContainer* dropDown);

    // A drop-down's button was chosen: the command goes to the main frame,
    // the drop-down closes and its group shows the choice. False in every
    // case, so the drop-down does not activate its parent window again.
    bool OnDropDownCommand(CQZ_Sender* sender, int32_t command);
    // While a drop-down's dialog is being made, before its controls are
    // read: the names its layout addresses the buttons by, by drop-down.
    void OnDropDownRegisterNames(CQZ_Sender* sender, CQZ_BeautyDialog* dialog);
    // A button of a drop-down asks for its tooltip: the request goes to the
    // main frame; false without a main frame or a request.
    bool OnDesignerToolTipNeeded(NMTTDISPINFO* info, LRESULT* result);

    CQZ_DropDownContainer* MouseModeDropDown() const { return mouse_.get(); }
    CQZ_DropDownContainer* CutModeDropDown() const { return cut_.get(); }
    CQZ_DropDownContainer* InsertModeDropDown() const { return insert_.get(); }

    // ---- the listener interfaces ----
    bool QueryCloseOnCommand(CQZ_Sender* sender, int32_t value) override { return OnDropDownCommand(sender, value); }
    void OnContentLayout(CQZ_Sender* sender, CQZ_BeautyDialog* content) override {
        OnDropDownRegisterNames(sender, content);
    }
    bool qzbddToolTipText(CQZ_Sender* /*sender*/, NMTTDISPINFO* info, LRESULT* result) override {
        return OnDesignerToolTipNeeded(info, result);
    }

private:
    // Makes one drop-down on `opener` (a skinned button of the window) and,
    // once it has its dialog, maps every command of [first, last] (or the
    // listed ones) to itself and enters the dialog's buttons in the
    // application's set.
    bool MakeDropDown(std::unique_ptr<CQZ_DropDownContainer>& slot, int openerId, uint32_t templateId,
                      const char* layoutFile, const std::string& folder, const int* commands, size_t count);
    // Of the window's items `ids`, only `shown` stays visible.
    void ShowOnly(const int* ids, size_t count, int shown);
    CQZ_DropDownContainer* SenderContainer(CQZ_Sender* sender) const;

    CWnd* window_ = nullptr;
    std::unique_ptr<CQZ_DropDownContainer> mouse_;
    std::unique_ptr<CQZ_DropDownContainer> cut_;
    std::unique_ptr<CQZ_DropDownContainer> insert_;
};

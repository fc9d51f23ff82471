// Command targets and their message maps: static tables built by macros
// (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP) that name the handler of a window
// message, a command, a control notification or a command-update request.
// A class's table chains to its base class's, and lookups walk the chain
// from the most derived class down, so a derived entry wins.
#pragma once

#include "platform/afx/object.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/menus.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

// A table entry: `nMessage` with `nCode` for ids nID..nLastID. The handler
// turns the parameters into the handler's own arguments and answers whether
// it took the message (the answer for the window goes to *result).
using AFX_PMSG = bool (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PMSG pfn;  // null ends the table
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command codes of OnCmdMsg: a command, or the request to update its user
// interface (pExtra is then the CCmdUI).
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
// Reflected messages come back to the control as this base plus the message.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
// All WM_CTLCOLOR* kinds under one number (nCtlColor tells them apart).
inline constexpr UINT AFX_WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr UINT WM_COMMANDHELP = 0x0365;
// The window messages of the framework's own: kicks a modal loop's idle work.
inline constexpr UINT WM_KICKIDLE = 0x036A;

// The code OnCmdMsg is given for a WM_NOTIFY notification.
inline constexpr int AfxNotifyCode(UINT code) {
    return static_cast<int>(static_cast<DWORD>((code & 0xFFFF) | (WM_NOTIFY << 16)));
}
// What WM_NOTIFY handlers are given (pExtra of OnCmdMsg).
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};
// Handed to OnCmdMsg to ask only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Finds and runs the handler of command `nID` with `nCode` (CN_COMMAND,
    // CN_UPDATE_COMMAND_UI, a control's notification code, AfxNotifyCode(..));
    // with pHandlerInfo it only answers whether one exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
    static const AFX_MSGMAP* GetThisMessageMap();
    // The first entry of the map chain for message/code/id; null when none.
    // A chain longer than any class tree, or a map naming itself as its base,
    // ends the walk rather than looping.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
    // Offers a registered message to the map chain's registered entries; the
    // first whose number matches takes it.
    static bool DispatchRegisteredMessage(CCmdTarget* target, const AFX_MSGMAP* map, UINT message, WPARAM wParam,
                                          LPARAM lParam, LRESULT* result);
};

// The state of one command's user interface (a menu item or a control) that
// update handlers set; DoUpdate asks the target's handler for it.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;          // the item's position in m_hMenu
    HMENU m_hMenu = nullptr;    // the menu holding the item, or null
    CWnd* m_pOther = nullptr;   // the control, or null
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text);
    // From an update handler: its target answers no, and the next one on the
    // road decides.
    void ContinueRouting() { m_bContinueRouting = true; }
    // Runs the update handler of `target`; without one and with
    // disableIfNoHandler, disables the item unless a command handler exists.
    // True when an update handler ran.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};

#define DECLARE_MESSAGE_MAP()                                        \
protected:                                                           \
    static const AFX_MSGMAP* GetThisMessageMap();                    \
    const AFX_MSGMAP* GetMessageMap() const override;                \
                                                                     \
public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }            \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                            \
        using ThisClass [[maybe_unused]] = theClass;                                             \
        using TheBaseClass = baseClass;                                                          \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                       \
    {0, 0, 0, 0, nullptr}                                                                       \
    }                                                                                           \
    ;                                                                                           \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                         \
    }

// A handler entry: the body sees `self` (the target as ThisClass), message,
// wParam, lParam and result, and answers whether it took the message.
#define AFX_ENTRY(msg, code, id, lastId, body)                                                          \
    {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId),                      \
     [](CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) -> bool {         \
         ThisClass* self = static_cast<ThisClass*>(target);                                                \
         (void)self, (void)message, (void)wParam, (void)lParam, (void)result;                              \
         body                                                                                              \
     }},
#define AFX_WM(msg, body) AFX_ENTRY(msg, 0, 0, 0, body)

// Commands, their update requests, and control notifications.
#define ON_COMMAND(id, fn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->fn(); return true;)
#define ON_COMMAND_RANGE(id, lastId, fn) \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, lastId, self->fn(static_cast<UINT>(wParam)); return true;)
#define ON_COMMAND_EX(id, fn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return self->fn(static_cast<UINT>(wParam));)
// BOOL fn(UINT id) for ids id..lastId: FALSE lets the route go on.
#define ON_COMMAND_EX_RANGE(id, lastId, fn) \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, lastId, return self->fn(static_cast<UINT>(wParam)) != FALSE;)
#define ON_UPDATE_COMMAND_UI(id, fn) \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, self->fn(reinterpret_cast<CCmdUI*>(lParam)); return true;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, lastId, fn) \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, lastId, self->fn(reinterpret_cast<CCmdUI*>(lParam)); return true;)
#define ON_CONTROL(code, id, fn) AFX_ENTRY(WM_COMMAND, code, id, id, self->fn(); return true;)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_NOTIFY(code, id, fn)                                                      \
    AFX_ENTRY(WM_NOTIFY, (code) & 0xFFFF, id, id,                                     \
              auto* n = reinterpret_cast<AFX_NOTIFY*>(lParam);                        \
              self->fn(n->pNMHDR, n->pResult); return true;)
#define ON_NOTIFY_EX(code, id, fn)                                                   \
    AFX_ENTRY(WM_NOTIFY, (code) & 0xFFFF, id, id,                                     \
              auto* n = reinterpret_cast<AFX_NOTIFY*>(lParam);                        \
              return self->fn(static_cast<UINT>(wParam), n->pNMHDR, n->pResult);)
// Reflected notifications, handled by the control that sent them.
#define ON_CONTROL_REFLECT(code, fn) AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, self->fn(); return true;)
// BOOL fn(): TRUE keeps the notification from the parent, FALSE lets the
// parent have it too. The handler may destroy (and delete) its object.
#define ON_CONTROL_REFLECT_EX(code, fn) \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return self->fn() != FALSE;)
#define ON_NOTIFY_REFLECT(code, fn)                                                         \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (code) & 0xFFFF, 0, 0,                           \
              self->fn(reinterpret_cast<NMHDR*>(lParam), result); return true;)
// HBRUSH CtlColor(CDC*, UINT nCtlColor): a null brush lets the parent decide.
#define ON_WM_CTLCOLOR_REFLECT()                                                               \
    AFX_WM(WM_REFLECT_BASE + AFX_WM_CTLCOLOR,                                                  \
           HBRUSH b = self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),           \
                                     static_cast<UINT>(lParam));                              \
           *result = reinterpret_cast<LRESULT>(b); return b != nullptr;)
#define ON_WM_MEASUREITEM_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return true;)
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return true;)

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) AFX_WM(msg, *result = self->fn(wParam, lParam); return true;)
// A message registered at run time (RegisterWindowMessage): `var` is the
// UINT that holds its number, read when a message comes. Entries of this
// kind carry a number no window message has, and are tried in map order for
// every registered message (0xC000 to 0xFFFF).
inline constexpr UINT AFX_REGISTERED_MESSAGE_ENTRY = 0xFFFFFFFFu;
#define ON_REGISTERED_MESSAGE(var, fn)                                                 \
    AFX_ENTRY(AFX_REGISTERED_MESSAGE_ENTRY, 0, 0, 0, if (message != (var)) return false; \
              *result = self->fn(wParam, lParam); return true;)

#pragma once
// Every message and question the program puts to the user, by string
// identifier or text: one-button messages, two- and three-button questions,
// and questions whose answer the user may ask to be remembered. They run the
// requester dialog (CReq) or a CFlexReq; message-box style questions go to
// the message box. Button texts of the identifier forms come from the string
// table; a missing message text shows "Error #<id>".

#include <array>
#include <cstdint>
#include <string>

#include "core/dialogs/requester_dialog.h"

// String-table identifiers of the standard buttons and messages.
inline constexpr long kStringOK = 2719;
inline constexpr long kStringCancel = 1583;
inline constexpr long kStringYes = 1638;
inline constexpr long kStringNo = 1940;
inline constexpr long kStringNoObjectSelected = 5643;

// A button of a requester: its text (empty = absent) and help topic (0 = answers).
struct ReqButtonSpec {
    std::string text;
    int32_t topic = 0;
};

// The requester dialog with one to four buttons; the variant follows the
// number of leading non-empty button texts. Result code, or -1 without text
// or first button text. An empty caption shows the program's short name.
int RunRequesterEx(uint32_t style, const std::string& text, const std::array<ReqButtonSpec, 4>& buttons,
                   int32_t iconStyle, ReqParentWindow parent, const std::string& caption = {});
int RunRequester(uint32_t style, const char* text, const char* button1, const char* button2,
                 const char* button3, const char* button4, int32_t iconStyle, ReqParentWindow parent);
// The same with a check box; -1 also without check text.
int RunCheckRequesterEx(uint32_t style, const std::string& text, const std::string& checkText,
                        const std::array<ReqButtonSpec, 4>& buttons, int32_t iconStyle,
                        ReqParentWindow parent, const std::string& caption = {});
int RunCheckRequester(const char* text, const char* checkText, const char* button1,
                      const char* button2, const char* button3, const char* button4,
                      int32_t iconStyle);

// Message boxes by identifier (answers IDOK..IDNO). (ShowMessageID and
// ShowMessageText are with the message boxes in message_box.h.)
int MessageBoxByID(long id, uint32_t type, int32_t flags);

// Two buttons: 1 for button 1, else 0.
int AskTwoButtonsByIDs(long textId, long button1Id, long button2Id);
int AskTwoButtons(const char* text, long button1Id, long button2Id, int32_t iconStyle);
// The same with button 2 as the default and the answer to closing: a run
// without a user takes it (never overwrite, never write on a full disk).
int AskTwoButtonsSecondDefault(const char* text, long button1Id, long button2Id, int32_t iconStyle);
// Three buttons shown as first, second, cancel: 1 first, 5 second, 2 cancel or closed.
int AskThreeButtons(const char* text, long firstId, long cancelId, long secondId, int32_t iconStyle);
int AskThreeButtonsByIDs(long textId, long firstId, long cancelId, long secondId,
                         ReqParentWindow parent);
// Through the main window: 1 for button 1, else 2.
int AskTwoButtonsByTextID(long textId, long button1Id, long button2Id);

// Remembered answers ("Don't show this message again"), kept under a key of
// "Hidden Dialogs". The ...ByKey forms make the key from prefix and number.
void ShowMessageRemembered(const char* text, long buttonId, bool remember, const char* key,
                           ReqParentWindow parent, int32_t iconStyle);
void ShowMessageRememberedByKey(const char* text, long buttonId, bool remember, const char* prefix,
                                long number, ReqParentWindow parent, int32_t iconStyle);
// 1 for button 1 (also when remembered), else 2.
int AskTwoButtonsRemembered(const char* text, long button1Id, long button2Id, const char* key,
                            ReqParentWindow parent, int32_t iconStyle);
int AskTwoButtonsRememberedByKey(const char* text, long button1Id, long button2Id,
                                 const char* prefix, long number, ReqParentWindow parent,
                                 int32_t iconStyle);
// 1 or 2 when shown; the caller's value when the answer came from the setting.
int AskTwoButtonsRememberedOr(const char* text, long button1Id, long button2Id, int value,
                              const char* key, ReqParentWindow parent, int32_t iconStyle);
int AskTwoButtonsRememberedOrByKey(const char* text, long button1Id, long button2Id, int value,
                                   const char* prefix, long number, ReqParentWindow parent,
                                   int32_t iconStyle);
// 1 first, 5 second, 2 cancel or closed.
int AskThreeButtonsRemembered(const char* text, long firstId, long cancelId, long secondId,
                              const char* key, ReqParentWindow parent, int32_t iconStyle);
int AskThreeButtonsRememberedOr(const char* text, long firstId, long cancelId, long secondId,
                                int value, const char* key, ReqParentWindow parent,
                                int32_t iconStyle);
// Remembered yes/no (1 = first button, 2 = second): true for the first button.
// With the quiet flag and nothing remembered the answer is true without asking.
bool AskHiddenDialogYesNo(const char* button1Text, const char* button2Text, const char* text,
                          const char* key, bool quiet);
// Remembered questions of the message box (dialog numbers 188 and 559).
int AskRememberedByIDs(long textId, long button1Id, long button2Id, int32_t flags);
bool AskRememberedQuestion(const char* caption, const char* text, const char* button1Text,
                           const char* button2Text);

// "No %s object has been selected. ..." with the name of the object kind.
void ShowNoObjectSelected(long nameId);

// The MD5 digest of prefix and number ("%s%ld") as 32 lowercase digits;
// empty without a prefix.
std::string MakeHiddenDialogKey(const char* prefix, long number);

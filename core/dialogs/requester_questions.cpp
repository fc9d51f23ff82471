/*
 * Puts questions to the user through two routes and reduces their results to small answer codes.
 * The plain functions build a CReq by way of RunVariant, whose result holds a one-based button
 * number plus a tick bit; the remembered ones mostly fill a CFlexReq through SetupFlex, whose
 * result is a zero-based button index. Remembering depends on a non-empty key, which
 * MakeHiddenDialogKey can derive from a prefix and number. AskHiddenDialogYesNo instead reads and
 * writes the stored answer itself through AppServices. Answer codes differ between the functions,
 * so a caller can't swap one for another without checking them.
 */
#include "core/dialogs/requester_questions.h"

#include "core/dialogs/remembered_questions.h"
#include "core/dialogs/requester_flex.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/md5.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"

namespace {

// Styles of the question functions.
constexpr uint32_t kStyleTwoButtons = 0x2400;          // default 1, closing answers 2
constexpr uint32_t kStyleThreeButtons = 0x2800;        // default 1, closing answers 3
// Each button-1 bit shifted by one place stands for button 2, so Enter and closing both lead to
// the second button.
constexpr uint32_t kStyleTwoButtonsSecondDefault = (kReqDefaultButton1 << 1) | (kReqCancelAnswersButton1 << 1);
constexpr uint32_t kStyleFlexTwoButtons = 0x402500;    // the same, keep blanks, by the main window
constexpr uint32_t kStyleFlexOneButton = 0x402100;
constexpr int32_t kIconStyleExclamation = 0x30;

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Stops at the first gap: texts "Yes", "", "No" count as 1, and the third button is never shown.
int32_t LeadingButtons(const std::array<ReqButtonSpec, 4>& buttons)
{
    int32_t count = 0;
    while (count < 4 && !buttons[static_cast<size_t>(count)].text.empty()) {
        ++count;
    }
    return count;
}

// count must be 1..4 and agree with variant. Slots from count on stay empty with topic 0, so a
// text after a gap does not reach the dialog.
int RunVariant(uint32_t style, const std::string& text, const std::string& checkText,
               const std::array<ReqButtonSpec, 4>& buttons, int32_t iconStyle,
               ReqParentWindow parent, const std::string& caption, int32_t variant, int32_t count)
{
    std::array<std::string, 4> texts;
    std::array<int32_t, 4> topics{};
    for (int32_t i = 0; i < count; ++i) {
        texts[static_cast<size_t>(i)] = buttons[static_cast<size_t>(i)].text;
        topics[static_cast<size_t>(i)] = buttons[static_cast<size_t>(i)].topic;
    }
    CReq requester(style, text, checkText, texts, topics, iconStyle, variant, parent);
    requester.SetCaption(caption);
    return requester.DoModal();
}

// 1 for button 1 of a two-button question, else 0.
int AskTwoButtonsStyled(uint32_t style, const char* text, long button1Id, long button2Id, int32_t iconStyle)
{
    const std::string b1 = LoadStringLogged(button1Id);
    const std::string b2 = LoadStringLogged(button2Id);
    // The two null texts become empty and end the button count at 2.
    const int result = RunRequester(style, text, b1.c_str(), b2.c_str(), nullptr, nullptr, iconStyle, nullptr);
    // The sign is checked first because -1 means nothing was shown. The mask then drops the tick
    // bit; button 2 and a cancelled requester both give 0.
    return (result > 0 && (result & kReqResultButtonMask) == 1) ? 1 : 0;
}

// A null text turns into an empty one, which marks the button as absent and ends the count in
// LeadingButtons.
std::array<ReqButtonSpec, 4> ButtonsOf(const char* b1, const char* b2, const char* b3, const char* b4)
{
    std::array<ReqButtonSpec, 4> buttons;
    buttons[0].text = TextOrEmpty(b1);
    buttons[1].text = TextOrEmpty(b2);
    buttons[2].text = TextOrEmpty(b3);
    buttons[3].text = TextOrEmpty(b4);
    return buttons;
}

// 1 first, 5 second, 2 cancel for a requester whose buttons are first, second, cancel.
int ThreeButtonAnswer(int result)
{
    if (result > 0) {
        switch (result & kReqResultButtonMask) {
        case 1:
            return 1;
        case 2:
            return 5;
        default:
            break;
        }
    }
    // Reached for button 3, which carries the cancel text, for a cancelled requester and for -1
    // when nothing was shown.
    return 2;
}

// The same for the CFlexReq mapping (0 first, 1 cancel, 2 second).
int FlexThreeButtonAnswer(int shown)
{
    // The flex buttons are set up as first, cancel, second, so index 2 is the second choice and
    // becomes 5; any other non-zero value counts as cancel.
    if (shown == 0) {
        return 1;
    }
    return shown == 2 ? 5 : 2;
}

// buttonIds must hold at least count entries, and callers pass the same count to the CFlexReq
// constructor. Call this before DoModal, as it supplies the text, buttons and style.
void SetupFlex(CFlexReq& requester, const char* text, const long* buttonIds, int32_t count,
               const char* key, uint32_t style, int32_t iconStyle)
{
    requester.SetText(TextOrEmpty(text));
    for (int32_t i = 0; i < count; ++i) {
        requester.SetButtonTextID(i, buttonIds[i]);
    }
    // Without a key there is nowhere to keep an answer, so the check mode is left alone and the
    // question is asked plainly.
    if (key != nullptr && key[0] != '\0') {
        requester.SetCheckMode(kCheckRemember, key);
    }
    requester.SetStyle(style);
    requester.SetIconStyle(iconStyle);
}

}  // namespace

int RunRequesterEx(uint32_t style, const std::string& text, const std::array<ReqButtonSpec, 4>& buttons,
                   int32_t iconStyle, ReqParentWindow parent, const std::string& caption)
{
    const int32_t count = LeadingButtons(buttons);
    // Has to come before the table lookup, since a count of 0 would index kVariants at -1. No CReq
    // is built in this case.
    if (text.empty() || count == 0) {
        return -1;
    }
    static constexpr int32_t kVariants[4] = {kReqVariantOneButton, kReqVariantTwoButtons,
                                             kReqVariantThreeButtons, kReqVariantFourButtons};
    return RunVariant(style, text, std::string(), buttons, iconStyle, parent, caption,
                      kVariants[count - 1], count);
}

// The C-string form: a null text becomes empty and so ends in -1, and null buttons shorten the
// requester, as with "OK", null, null, null for one button.
int RunRequester(uint32_t style, const char* text, const char* button1, const char* button2,
                 const char* button3, const char* button4, int32_t iconStyle, ReqParentWindow parent)
{
    return RunRequesterEx(style, TextOrEmpty(text), ButtonsOf(button1, button2, button3, button4),
                          iconStyle, parent);
}

int RunCheckRequesterEx(uint32_t style, const std::string& text, const std::string& checkText,
                        const std::array<ReqButtonSpec, 4>& buttons, int32_t iconStyle,
                        ReqParentWindow parent, const std::string& caption)
{
    const int32_t count = LeadingButtons(buttons);
    // An empty check text fails the call instead of falling back to the requester without a check
    // box, so callers must load that text first.
    if (text.empty() || checkText.empty() || count == 0) {
        return -1;
    }
    static constexpr int32_t kVariants[4] = {kReqVariantCheckOneButton, kReqVariantCheckTwoButtons,
                                             kReqVariantCheckThreeButtons,
                                             kReqVariantCheckFourButtons};
    return RunVariant(style, text, checkText, buttons, iconStyle, parent, caption,
                      kVariants[count - 1], count);
}

// Style 0 passes no default-button or closing bits, and there is no parent or caption to choose;
// use RunCheckRequesterEx when these matter.
int RunCheckRequester(const char* text, const char* checkText, const char* button1,
                      const char* button2, const char* button3, const char* button4,
                      int32_t iconStyle)
{
    return RunCheckRequesterEx(0, TextOrEmpty(text), TextOrEmpty(checkText),
                               ButtonsOf(button1, button2, button3, button4), iconStyle, nullptr);
}

int MessageBoxByID(long id, uint32_t type, int32_t flags)
{
    return ShowReqMessageBoxByID(id, type, flags);
}

// Passes icon style 0. Closing gives 0 here, whereas AskTwoButtonsByTextID returns 2 for the same
// choice.
int AskTwoButtonsByIDs(long textId, long button1Id, long button2Id)
{
    const std::string text = LoadMessageText(textId);
    return AskTwoButtons(text.c_str(), button1Id, button2Id, 0);
}

int AskTwoButtons(const char* text, long button1Id, long button2Id, int32_t iconStyle)
{
    return AskTwoButtonsStyled(kStyleTwoButtons, text, button1Id, button2Id, iconStyle);
}

int AskTwoButtonsSecondDefault(const char* text, long button1Id, long button2Id, int32_t iconStyle)
{
    return AskTwoButtonsStyled(kStyleTwoButtonsSecondDefault, text, button1Id, button2Id, iconStyle);
}

// The parameters come as first, cancel, second, but the buttons are shown as first, second,
// cancel. Cancel has to be last because the style makes closing answer button 3.
int AskThreeButtons(const char* text, long firstId, long cancelId, long secondId, int32_t iconStyle)
{
    const std::string first = LoadStringLogged(firstId);
    const std::string second = LoadStringLogged(secondId);
    const std::string cancel = LoadStringLogged(cancelId);
    return ThreeButtonAnswer(RunRequester(kStyleThreeButtons, text, first.c_str(), second.c_str(),
                                          cancel.c_str(), nullptr, iconStyle, nullptr));
}

// Takes a parent instead of an icon style, which is fixed at 0; order and answers are those of
// AskThreeButtons.
int AskThreeButtonsByIDs(long textId, long firstId, long cancelId, long secondId,
                         ReqParentWindow parent)
{
    const std::string text = LoadMessageText(textId);
    const std::string first = LoadStringLogged(firstId);
    const std::string second = LoadStringLogged(secondId);
    const std::string cancel = LoadStringLogged(cancelId);
    return ThreeButtonAnswer(RunRequester(kStyleThreeButtons, text.c_str(), first.c_str(),
                                          second.c_str(), cancel.c_str(), nullptr, 0, parent));
}

// A CFlexReq without a key, so nothing is remembered. Its result counts from zero: 0 is button 1
// and returns 1, and everything else, failure included, returns 2.
int AskTwoButtonsByTextID(long textId, long button1Id, long button2Id)
{
    CFlexReq requester(nullptr, 2);
    const std::string text = LoadMessageText(textId);
    const long ids[2] = {button1Id, button2Id};
    SetupFlex(requester, text.c_str(), ids, 2, nullptr, kStyleFlexTwoButtons, kIconStyleExclamation);
    return requester.DoModal() == 0 ? 1 : 2;
}

// With remember false the key is dropped, which leaves out the check mode. The button id is passed
// as an array of one, and the result is ignored because there is just one button.
void ShowMessageRemembered(const char* text, long buttonId, bool remember, const char* key,
                           ReqParentWindow parent, int32_t iconStyle)
{
    CFlexReq requester(parent, 1);
    SetupFlex(requester, text, &buttonId, 1, remember ? key : nullptr, kStyleFlexOneButton, iconStyle);
    requester.DoModal();
}

void ShowMessageRememberedByKey(const char* text, long buttonId, bool remember, const char* prefix,
                                long number, ReqParentWindow parent, int32_t iconStyle)
{
    // A null prefix gives an empty key, and the message is then shown without remembering. The
    // string must outlive the call below, which receives a pointer into it.
    const std::string key = MakeHiddenDialogKey(prefix, number);
    ShowMessageRemembered(text, buttonId, remember, key.c_str(), parent, iconStyle);
}

// A null or empty key is allowed and asks without remembering. The caller can't tell a remembered
// answer from a fresh one here; AskTwoButtonsRememberedOr is for that.
int AskTwoButtonsRemembered(const char* text, long button1Id, long button2Id, const char* key,
                            ReqParentWindow parent, int32_t iconStyle)
{
    CFlexReq requester(parent, 2);
    const long ids[2] = {button1Id, button2Id};
    SetupFlex(requester, text, ids, 2, key, kStyleFlexTwoButtons, iconStyle);
    return requester.DoModal() == 0 ? 1 : 2;
}

// Prefix and number must stay the same between runs, as a changed pair makes another key and the
// question is asked anew.
int AskTwoButtonsRememberedByKey(const char* text, long button1Id, long button2Id,
                                 const char* prefix, long number, ReqParentWindow parent,
                                 int32_t iconStyle)
{
    const std::string key = MakeHiddenDialogKey(prefix, number);
    return AskTwoButtonsRemembered(text, button1Id, button2Id, key.c_str(), parent, iconStyle);
}

int AskTwoButtonsRememberedOr(const char* text, long button1Id, long button2Id, int value,
                              const char* key, ReqParentWindow parent, int32_t iconStyle)
{
    CFlexReq requester(parent, 2);
    const long ids[2] = {button1Id, button2Id};
    SetupFlex(requester, text, ids, 2, key, kStyleFlexTwoButtons, iconStyle);
    const int shown = requester.DoModal();
    // Can only be asked after DoModal, which decides whether the setting answered. value is
    // returned unchanged, so a caller passing 0 can tell "not shown" from the answers 1 and 2.
    if (requester.WasAnsweredFromSetting()) {
        return value;
    }
    return shown == 0 ? 1 : 2;
}

// Derives the key first; with a null prefix it is empty and no check mode is set.
int AskTwoButtonsRememberedOrByKey(const char* text, long button1Id, long button2Id, int value,
                                   const char* prefix, long number, ReqParentWindow parent,
                                   int32_t iconStyle)
{
    const std::string key = MakeHiddenDialogKey(prefix, number);
    return AskTwoButtonsRememberedOr(text, button1Id, button2Id, value, key.c_str(), parent,
                                     iconStyle);
}

int AskThreeButtonsRemembered(const char* text, long firstId, long cancelId, long secondId,
                              const char* key, ReqParentWindow parent, int32_t iconStyle)
{
    // Falls back to the plain requester, where cancel is the last button and not the middle one.
    // Both paths still return 1, 5 or 2, so callers see no difference in the codes.
    if (key == nullptr || key[0] == '\0') {
        return AskThreeButtons(text, firstId, cancelId, secondId, kIconStyleExclamation);
    }
    CFlexReq requester(parent, 3);
    // This order is what FlexThreeButtonAnswer relies on; swapping entries would turn a cancel
    // into the second choice.
    const long ids[3] = {firstId, cancelId, secondId};
    SetupFlex(requester, text, ids, 3, key, kStyleFlexTwoButtons, iconStyle);
    return FlexThreeButtonAnswer(requester.DoModal());
}

// Has no separate path for a missing key: the CFlexReq is then run without check mode. value
// should differ from 1, 5 and 2 if the caller must recognise a remembered answer.
int AskThreeButtonsRememberedOr(const char* text, long firstId, long cancelId, long secondId,
                                int value, const char* key, ReqParentWindow parent,
                                int32_t iconStyle)
{
    CFlexReq requester(parent, 3);
    const long ids[3] = {firstId, cancelId, secondId};
    SetupFlex(requester, text, ids, 3, key, kStyleFlexTwoButtons, iconStyle);
    const int shown = requester.DoModal();
    if (requester.WasAnsweredFromSetting()) {
        return value;
    }
    return FlexThreeButtonAnswer(shown);
}

// Looks for an answer in order: no application gives false, then the stored setting, then the
// quiet flag, and at last the user. Only the last step can write the setting.
bool AskHiddenDialogYesNo(const char* button1Text, const char* button2Text, const char* text,
                          const char* key, bool quiet)
{
    if (!AppServices().HasApplication()) {
        return false;
    }
    const std::string keyText = TextOrEmpty(key);
    // 0 is the default for a missing entry; it and any value other than 1 or 2 lead on to the
    // question.
    const int stored = AppServices().GetIniInt(kHiddenDialogsSection, keyText, 0);
    if (stored == 1) {
        return true;
    }
    if (stored == 2) {
        return false;
    }
    // Comes after the stored answer, so a remembered 2 still gives false in quiet mode. Nothing is
    // written, and a later call that isn't quiet will ask.
    if (quiet) {
        return true;
    }
    const std::string dontShow = LoadStringLogged(kStringDontShowAgain);
    const int result = RunCheckRequester(text, dontShow.c_str(), button1Text, button2Text, nullptr,
                                         nullptr, 0);
    // The requester could not be shown, for example for lack of text, so the answer is no and
    // nothing is remembered.
    if (result <= 0) {
        return false;
    }
    // The tick bit is masked off before comparing: a ticked button 2 gives button 2, yes is false,
    // and 2 is stored.
    const int button = result & kReqResultButtonMask;
    const bool yes = button != 2 && button != kReqResultCancelled;
    // An empty key is never written, so the answer holds for this call alone even when the box was
    // ticked.
    if ((result & kReqResultTicked) != 0 && !keyText.empty()) {
        AppServices().WriteIniInt(kHiddenDialogsSection, keyText, yes ? 1 : 2, nullptr);
    }
    return yes;
}

int AskRememberedByIDs(long textId, long button1Id, long button2Id, int32_t flags)
{
    const std::string text = LoadMessageText(textId);
    const std::string b1 = LoadStringLogged(button1Id);
    const std::string b2 = LoadStringLogged(button2Id);
    // The answer of AskReqRemembered is passed on as it is, without mapping to 1 and 0 as in
    // AskTwoButtonsByIDs.
    return AskReqRemembered(text.c_str(), b1.c_str(), b2.c_str(), flags, kRememberedByIdsDialog,
                            false);
}

bool AskRememberedQuestion(const char* caption, const char* text, const char* button1Text,
                           const char* button2Text)
{
    if (!AppServices().HasApplication()) {
        return false;
    }
    // Any answer except 2 counts as yes, so a new return code there would turn into true here.
    return AskReqRememberedWithCaption(caption, text, button1Text, button2Text,
                                       kRememberedQuestionDialog) != 2;
}

void ShowNoObjectSelected(long nameId)
{
    const std::string name = LoadStringTemp(nameId);
    // The loaded message is itself the format and takes the object name as its one argument, so a
    // translated text must keep a matching placeholder.
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringNoObjectSelected).c_str(), name);
    ShowMessage(text.c_str());
}

// "Ask" with 7 hashes "Ask7". Stored answers are found again by this digest, so changing the
// format or the hash would make the program forget them.
std::string MakeHiddenDialogKey(const char* prefix, long number)
{
    if (prefix == nullptr) {
        return {};
    }
    return MD5HexOf(FormatText("%s%ld", prefix, number));
}

/*
 * Turns message boxes and two-button questions into a small fixed set of answers and keeps the
 * user's choice in the settings. A question that may be remembered first builds its key and looks
 * for a stored 1 or 2; only when there is none can it reach AskTwo, which runs the requester and
 * reports the tick. A ticked answer is written under the key used for the lookup, so changing how
 * keys are built orphans the answers already stored. Without an application the settings are
 * neither read nor written.
 */
#include "core/dialogs/remembered_questions.h"

#include "core/dialogs/requester_flex.h"
#include "core/dialogs/requester_questions.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/md5.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"

namespace {

// The answer a box of this type gives for anything but one of its buttons.
int ElseAnswerOf(uint32_t type)
{
    // The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION, 0x24, is
    // handled as MB_YESNO, 0x4. A type not listed counts as a plain OK box, here and in
    // IsAnswerOf.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

bool IsAnswerOf(uint32_t type, int answer)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL:
        return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO:
        return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL:
        return answer == IDRETRY || answer == IDCANCEL;
    default:
        return answer == IDOK;
    }
}

// A remembered answer (1 or 2) under the key; 0 when none or no application.
int ReadRemembered(const std::string& key)
{
    if (!AppServices().HasApplication()) {
        return 0;
    }
    const int stored = AppServices().GetIniInt(kHiddenDialogsSection, key, 0);
    // Any other number found in the settings counts as nothing remembered.
    return (stored == 1 || stored == 2) ? stored : 0;
}

void StoreRemembered(const std::string& key, int answer)
{
    if (AppServices().HasApplication()) {
        AppServices().WriteIniInt(kHiddenDialogsSection, key, answer, nullptr);
    }
}

// Shows the two-button question; 1 for button 1, 2 for anything else, and
// whether the remember box was ticked.
int AskTwo(const std::string& caption, const char* text, const char* button1Text,
           const char* button2Text, bool offerRemember, bool* ticked)
{
    std::array<ReqButtonSpec, 4> buttons;
    buttons[0].text = button1Text != nullptr ? button1Text : "";
    buttons[1].text = button2Text != nullptr ? button2Text : "";
    const std::string message = text != nullptr ? text : "";
    // Button 1 is the default, and closing answers button 2.
    const uint32_t style = kReqDefaultButton1 | (kReqCancelAnswersButton1 << 1);
    // A result of -1 has every bit set, the tick bit included, so both tests below ask for result
    // > 0 first. A requester that was not shown thus gives 2, unticked.
    int result = -1;
    if (offerRemember) {
        result = RunCheckRequesterEx(style, message, LoadStringLogged(kStringDontShowAgain), buttons,
                                     MB_ICONEXCLAMATION, nullptr, caption);
    } else {
        result = RunRequesterEx(style, message, buttons, MB_ICONEXCLAMATION, nullptr, caption);
    }
    *ticked = result > 0 && (result & kReqResultTicked) != 0;
    // The low three bits name the button: 9 is button 1 with the tick and gives 1, 10 gives 2, and
    // 6 (cancelled) gives 2 as well.
    return (result > 0 && (result & kReqResultButtonMask) == 1) ? 1 : 2;
}

}  // namespace

int ShowReqMessageBox(const char* text, uint32_t type, int32_t flags)
{
    const int answer = ShowMessageBox(text != nullptr ? text : "", type, static_cast<unsigned>(flags));
    // An answer the type has no button for, such as 0, is replaced, so callers need to handle only
    // the buttons they asked for.
    return IsAnswerOf(type, answer) ? answer : ElseAnswerOf(type);
}

int ShowReqMessageBoxByID(long id, uint32_t type, int32_t flags)
{
    return ShowReqMessageBox(LoadMessageText(id).c_str(), type, flags);
}

namespace {

std::string QuestionDigest(std::string_view prefix, std::string_view text)
{
    // The text is part of the digest, so a reworded or translated question gets a new key and its
    // earlier answer no longer applies.
    std::string digestInput(prefix);
    digestInput += text;
    return MD5HexOf(digestInput).substr(0, 8);
}

}  // namespace

std::string MakeRememberedQuestionKey(long dialog, std::string_view prefix, std::string_view text)
{
    // Dialog 188 gives "0x00bc*" before the eight digits.
    return FormatText("0x%04lx*", dialog) + QuestionDigest(prefix, text);
}

std::string MakeRememberedQuestionKeyOfName(std::string_view name, std::string_view prefix, std::string_view text)
{
    return std::string(name) + "*" + QuestionDigest(prefix, text);
}

int AskReqRemembered(const char* text, const char* button1Text, const char* button2Text,
                     int32_t flags, long dialog, bool quiet)
{
    const bool offerRemember = (flags & kAskOfferRemember) != 0;
    std::string key;
    if (offerRemember) {
        key = MakeRememberedQuestionKey(dialog, kRememberedQuestionPrefix, text != nullptr ? text : "");
        const int stored = ReadRemembered(key);
        if (stored != 0) {
            if ((flags & kAskStoredValue) != 0) {
                return stored;
            }
            // A stored second answer comes back as 0 here, while the requester below answers 2 for
            // the same button; with flags 0x9 the stored 2 is returned unchanged.
            return stored == 1 ? 1 : 0;
        }
    }
    // Stands after the lookup, so a remembered answer wins over the quiet default.
    if (quiet) {
        return 1;
    }
    bool ticked = false;
    const int answer = AskTwo(std::string(), text, button1Text, button2Text, offerRemember, &ticked);
    // The key is filled only when remembering was offered, so the flag guards the write too.
    if (offerRemember && ticked) {
        StoreRemembered(key, answer);
    }
    return answer;
}

int AskReqRememberedWithCaption(const char* caption, const char* text, const char* button1Text,
                                const char* button2Text, long dialog)
{
    const std::string captionText = caption != nullptr ? caption : "";
    // The caption takes the place of the fixed prefix, so the same text under two captions is
    // remembered separately.
    const std::string key =
        MakeRememberedQuestionKey(dialog, captionText, text != nullptr ? text : "");
    const int stored = ReadRemembered(key);
    if (stored != 0) {
        return stored;
    }
    bool ticked = false;
    const int answer = AskTwo(captionText, text, button1Text, button2Text, true, &ticked);
    if (ticked) {
        StoreRemembered(key, answer);
    }
    return answer;
}

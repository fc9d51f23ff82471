/*
 * Maps Win32 message box type bits to a requester, shows it modally and turns the result code back
 * into an answer such as IDOK or IDNO. RequesterMessageBoxSpec makes the choices without any
 * window, and RequesterMessageBox loads texts, builds the CReq and runs it from that spec.
 * RequesterMessageBoxAnswer then reads the same spec, so button positions and answers stay in
 * step.
 */
#include "core/dialogs/requester_message_box.h"

#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_flex.h"
#include "core/dialogs/requester_layout.h"
#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"

namespace {

// Part bits of the box without buttons: icon and text.
constexpr uint32_t kBoxIconAndText = kReqPartIcon | kReqPartText;
// The default-button bit of button n (1..4) in the box's style.
constexpr uint32_t kBoxDefaultButtons[4] = {0x40, 0x100, 0x400, 0x1000};

// texts and answers run in parallel by button position; entries from count on are zero fillers and
// must not be shown or answered.
struct BoxSet {
    int count;
    std::array<long, 3> texts;
    std::array<int, 3> answers;
    int elseAnswer;
    bool noClosing;
};

// The mask keeps the low four bits, so icon and default bits don't disturb the choice: 0x24
// (question icon plus Yes/No) gives 4, the MB_YESNO set.
BoxSet SetOfType(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {2, {kStringOK, kStringCancel, 0}, {IDOK, IDCANCEL, 0}, IDCANCEL, false};
    case MB_ABORTRETRYIGNORE:
        // The first button reads "Cancel" and aborts.
        return {3, {1506, 1581, 1089}, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, true};
    case MB_YESNOCANCEL:
        return {3, {kStringYes, kStringNo, kStringCancel}, {IDYES, IDNO, IDCANCEL}, IDCANCEL, false};
    // Closing is barred because no button means cancel, yet IDNO is still needed as the answer
    // when the requester could not be shown.
    case MB_YESNO:
        return {2, {kStringYes, kStringNo, 0}, {IDYES, IDNO, 0}, IDNO, true};
    case MB_RETRYCANCEL:
        return {2, {1581, kStringCancel, 0}, {IDRETRY, IDCANCEL, 0}, IDCANCEL, false};
    default:
        return {1, {kStringOK, 0, 0}, {IDOK, 0, 0}, IDOK, false};
    }
}

// buttons must be 1..4 and includes Help, since it indexes the tables directly: Yes/No plus Help
// is 3.
int32_t VariantOf(int buttons, bool check)
{
    static constexpr int32_t kPlain[4] = {kReqVariantOneButton, kReqVariantTwoButtons,
                                          kReqVariantThreeButtons, kReqVariantFourButtons};
    static constexpr int32_t kChecked[4] = {kReqVariantCheckOneButton, kReqVariantCheckTwoButtons,
                                            kReqVariantCheckThreeButtons, kReqVariantCheckFourButtons};
    return (check ? kChecked : kPlain)[buttons - 1];
}

}  // namespace

RequesterBoxSpec RequesterMessageBoxSpec(unsigned type, long helpId, bool check)
{
    const BoxSet set = SetOfType(type);
    RequesterBoxSpec spec;
    spec.buttonCount = set.count;
    spec.buttonTexts = set.texts;
    spec.answers = set.answers;
    spec.elseAnswer = set.elseAnswer;
    const unsigned defaultBits = type & MB_DEFMASK;
    // A default beyond the set is dropped: MB_OKCANCEL with MB_DEFBUTTON3 has two buttons, so
    // button 1 stays the default.
    if (defaultBits == MB_DEFBUTTON2 && set.count >= 2) {
        spec.defaultButton = 2;
    } else if (defaultBits == MB_DEFBUTTON3 && set.count >= 3) {
        spec.defaultButton = 3;
    }
    spec.icon = CReq::IconResourceOfStyle(static_cast<int32_t>(type & MB_ICONMASK));
    spec.help = helpId != 0 && helpId != -1;

    spec.style = kBoxIconAndText;
    for (int i = 0; i < set.count; ++i) {
        spec.style |= kReqPartButtons[i];
    }
    if (set.noClosing) {
        spec.style |= kBoxNoClosing;
    }
    if (spec.defaultButton != 1) {
        spec.style |= kBoxDefaultButtons[spec.defaultButton - 1];
    }
    if (check) {
        spec.style |= kReqPartCheck;
    }
    if (spec.help) {
        spec.style |= kBoxHelpButton;
    }
    return spec;
}

int RequesterMessageBoxAnswer(const RequesterBoxSpec& spec, int requesterResult)
{
    // Tested before masking, because a negative code has button bits set and could pass for a
    // button.
    if (requesterResult <= 0) {
        return spec.elseAnswer;
    }
    const int button = requesterResult & kReqResultButtonMask;
    // Help sits after the answer buttons, so with OK/Cancel its position 3 exceeds buttonCount and
    // takes elseAnswer, as the cancelled code does.
    if (button >= 1 && button <= spec.buttonCount) {
        return spec.answers[static_cast<size_t>(button - 1)];
    }
    return spec.elseAnswer;
}

int RequesterMessageBox(const std::string& text, unsigned type, long helpId, bool check,
                        const std::string& caption)
{
    const RequesterBoxSpec spec = RequesterMessageBoxSpec(type, helpId, check);
    std::array<std::string, 4> buttons;
    // Zeroed, since a button with topic 0 answers instead of opening help.
    std::array<int32_t, 4> topics{};
    for (int i = 0; i < spec.buttonCount; ++i) {
        buttons[static_cast<size_t>(i)] = LoadStringLogged(spec.buttonTexts[static_cast<size_t>(i)]);
    }
    // A set has at most three buttons, so Help still fits in the fourth slot.
    int shownButtons = spec.buttonCount;
    if (spec.help) {
        // Help is one more button that opens the topic and leaves the box open.
        buttons[static_cast<size_t>(shownButtons)] = LoadStringLogged(kStringHelp);
        topics[static_cast<size_t>(shownButtons)] = static_cast<int32_t>(helpId);
        ++shownButtons;
    }
    // The requester has its own style bits, so spec.style is not passed on; default button 2
    // shifts the first default bit by one.
    uint32_t style = kReqDefaultButton1 << (spec.defaultButton - 1);
    if ((spec.style & kBoxNoClosing) != 0) {
        style |= kReqNoClosing;
    }
    CReq requester(style, text, check ? LoadStringLogged(kStringDontShowAgain) : std::string(), buttons,
                   topics, static_cast<int32_t>(type & MB_ICONMASK), VariantOf(shownButtons, check), nullptr);
    requester.SetCaption(caption);
    return RequesterMessageBoxAnswer(spec, requester.DoModal());
}

int RequesterMessageBoxById(long textId, unsigned type, long helpId)
{
    return RequesterMessageBox(LoadMessageText(textId), type, helpId);
}

/*
 * Collects a requester's settings piece by piece, shows it, and translates the result code into a
 * zero-based button index. DoModal either passes the object to the main window or calls
 * ShowDialog, which may answer from the settings without showing anything, and otherwise goes
 * through RunRequester. Texts are optional members: unset differs from empty, which matters for
 * the check text and for the getters. Remembering needs both the remember mode and a key, so
 * SetCheckMode must be called before showing.
 */
#include "core/dialogs/requester_flex.h"

#include <cstdarg>
#include <cstring>

#include "core/dialogs/requester_questions.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services.h"
#include "core/text/string_table.h"
#include "platform/text/utf8.h"

CFlexReq::CFlexReq(ReqParentWindow parent, int32_t buttonCount)
{
    // Sets the count to 1 first, so a buttonCount outside 1..4, which SetButtonCount ignores,
    // leaves one button.
    Reset();
    parent_ = parent;
    SetButtonCount(buttonCount);
}

void CFlexReq::Reset()
{
    parent_ = nullptr;
    buttonCount_ = 1;
    style_ = 0;
    iconStyle_ = 0;
    checkMode_ = kCheckNone;
    ticked_ = false;
    answeredFromSetting_ = false;
    text_.reset();
    for (auto& text : buttonTexts_) {
        text.reset();
    }
    checkText_.reset();
    key_.clear();
    helpTopics_.fill(0);
}

void CFlexReq::SetButtonCount(int32_t count)
{
    if (count >= 1 && count <= 4) {
        buttonCount_ = count;
    }
}

bool CFlexReq::SetCheckMode(int32_t mode, std::string_view key)
{
    if (mode == kCheckNone || mode == kCheckPlain) {
        checkMode_ = mode;
        return true;
    }
    // Remembering without a key is refused and leaves mode and key as they were. The other modes
    // do not touch a key set earlier.
    if (mode == kCheckRemember && !key.empty()) {
        checkMode_ = mode;
        key_ = std::string(key);
        return true;
    }
    return false;
}

// Either pointer may be null; value receives 0 whatever the mode.
bool CFlexReq::GetCheckMode(int32_t* mode, int32_t /*ignored*/, int32_t* value) const
{
    if (mode != nullptr) {
        *mode = checkMode_;
    }
    if (value != nullptr) {
        *value = 0;
    }
    return true;
}

std::string CFlexReq::LoadFormat(long id)
{
    return LoadStringLogged(id);
}

void CFlexReq::SetMember(std::optional<std::string>& member, std::string_view text)
{
    // The limit counts bytes. A longer text is cut where Utf8CutPoint says, because a plain byte
    // cut could split a multi-byte character.
    const size_t length = text.size() <= kReqMaxTextLength ? text.size()
                                                            : plat::Utf8CutPoint(text, kReqMaxTextLength);
    member = std::string(text.substr(0, length));
}

void CFlexReq::SetFromStringId(std::optional<std::string>& member, long id, std::string text)
{
    // An unknown id unsets the member, so the text the caller loaded for it is dropped rather than
    // shown.
    if (!HasProgramString(id)) {
        member.reset();
        return;
    }
    SetMember(member, text);
}

// For "Hello", a size of 6 copies the text and its terminator, 5 copies the five characters
// without one, and 4 returns false with the buffer untouched. A caller that needs a terminated
// string must pass at least the length plus one.
bool CFlexReq::CopyOut(const std::optional<std::string>& member, char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 1 || !member.has_value()) {
        return false;
    }
    const std::string& text = *member;
    if (text.size() > static_cast<size_t>(size)) {
        return false;
    }
    // The terminator only when it fits: exactly `size` characters fill the buffer.
    const size_t copied = std::min(text.size() + 1, static_cast<size_t>(size));
    std::memcpy(buffer, text.c_str(), copied);
    return true;
}

void CFlexReq::SetText(std::string_view text)
{
    SetMember(text_, text);
}

void CFlexReq::SetTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // SetMember stores its own copy, so the formatted temporary may end with this statement.
    SetMember(text_, FormatTextV(format, args));
    va_end(args);
}

void CFlexReq::SetTextID(long id)
{
    SetFromStringId(text_, id, LoadFormat(id));
}

bool CFlexReq::GetText(char* buffer, int32_t size) const
{
    return CopyOut(text_, buffer, size);
}

void CFlexReq::SetButtonText(int32_t index, std::string_view text)
{
    if (IsButtonIndex(index)) {
        SetMember(buttonTexts_[static_cast<size_t>(index)], text);
    }
}

void CFlexReq::SetButtonTextF(int32_t index, const char* format, ...)
{
    // Checked before va_start, so the early return leaves no argument list open.
    if (!IsButtonIndex(index)) {
        return;
    }
    va_list args;
    va_start(args, format);
    SetMember(buttonTexts_[static_cast<size_t>(index)], FormatTextV(format, args));
    va_end(args);
}

void CFlexReq::SetButtonTextID(int32_t index, long id)
{
    if (IsButtonIndex(index)) {
        SetFromStringId(buttonTexts_[static_cast<size_t>(index)], id, LoadFormat(id));
    }
}

bool CFlexReq::GetButtonText(int32_t index, char* buffer, int32_t size) const
{
    if (!IsButtonIndex(index)) {
        return false;
    }
    return CopyOut(buttonTexts_[static_cast<size_t>(index)], buffer, size);
}

void CFlexReq::SetButtonValue(int32_t index, int32_t topic)
{
    if (IsButtonIndex(index)) {
        // RunRequester hands the topic on with the button's text, but only for buttons within the
        // count.
        helpTopics_[static_cast<size_t>(index)] = topic;
    }
}

void CFlexReq::SetCheckText(std::string_view text)
{
    SetMember(checkText_, text);
}

void CFlexReq::SetCheckTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SetMember(checkText_, FormatTextV(format, args));
    va_end(args);
}

void CFlexReq::SetCheckTextID(long id)
{
    SetFromStringId(checkText_, id, LoadFormat(id));
}

bool CFlexReq::GetCheckText(char* buffer, int32_t size) const
{
    return CopyOut(checkText_, buffer, size);
}

bool CFlexReq::ReadRememberedAnswer(int32_t* value) const
{
    int32_t answer = kNoRememberedAnswer;
    bool found = false;
    // Without an application or a key the result is false and value still receives
    // kNoRememberedAnswer, so the caller need not set it beforehand.
    if (AppServices().HasApplication() && !key_.empty()) {
        answer = AppServices().GetIniInt(kHiddenDialogsSection, key_, kNoRememberedAnswer);
        found = answer != kNoRememberedAnswer;
    }
    if (value != nullptr) {
        *value = answer;
    }
    return found;
}

void CFlexReq::ForgetRememberedAnswer()
{
    // The entry is overwritten with the marker, not removed; ReadRememberedAnswer then reports it
    // as not found.
    StoreRememberedAnswer(kNoRememberedAnswer);
}

void CFlexReq::StoreRememberedAnswer(int32_t value)
{
    if (AppServices().HasApplication() && !key_.empty()) {
        AppServices().WriteIniInt(kHiddenDialogsSection, key_, value, nullptr);
    }
}

bool CFlexReq::MayRemember(int result) const
{
    // The sign is tested first because -1 has the tick bit set and would pass for a ticked answer.
    if (result < 0 || (result & kReqResultTicked) == 0) {
        return false;
    }
    const int button = result & kReqResultButtonMask;
    // Button 2 is barred by 0x20000 << 1 = 0x40000, so result 10 is not kept with that bit. A
    // ticked cancel, 14, names no button and may be kept.
    if (button >= 1 && button <= 4 && (style_ & (kReqNeverRemember1 << (button - 1))) != 0) {
        return false;
    }
    return true;
}

int CFlexReq::DoModal()
{
    if ((style_ & kReqViaMainWindow) != 0) {
        // There is no fallback to a direct dialog: without a main frame the caller gets -1 and
        // nothing is shown.
        if (!AppServices().HasMainFrame()) {
            return -1;
        }
        return RequesterUi().SendToMainWindow(*this);
    }
    return ShowDialog();
}

int CFlexReq::RunRequester() const
{
    std::array<ReqButtonSpec, 4> buttons;
    for (size_t i = 0; i < 4; ++i) {
        // Slots past the count stay at their defaults, even when a text or topic was set for them.
        if (static_cast<int32_t>(i) < buttonCount_) {
            buttons[i].text = buttonTexts_[i].value_or(std::string());
            buttons[i].topic = helpTopics_[i];
        }
    }
    const std::string text = text_.value_or(std::string());
    if (checkMode_ == kCheckPlain) {
        return RunCheckRequesterEx(style_, text, checkText_.value_or(std::string()), buttons,
                                   iconStyle_, parent_);
    }
    if (checkMode_ == kCheckRemember) {
        // The standard wording replaces only an unset check text; one set to an empty string is
        // used as it is.
        const std::string checkText =
            checkText_.has_value() ? *checkText_ : LoadStringLogged(kStringDontShowAgain);
        return RunCheckRequesterEx(style_, text, checkText, buttons, iconStyle_, parent_);
    }
    return RunRequesterEx(style_, text, buttons, iconStyle_, parent_);
}

// Returns 0..3 for buttons 1..4, 4 for a cancel that names no button, and -1 when there is no
// usable result.
int CFlexReq::ShowDialog()
{
    // The object can be shown again, so the flag from an earlier run must not survive.
    answeredFromSetting_ = false;
    int result = -1;
    switch (checkMode_) {
    case kCheckNone:
    case kCheckPlain:
        result = RunRequester();
        break;
    case kCheckRemember: {
        int32_t stored = kNoRememberedAnswer;
        if (ReadRememberedAnswer(&stored)) {
            const int button = stored & kReqResultButtonMask;
            // The style may now bar a button that was remembered earlier; its answer is then
            // forgotten and the user is asked again.
            if (button >= 1 && button <= 4 &&
                (style_ & (kReqNeverRemember1 << (button - 1))) != 0) {
                ForgetRememberedAnswer();
                stored = kNoRememberedAnswer;
            }
        }
        if (stored >= 0) {
            answeredFromSetting_ = true;
            // An answer from the settings counts as ticked even if the stored number lacks the
            // tick bit, which is why the assignment after the switch skips this case.
            ticked_ = true;
            result = stored;
            break;
        }
        result = RunRequester();
        if (MayRemember(result)) {
            // The whole code is stored, tick included: button 1 is kept as 9, which the next run
            // masks to 1 and returns as index 0.
            StoreRememberedAnswer(result);
        }
        break;
    }
    default:
        return -1;
    }

    if (result < 0) {
        return -1;
    }
    if (!answeredFromSetting_) {
        ticked_ = (result & kReqResultTicked) != 0;
    }
    const int button = result & kReqResultButtonMask;
    if (button >= 1 && button <= 4) {
        // Result 10 masks to button 2 and gives index 1.
        return button - 1;
    }
    // The codes 0, 5 and 7 name neither a button nor a cancel and give -1.
    return button == kReqResultCancelled ? 4 : -1;
}

int ShowFlexReq(CFlexReq* requester)
{
    // Goes straight to ShowDialog, so kReqViaMainWindow is not looked at and the requester is not
    // sent to the main window from here.
    return requester != nullptr ? requester->ShowDialog() : -1;
}

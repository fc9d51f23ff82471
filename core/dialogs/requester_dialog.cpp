/*
 * Decides what a requester shows and which result a button, Enter or Escape gives, leaving the
 * drawing to the interface behind RequesterUi. DoModal settles the input lock and the visible
 * parts, then hands this object over; the layout methods, FinishInit and the answer methods work
 * on the state prepared there. An answer that does not end the dialog is an empty ReqAnswer, while
 * one that does carries the button number plus the tick. The style bits drive most of these
 * choices and stay unchanged after construction.
 */
#include "core/dialogs/requester_dialog.h"

#include <utility>

#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services.h"

namespace {

// Only spaces are trimmed; tabs and line breaks stay. A text of nothing but spaces becomes empty.
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The button n (1..4) that a group of four style bits starting at `first` names.
int ButtonOfBits(uint32_t style, uint32_t first)
{
    // The lowest set bit wins when a style names several buttons. With first 0x2000, a style of
    // 0x4000 matches at n = 2.
    for (int n = 1; n <= 4; ++n) {
        if ((style & (first << (n - 1))) != 0) {
            return n;
        }
    }
    return 0;
}

}  // namespace

CReq::CReq(uint32_t style, std::string text, std::string checkText,
           const std::array<std::string, 4>& buttonTexts, const std::array<int32_t, 4>& helpTopics,
           int32_t iconStyle, int32_t variant, ReqParentWindow parent)
    : style_(style),
      text_(std::move(text)),
      checkText_(std::move(checkText)),
      buttonTexts_(buttonTexts),
      helpTopics_(helpTopics),
      variant_(variant),
      iconStyle_(iconStyle),
      parent_(parent)
{
}

int CReq::DoModal()
{
    // The lock starts before the window exists, so not even the first key press gets through.
    inputEnabled_ = (style_ & kReqInputLock) == 0;
    // Must come before the window runs: until then visibleParts_ is 0 and the icon is the
    // exclamation mark, whatever the variant and icon style say.
    PrepareForDisplay();
    return RequesterUi().RunRequesterDialog(*this);
}

void CReq::PrepareForDisplay()
{
    for (std::string& text : buttonTexts_) {
        text = TrimBlanks(text);
    }
    visibleParts_ = VisiblePartsOfVariant(variant_);
    iconResource_ = IconResourceOfStyle(iconStyle_);
    visibleParts_ |= kReqPartIcon;
}

// Each current value is passed as the default, so a reader that returns its default for a missing
// key leaves that spacing as it was. An empty reader is refused first, since calling it would
// throw.
void CReq::OnDesignerSkinIniRead(const SkinIntReader& readInt)
{
    if (!readInt) {
        return;
    }
    const std::string section = "QZGUIRequester";
    spacing_.border = readInt(section, "offsetBorder", spacing_.border);
    spacing_.margin = readInt(section, "offsetMargin", spacing_.margin);
    spacing_.titleOffset = readInt(section, "offsetTitle", spacing_.titleOffset);
    spacing_.buttonGap = readInt(section, "offsetButton", spacing_.buttonGap);
    spacing_.subline = readInt(section, "offsetSubline", spacing_.subline);
    spacing_.inset = readInt(section, "offsetInset", spacing_.inset);
}

ReqTextLayout CReq::LayoutText(const ReqTextGeometry& geometry, const ITextMetrics& textFont,
                               const ITextMetrics& checkFont, const ITextMetrics& buttonFont)
{
    ReqTextLayout layout = LayoutRequesterText(style_, text_, checkText_, buttonTexts_, geometry,
                                               textFont, checkFont, buttonFont);
    if (layout.laidOut) {
        // On success the wrapped text replaces the message, so Text() and a second layout start
        // from the wrapped form. On failure the message stays as it was.
        text_ = layout.text;  // the check text keeps its unwrapped form
    }
    return layout;
}

ReqArrangement CReq::ArrangeControls(const ReqControls& controls, int iconWidth, int iconHeight,
                                     int clientWidth, int clientHeight) const
{
    return ArrangeRequesterControls(controls, visibleParts_, iconWidth, iconHeight, spacing_,
                                    clientWidth, clientHeight);
}

bool CReq::FinishInit()
{
    // The style bit sets the box here, overriding an earlier SetChecked.
    checked_ = (style_ & kReqCheckTicked) != 0;
    if ((style_ & kReqInputLock) != 0) {
        lockTimer_ = kReqLockTimerId;
        return true;
    }
    inputEnabled_ = true;
    return false;
}

void CReq::OnLockTimer(IRequesterWindow& window)
{
    // The order matters: the timer is stopped before the wait so that it cannot fire again, and
    // input opens last.
    window.KillLockTimer();
    lockTimer_ = 0;
    // A held Escape would otherwise close the dialog the moment input opens.
    while (window.IsEscapeDown()) {
        window.SleepMs(20);
    }
    // Escape presses queued during the wait must go while input is still closed, or OnCancel would
    // accept them afterwards.
    window.DropPendingMessages();
    inputEnabled_ = true;
}

ReqAnswer CReq::OnButton(int button)
{
    if (button < 1 || button > 4) {
        return {};
    }
    const int32_t topic = helpTopics_[static_cast<size_t>(button - 1)];
    // A button with a help topic never answers, so the dialog stays open and its number is not
    // returned.
    if (topic != 0) {
        RequesterUi().OpenHelpTopic(topic);
        return {};
    }
    // Button 2 with the box ticked gives 2 + 8 = 10; unticked it gives 2.
    return {true, WithTick(button)};
}

ReqAnswer CReq::OnOK()
{
    if ((style_ & kReqNoClosing) != 0) {
        return {};
    }
    const int button = DefaultButton();
    // Without a default button Enter does nothing.
    if (button == 0) {
        return {};
    }
    return {true, WithTick(button)};
}

ReqAnswer CReq::OnCancel()
{
    if (!inputEnabled_ || (style_ & kReqNoClosing) != 0) {
        return {};
    }
    const int button = CancelButton();
    // With no cancel button named, closing gives 6, or 14 when ticked; the tick is reported even
    // on a cancel.
    return {true, WithTick(button != 0 ? button : kReqResultCancelled)};
}

void CReq::OnCheckLabelClicked()
{
    checked_ = !checked_;
}

uint32_t CReq::VisiblePartsOfVariant(int32_t variant)
{
    const uint32_t base = kReqPartIcon | kReqPartText;
    switch (variant) {
    case kReqVariantTwoButtons:
        return base | kReqPartButton1 | kReqPartButton2;
    case kReqVariantThreeButtons:
        return base | kReqPartButton1 | kReqPartButton2 | kReqPartButton3;
    case kReqVariantFourButtons:
        return base | kReqPartButton1 | kReqPartButton2 | kReqPartButton3 | kReqPartButton4;
    case kReqVariantCheckOneButton:
        return base | kReqPartCheck | kReqPartButton1;
    case kReqVariantCheckTwoButtons:
        return base | kReqPartCheck | kReqPartButton1 | kReqPartButton2;
    case kReqVariantCheckThreeButtons:
        return base | kReqPartCheck | kReqPartButton1 | kReqPartButton2 | kReqPartButton3;
    case kReqVariantCheckFourButtons:
        return base | kReqPartCheck | kReqPartButton1 | kReqPartButton2 | kReqPartButton3 |
               kReqPartButton4;
    // An unknown variant falls back to one button, the same parts as kReqVariantOneButton.
    default:
        return base | kReqPartButton1;
    }
}

uint32_t CReq::IconResourceOfStyle(int32_t iconStyle)
{
    // Only the icon bits count, so a full message-box type may be passed. MB_ICONEXCLAMATION,
    // 0x30, has no case of its own and takes the default, as does 0.
    switch (iconStyle & 0xF0) {
    case 0x10:
        return kIconStop;
    case 0x20:
        return kIconQuestion;
    case 0x40:
        return kIconInformation;
    default:
        return kIconExclamation;
    }
}

int CReq::DefaultButton() const
{
    return ButtonOfBits(style_, kReqDefaultButton1);
}

int CReq::CancelButton() const
{
    // The four cancel bits run from 0x200 to 0x1000, just below the default-button bits at 0x2000,
    // so the two groups do not overlap.
    return ButtonOfBits(style_, kReqCancelAnswersButton1);
}

std::string CReq::Caption() const
{
    // Looked up at each call, so the program's name is used as long as no caption has been set.
    return caption_.empty() ? AppServices().GetProgramTextShort() : caption_;
}

#pragma once
// The requester dialog's logic: what it shows (layout variant, icon, texts),
// how its text is laid out, and what each button, Enter, Escape and the
// input lock answer. The window itself is drawn by the user interface behind
// the requester seam (requester_ui.h), which calls back into this object; the
// headless implementation answers through the same logic without a window.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/dialogs/requester_layout.h"

// A requester's parent window, opaque to the core (null = none).
using ReqParentWindow = void*;

// Requester style bits (besides the wrapping bits of requester_layout.h).
inline constexpr uint32_t kReqCheckTicked = 0x1;
inline constexpr uint32_t kReqCancelAnswersButton1 = 0x200;  // << (n - 1) for button n
inline constexpr uint32_t kReqDefaultButton1 = 0x2000;       // << (n - 1) for button n
inline constexpr uint32_t kReqNeverRemember1 = 0x20000;      // << (n - 1); CFlexReq only
inline constexpr uint32_t kReqInputLock = 0x200000;
inline constexpr uint32_t kReqViaMainWindow = 0x400000;      // CFlexReq only
// No closing: Enter, Escape and closing the window do nothing; only a button answers.
inline constexpr uint32_t kReqNoClosing = 0x800000;

// Result codes: 1..4 the button, 6 cancelled without a cancel button, plus
// 8 when the check box was ticked; -1 when the requester was not shown.
inline constexpr int kReqResultCancelled = 6;
inline constexpr int kReqResultTicked = 8;
inline constexpr int kReqResultButtonMask = 7;

// Layout variants (dialog numbers): which parts besides icon and text show.
inline constexpr int32_t kReqVariantOneButton = 2872;
inline constexpr int32_t kReqVariantTwoButtons = 2864;
inline constexpr int32_t kReqVariantThreeButtons = 2875;
inline constexpr int32_t kReqVariantFourButtons = 2877;
inline constexpr int32_t kReqVariantCheckOneButton = 2873;
inline constexpr int32_t kReqVariantCheckTwoButtons = 2874;
inline constexpr int32_t kReqVariantCheckThreeButtons = 2876;
inline constexpr int32_t kReqVariantCheckFourButtons = 2878;

// Standard system icons.
inline constexpr uint32_t kIconStop = 32513;
inline constexpr uint32_t kIconQuestion = 32514;
inline constexpr uint32_t kIconExclamation = 32515;
inline constexpr uint32_t kIconInformation = 32516;

// Lock timer of the input lock: identifier and delay.
inline constexpr int kReqLockTimerId = 1;
inline constexpr int kReqLockTimerMs = 100;

// What a shown requester window offers its logic while the input lock ends.
class IRequesterWindow {
public:
    virtual ~IRequesterWindow() = default;
    virtual bool IsEscapeDown() = 0;
    virtual void SleepMs(int milliseconds) = 0;
    virtual void DropPendingMessages() = 0;
    virtual void KillLockTimer() = 0;
};

// How a requester command ended: whether the dialog closes, and its result.
struct ReqAnswer {
    bool ends = false;
    int result = 0;
};

class CReq {
public:
    CReq(uint32_t style, std::string text, std::string checkText,
         const std::array<std::string, 4>& buttonTexts, const std::array<int32_t, 4>& helpTopics,
         int32_t iconStyle, int32_t variant, ReqParentWindow parent);

    // Shows the requester through the user interface (modal); its result code.
    int DoModal();

    // The initialisation that needs no window: button texts trimmed, visible
    // parts of the variant, the icon. DoModal runs it.
    void PrepareForDisplay();
    // Reads the spacing values through the skin file's integer reader.
    using SkinIntReader =
        std::function<int(const std::string& section, const std::string& key, int def)>;
    void OnDesignerSkinIniRead(const SkinIntReader& readInt);
    // Lays out the text (the message becomes its wrapped form) and arranges the controls.
    ReqTextLayout LayoutText(const ReqTextGeometry& geometry, const ITextMetrics& textFont,
                             const ITextMetrics& checkFont, const ITextMetrics& buttonFont);
    ReqArrangement ArrangeControls(const ReqControls& controls, int iconWidth, int iconHeight,
                                   int clientWidth, int clientHeight) const;
    // After initialisation: the lock timer runs with the input lock, else input is enabled.
    // True when the caller must start the lock timer.
    bool FinishInit();
    // The lock timer fired: waits until Escape is released, drops what the
    // held key queued, then takes input.
    void OnLockTimer(IRequesterWindow& window);

    // Answers.
    ReqAnswer OnButton(int button);  // 1..4; a button with a help topic opens it and stays
    ReqAnswer OnOK();
    ReqAnswer OnCancel();
    void OnCheckLabelClicked();

    static uint32_t VisiblePartsOfVariant(int32_t variant);
    static uint32_t IconResourceOfStyle(int32_t iconStyle);

    uint32_t Style() const { return style_; }
    const std::string& Text() const { return text_; }
    const std::string& CheckText() const { return checkText_; }
    const std::string& ButtonText(int index) const { return buttonTexts_.at(static_cast<size_t>(index)); }
    int32_t HelpTopic(int index) const { return helpTopics_.at(static_cast<size_t>(index)); }
    int32_t IconStyle() const { return iconStyle_; }
    uint32_t IconResource() const { return iconResource_; }
    int32_t Variant() const { return variant_; }
    uint32_t VisibleParts() const { return visibleParts_; }
    ReqParentWindow Parent() const { return parent_; }
    const ReqSpacing& Spacing() const { return spacing_; }
    bool IsInputEnabled() const { return inputEnabled_; }
    bool IsChecked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    // 1..4 from the default / cancel style bits, 0 when none.
    int DefaultButton() const;
    int CancelButton() const;
    // The caption: the program's short display name unless one was given.
    std::string Caption() const;
    void SetCaption(std::string caption) { caption_ = std::move(caption); }

private:
    int WithTick(int code) const { return code + (checked_ ? kReqResultTicked : 0); }

    uint32_t style_;
    std::string text_;
    std::string checkText_;
    std::array<std::string, 4> buttonTexts_;
    std::array<int32_t, 4> helpTopics_;
    bool inputEnabled_ = true;
    int lockTimer_ = 0;
    int32_t variant_;
    uint32_t visibleParts_ = 0;
    int32_t iconStyle_;
    uint32_t iconResource_ = kIconExclamation;
    ReqParentWindow parent_;
    ReqSpacing spacing_;
    bool checked_ = false;
    std::string caption_;
};

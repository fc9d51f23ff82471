#pragma once
// A requester assembled in code: a text, one to four buttons, style and icon
// bits, and optionally a check box or a "Don't show this message again" box
// whose answer is kept in the settings section "Hidden Dialogs". It shows
// itself through the requester dialog (CReq).
//
// Texts given to the plain setters are used literally ("50%" shows "50%").
// The ...F setters take a printf format that the compiler checks; the ...ID
// setters with arguments fill the string-table text's places with them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dialogs/requester_dialog.h"
#include "core/text/text_format.h"

inline constexpr const char* kHiddenDialogsSection = "Hidden Dialogs";
// The value that marks a remembered answer as absent.
inline constexpr int kNoRememberedAnswer = -9;
// Texts of a requester are cut to this many bytes (at a character boundary).
inline constexpr size_t kReqMaxTextLength = 3999;

// Check modes.
inline constexpr int32_t kCheckNone = 0;
inline constexpr int32_t kCheckPlain = 1;
inline constexpr int32_t kCheckRemember = 2;

// String-table identifiers the requesters use.
inline constexpr long kStringDontShowAgain = 183;

class CFlexReq {
public:
    explicit CFlexReq(ReqParentWindow parent = nullptr, int32_t buttonCount = 1);
    virtual ~CFlexReq() = default;

    void SetButtonCount(int32_t count);  // 1..4; other values are ignored
    int32_t GetButtonCount() const { return buttonCount_; }
    void SetParent(ReqParentWindow parent) { parent_ = parent; }
    ReqParentWindow GetParent() const { return parent_; }

    // 0 and 1 set the mode; 2 needs a non-empty key. False (nothing changed) otherwise.
    bool SetCheckMode(int32_t mode, std::string_view key = {});
    bool GetCheckMode(int32_t* mode, int32_t ignored, int32_t* value) const;
    int32_t GetCheckModeValue() const { return checkMode_; }

    void SetText(std::string_view text);
    void SetTextF(const char* format, ...) VIDCRAFT_TEXT_PRINTF(2, 3);
    void SetTextID(long id);
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void SetTextID(long id, const Args&... args)
    {
        SetFromStringId(text_, id, FormatRuntimeArgs(LoadFormat(id).c_str(), args...));
    }
    bool GetText(char* buffer, int32_t size) const;

    void SetButtonText(int32_t index, std::string_view text);
    void SetButtonTextF(int32_t index, const char* format, ...) VIDCRAFT_TEXT_PRINTF(3, 4);
    void SetButtonTextID(int32_t index, long id);
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void SetButtonTextID(int32_t index, long id, const Args&... args)
    {
        if (IsButtonIndex(index)) {
            SetFromStringId(buttonTexts_[static_cast<size_t>(index)], id,
                            FormatRuntimeArgs(LoadFormat(id).c_str(), args...));
        }
    }
    bool GetButtonText(int32_t index, char* buffer, int32_t size) const;
    void SetButtonValue(int32_t index, int32_t topic);

    void SetCheckText(std::string_view text);
    void SetCheckTextF(const char* format, ...) VIDCRAFT_TEXT_PRINTF(2, 3);
    void SetCheckTextID(long id);
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void SetCheckTextID(long id, const Args&... args)
    {
        SetFromStringId(checkText_, id, FormatRuntimeArgs(LoadFormat(id).c_str(), args...));
    }
    bool GetCheckText(char* buffer, int32_t size) const;

    void SetChecked(bool checked) { ticked_ = checked; }
    bool IsChecked() const { return ticked_; }
    bool WasAnsweredFromSetting() const { return answeredFromSetting_; }
    void SetStyle(uint32_t style) { style_ = style; }
    uint32_t GetStyle() const { return style_; }
    void SetIconStyle(int32_t iconStyle) { iconStyle_ = iconStyle; }
    int32_t GetIconStyle() const { return iconStyle_; }
    const std::string& GetKey() const { return key_; }

    // The remembered answer under the key ("Hidden Dialogs"), kNoRememberedAnswer
    // when none; false without the application's settings, a key or a value.
    bool ReadRememberedAnswer(int32_t* value) const;
    void ForgetRememberedAnswer();
    void StoreRememberedAnswer(int32_t value);
    // Whether a requester result may be remembered: shown, ticked, and its
    // button not excluded by a never-remember style bit.
    bool MayRemember(int result) const;

    // Shows the requester; through the main window with kReqViaMainWindow
    // (-1 when there is none). Results: 0..3 the button, 4 cancelled, -1 not shown.
    int DoModal();
    // Runs the dialog now (or answers from the setting in remember mode).
    int ShowDialog();
    // One button, no parent, style, icon and check mode 0, no texts, no key.
    void Reset();

private:
    bool IsButtonIndex(int32_t index) const { return index >= 0 && index < buttonCount_; }
    static std::string LoadFormat(long id);
    static void SetMember(std::optional<std::string>& member, std::string_view text);
    static void SetFromStringId(std::optional<std::string>& member, long id, std::string text);
    static bool CopyOut(const std::optional<std::string>& member, char* buffer, int32_t size);
    int RunRequester() const;

    ReqParentWindow parent_ = nullptr;
    int32_t buttonCount_ = 1;
    uint32_t style_ = 0;
    int32_t iconStyle_ = 0;
    int32_t checkMode_ = kCheckNone;
    bool ticked_ = false;
    bool answeredFromSetting_ = false;
    std::optional<std::string> text_;
    std::array<std::optional<std::string>, 4> buttonTexts_;
    std::optional<std::string> checkText_;
    std::string key_;
    std::array<int32_t, 4> helpTopics_{};
};

// The main window's handler of message 1047 runs this: the requester's
// ShowDialog, or -1 without one.
int ShowFlexReq(CFlexReq* requester);

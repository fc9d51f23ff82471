#pragma once
// The message box contract on the requester: the button set, default button,
// icon and Help button of the type bits, and the message box's answer
// (IDOK .. IDNO) from the requester's result. RequesterMessageBox shows it
// through the requester seam, so the skinned requester or the headless
// answers give the same answers.

#include <array>
#include <cstdint>
#include <string>

// Requester part bits of the box (requester_layout.h), plus these.
inline constexpr uint32_t kBoxNoClosing = 0x2000;
inline constexpr uint32_t kBoxHelpButton = 0x8000;

// String-table identifier of the Help button's text.
inline constexpr long kStringHelp = 2728;

struct RequesterBoxSpec {
    int buttonCount = 1;                  // 1..3, without Help
    std::array<long, 3> buttonTexts{};    // string ids of the buttons in order
    std::array<int, 3> answers{};         // the answer of each button
    int elseAnswer = 0;                   // Escape, closing, no button
    uint32_t style = 0;                   // icon, text, check, buttons, defaults, no-closing, Help
    int defaultButton = 1;                // 1..3
    uint32_t icon = 0;                    // 32513 .. 32516
    bool help = false;                    // a Help button after the buttons
};

// The box of the low four type bits (unknown sets are MB_OK), the default of
// MB_DEFBUTTON2/3 (button 1 when the set has no such button), the icon of the
// icon bits, Help for a help id other than 0 and -1, and the check box with
// `check`.
RequesterBoxSpec RequesterMessageBoxSpec(unsigned type, long helpId, bool check = false);

// The box's answer for a requester result code (button 1..4 plus the tick
// bit, 6 cancelled, -1 not shown).
int RequesterMessageBoxAnswer(const RequesterBoxSpec& spec, int requesterResult);

// Shows the text in the requester with the box of `type`; IDOK .. IDNO. With
// `check` the box offers "Don't show this message again" (its state is the
// caller's business: the seam does not return it). An empty caption shows the
// program's short name.
int RequesterMessageBox(const std::string& text, unsigned type, long helpId, bool check = false,
                        const std::string& caption = {});
// The same with the text of a string-table entry ("Error #<id>" when missing).
int RequesterMessageBoxById(long textId, unsigned type, long helpId);

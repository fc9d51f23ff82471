#pragma once
// The message box by text or identifier, and two-button questions whose
// answer the user may have remembered ("Don't show this message again") in
// the settings section "Hidden Dialogs" under a key made of the dialog number
// and a digest of the question.

#include <cstdint>
#include <string>
#include <string_view>

// Dialog numbers of the remembered questions.
inline constexpr long kRememberedByIdsDialog = 188;
inline constexpr long kRememberedQuestionDialog = 559;
// Flags of AskReqRemembered.
inline constexpr int32_t kAskOfferRemember = 0x1;   // offer the box and look up an answer
inline constexpr int32_t kAskStoredValue = 0x8;     // give a remembered answer as stored
// The prefix of the question digest when there is no caption.
inline constexpr const char* kRememberedQuestionPrefix = "Tovek";

// The message box with the buttons of the type bits; IDOK..IDNO, never 0.
// Flags other than 0 and -1 are handed to the box (its remember option).
int ShowReqMessageBox(const char* text, uint32_t type, int32_t flags);
// The same with the text of a string-table entry ("Error #<id>" when missing).
int ShowReqMessageBoxByID(long id, uint32_t type, int32_t flags);

// "0x%04lx" of the dialog number, "*", and the first 8 lowercase digits of the
// MD5 digest of prefix followed by text.
std::string MakeRememberedQuestionKey(long dialog, std::string_view prefix, std::string_view text);
// The same for a question named by a text in place of a dialog number:
// "<name>*" and the digest.
std::string MakeRememberedQuestionKeyOfName(std::string_view name, std::string_view prefix, std::string_view text);

// Two-button question. With kAskOfferRemember a remembered answer is returned
// at once (as stored with kAskStoredValue, else 1 for a stored first answer
// and 0 for a stored second); quiet and nothing remembered answers 1;
// otherwise the requester asks, answering 1 (first button) or 2, and a ticked
// box keeps the answer.
int AskReqRemembered(const char* text, const char* button1Text, const char* button2Text,
                     int32_t flags, long dialog, bool quiet);
// Always with the remember box and a caption; the digest covers caption and
// text. The remembered or given answer: 1 (first) or 2.
int AskReqRememberedWithCaption(const char* caption, const char* text, const char* button1Text,
                                const char* button2Text, long dialog);

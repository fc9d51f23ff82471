/*
 * Asks the user for a number or a new name and holds the logic behind those two dialogs. AskNumber
 * and AskRename build a dialog object and run it through SmallDialogsUi(), whose implementation
 * writes the entry back into that object; the entry is used only after IDOK. TakeValueText turns
 * typed text into a number, and AskNumber then applies the range, reopening the dialog until a
 * number fits or the user cancels.
 */
#include "core/dialogs/small_dialogs.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/dialogs/small_dialogs_ui.h"
#include "core/messages/message_box.h"
#include "core/text/numeric_helpers.h"
#include "core/text/round_to_int.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "platform/text/utf8.h"

namespace {

std::string LoadDialogText(long id) {
    std::string text = LoadStringTemp(id);
    text.resize(plat::Utf8CutPoint(text, kSmallDialogTextMax));
    return text;
}

// The current value as the dialog is opened with it: printed, then read back.
float PrintedValue(const std::string& printed) { return std::strtof(printed.c_str(), nullptr); }

}  // namespace

int CNumber::DoModal() { return SmallDialogsUi().RunNumberDialog(*this); }

std::string CNumber::ValueText() const { return FormatText("%.*g", FLT_DIG, static_cast<double>(m_value)); }

bool CNumber::TakeValueText(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    // Blank text must be refused here: strtof would convert nothing and leave end at the
    // terminator, so the text would pass as 0.
    if (*begin == '\0') return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    while (*end == ' ' || *end == '\t') ++end;
    // Only a plain finite number: "nan" would pass every range check.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(parsed)) return false;
    m_value = parsed;
    return true;
}

std::string FormatNumberLimit(float limit) {
    const double value = limit;
    if (IsNearlyEqual(value, static_cast<double>(RoundToInt64(value, kRoundNearest)), 0.000001)) {
        return FormatText("%.0f", value);
    }
    return FormatText("%.2f", value);
}

void ShowNumberRangeError(float minimum, float maximum) {
    const std::string text = FormatRuntimeArgs(LoadStringTemp(kStringNumberRange).c_str(), FormatNumberLimit(minimum),
                                               FormatNumberLimit(maximum));
    ShowMessage(text.c_str());
}

bool AskNumber(float* value, long captionId, long textId, long text2Id, float minimum, float maximum) {
    if (value == nullptr) return false;
    const std::string caption = LoadDialogText(captionId);
    const std::string text = LoadDialogText(textId);
    const std::string text2 = LoadDialogText(text2Id);
    // Every opening shows the caller's value, also after a rejected entry.
    // The caller's value itself changes only when a number is accepted: a
    // cancelled dialog must not leave 0 or a rejected number behind.
    const std::string printed = FormatText("%f", static_cast<double>(*value));
    // Equal limits still form a range: 5 to 5 accepts only 5, while 5 to 1 switches the check off.
    // The limits themselves are accepted.
    const bool checkRange = !(maximum < minimum);
    for (;;) {
        CNumber dialog;
        // Printing with six decimals rounds the value the dialog starts with: 0.12345678 opens as
        // 0.123457, and OK without typing stores that rounded number.
        dialog.m_value = PrintedValue(printed);
        dialog.m_caption = caption;
        dialog.m_text = text;
        dialog.m_text2 = text2;
        if (dialog.DoModal() != IDOK) return false;
        const float entered = dialog.m_value;
        if (checkRange && (entered < minimum || entered > maximum)) {
            ShowNumberRangeError(minimum, maximum);
            continue;
        }
        *value = entered;
        return true;
    }
}

CRenameDlg::CRenameDlg(SmallDialogParent parent, std::string name, int32_t captionId)
    : m_parent(parent), m_captionId(captionId), m_name(std::move(name)) {}

int CRenameDlg::DoModal() { return SmallDialogsUi().RunRenameDialog(*this); }

std::string CRenameDlg::CaptionText() const {
    if (m_captionId == 0) return {};
    return LoadStringTemp(m_captionId);
}

void CRenameDlg::OnOK(const std::string& editText) { m_name = editText; }

std::string AskRename(SmallDialogParent parent, int32_t captionId, const char* name) {
    const std::string given = name != nullptr ? name : "";
    CRenameDlg dialog(parent, given, captionId);
    if (dialog.DoModal() == IDOK) return dialog.m_name;
    return given;
}

#pragma once
// The one-line text dialog on the program's dialog base ("Rename DVD audio
// track" in its template): the caller's text, label and title, the text
// selected whole at opening when asked, and OK reading the edit back.

#include <functional>
#include <string>
#include <vector>

#include "gui/program/tuvo_beauty_dialog.h"

inline constexpr UINT kZazuEditTemplate = 8695;
inline constexpr int kZazuEditTextId = 8696;
inline constexpr int kZazuEditLabelId = 8697;
inline constexpr int kZazuEditFrameId = 1226;

// Template 8695 in memory: the edit, OK, Cancel, the centred label, the hidden frame.
std::vector<uint16_t> ZazuEditTemplate();

class CZazuEditDlg : public CQZTuvo_BeautyDialog {
public:
    static constexpr const char* kLayoutFile = "CZazuEditDialg.ini";

    explicit CZazuEditDlg(CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Stores both; the edit shows the text at once while the dialog exists.
    void SetText(const std::string& text, bool selectAll);
    // The text, read back from the edit first while the dialog exists.
    std::string GetText();

    // Set before DoModal; empty keeps the template's label or caption.
    std::string m_label;
    std::string m_title;

    // Given to every such dialog once it is up (for scripted input), process-wide.
    static std::function<void(CZazuEditDlg&)>& OnShown();

private:
    std::string text_;
    bool selectAll_ = false;
    std::vector<uint16_t> template_;
};

#pragma once
// The list of a batch run's results as a window: one line per conversion
// task with its outcome, in the program's skinned dialog. With a time-out
// the OK button counts the seconds down and the list closes as with OK when
// they run out. Without its skin layout it ends with the program's load
// message.

#include <string>
#include <vector>

#include "gui/program/tuvo_beauty_dialog.h"

class CListRequesterWithTimeoutDlg : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 8384;
    static constexpr UINT kTimer = 1;
    static constexpr const char* kLayoutFile = "CListRequesterWithTimeoutDlg.ini";

    explicit CListRequesterWithTimeoutDlg(CWnd* parent);

    void AddLine(const std::string& text) { lines_.push_back(text); }
    // Seconds until the list closes by itself (0: never); the previous value.
    int SetTimeout(int seconds);

    BOOL OnInitDialog() override;

    // Tests step the count-down by sending the timer's messages themselves.
    static void UseSystemTimer(bool on) { systemTimer_ = on; }

private:
    void OnTimer(UINT_PTR id);
    void OnDestroy();

    std::vector<std::string> lines_;
    int timeout_ = 0;
    int ticks_ = 0;
    static inline bool systemTimer_ = true;
};

// Shows `lines` modally; with `timeoutSeconds` the list closes by itself.
INT_PTR ShowBatchResultList(const std::vector<std::string>& lines, int timeoutSeconds, CWnd* parent);

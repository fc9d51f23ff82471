#pragma once
// The CD track copy engine: the program's copier over the CD access layer,
// its progress window (as logic: the texts, boxes and lines it shows, and
// the cancel flag a click on "Cancel" sets), the messages of the copier's
// error codes, and the one-call copy of a whole track.
//
// The copy runs on the user-interface thread. Every notification dispatches
// at most one waiting message of the thread's queue; that is the only way a
// click on "Cancel" reaches a running copy.

#include <string>
#include <vector>

#include "platform/cd/dac.h"
#include "platform/ui/ui_types.h"

// The caption of the progress window, set by the caller before each copy.
void SetCdCopyProgressCaption(const std::string& caption);
std::string GetCdCopyProgressCaption();

// The progress window "Copying audio data..." as logic.
class CCopyDlg {
public:
    static constexpr int kIdProgress = 1044;
    static constexpr int kIdRead = 1045;
    static constexpr int kIdWrite = 1046;
    static constexpr int kIdSync = 1047;
    static constexpr int kIdStatus = 1048;
    static constexpr int kIdPercent = 1049;

    explicit CCopyDlg(HWND parent);
    ~CCopyDlg();
    CCopyDlg(const CCopyDlg&) = delete;
    CCopyDlg& operator=(const CCopyDlg&) = delete;

    // The window that receives the dialog's commands (IDCANCEL: "Cancel").
    HWND Hwnd() const { return hwnd_; }
    // "Cancel": sets the cancel flag and closes the window.
    void OnCancel();

    int cancel = 0;
    bool visible = false;
    std::string title;
    int rangeLow = 0;
    int rangeHigh = 0;
    int progress = 0;
    std::string percentText = "0.0 %";
    bool readChecked = false;
    bool writeChecked = false;
    bool syncChecked = false;
    std::vector<std::string> statusLines;

private:
    HWND hwnd_ = nullptr;
};

class CMyDAC final : public CDAC {
public:
    // Copies `count` sectors from `start` of `cd` into `sink`; the progress
    // window is made with `parent` (or none).
    CMyDAC(CBaseCD* cd, CBaseWave* sink, long start, long count, int singleTrack, HWND parent);
    ~CMyDAC() override;

    CCopyDlg& Progress() { return *dialog_; }
    // Dispatches at most one waiting message, then passes a cancel on.
    void PumpCopyMessages();

    void OnCopyBegin() override;
    void OnCopyPercent(float percent) override;
    void OnReadBegin() override;
    void OnReadEnd() override;
    void OnSyncBegin() override;
    void OnSyncEnd() override;
    void OnWriteBegin() override;
    void OnWriteEnd() override;
    void OnSyncError() override;
    void OnReRead(long start, long count) override;
    void OnSkip(long start, long count) override;
    void OnCopyEnd() override;

private:
    CCopyDlg* dialog_;
};

// The progress window of the copy running on the calling thread, or null.
HWND GetRunningCopyWindow();

// Shows the message of a copier error code (codes without one show nothing).
void ShowDacError(int code);
// The string identifier of a copier error code's message; 0 for none.
long DacErrorStringId(int code);

// Copies the whole track `track` of the CD in the drive of `letter` (0 for
// A:) into `sink`. 2 when the letter has no drive; else the copier's code.
int CopyCdTrackToSink(int letter, int track, CBaseWave* sink, int native);

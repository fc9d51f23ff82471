/*
 * Copies one CD track into a wave sink and mirrors the progress into a window held as plain data.
 * CopyCdTrackToSink finds the drive and the track's start and length, then builds a CMyDAC, whose
 * notifications fill the fields of its CCopyDlg. The notifications between begin and end finish in
 * PumpCopyMessages, where a click on "Cancel" becomes StopCopy. The caption is shared between
 * threads under a lock and is read when the copy begins; the running dialog is known per thread.
 */
#include "engine/video/cd/cd_copy_engine.h"

#include <cstdio>
#include <mutex>

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "engine/video/cd/cd_drive_services.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

std::mutex g_captionLock;
std::string g_caption;

// The codes have gaps (3 is followed by 6), so the table is searched by code and not indexed: code
// 6 gives string 314.
constexpr struct {
    int code;
    long id;
} kDacErrors[] = {
    {1, 311},  {2, 312},  {3, 313},  {6, 314},  {8, 315},  {11, 316},  {12, 317},
    {14, 318}, {15, 319}, {256, 320}, {257, 321}, {258, 322}, {259, 323}, {260, 324},
};

thread_local CCopyDlg* t_running = nullptr;

std::string Text(long id) { return LoadMessageText(id); }

}  // namespace

void SetCdCopyProgressCaption(const std::string& caption) {
    std::lock_guard lock(g_captionLock);
    g_caption = caption;
}

std::string GetCdCopyProgressCaption() {
    std::lock_guard lock(g_captionLock);
    return g_caption;
}

CCopyDlg::CCopyDlg(HWND) {
    // The handler keeps `this`, so the object must stay at its address until the destructor has
    // destroyed the window; copying is deleted for that reason too.
    hwnd_ = plat::ui::CreateMessageWindow([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }, "Copying audio data...");
}

CCopyDlg::~CCopyDlg() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void CCopyDlg::OnCancel() {
    // Only the flag is set here. The copy itself stops at the next PumpCopyMessages.
    cancel = 1;
    visible = false;
}

CMyDAC::CMyDAC(CBaseCD* cd, CBaseWave* sink, long start, long count, int singleTrack, HWND parent)
    : CDAC(cd, sink, CCDAdress(start), count, singleTrack, 1, 0, 0), dialog_(new CCopyDlg(parent)) {
    t_running = dialog_;
}

// Clears t_running only while it still names this dialog, so a copier made later on the same
// thread keeps its entry.
CMyDAC::~CMyDAC() {
    // The progress window goes before the copier.
    if (t_running == dialog_) t_running = nullptr;
    delete dialog_;
    dialog_ = nullptr;
}

void CMyDAC::PumpCopyMessages() {
    MSG msg{};
    // PeekMessage does not wait, so the copy goes on when the queue is empty. The null window
    // takes messages for any window of this thread.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Tested even when no message was waiting, so a cancel set by other means also stops the copy.
    if (dialog_->cancel != 0) StopCopy();
}

void CMyDAC::OnCopyBegin() {
    dialog_->title = GetCdCopyProgressCaption();
    dialog_->visible = true;
    dialog_->rangeLow = 0;
    dialog_->rangeHigh = 100;
}

void CMyDAC::OnCopyPercent(float percent) {
    // The cast cuts the fraction: 42.7 moves the bar to 42 while the text reads "42.7 %".
    dialog_->progress = static_cast<int>(percent);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", static_cast<double>(percent));
    dialog_->percentText = text;
    PumpCopyMessages();
}

void CMyDAC::OnReadBegin() {
    dialog_->readChecked = true;
    PumpCopyMessages();
}

void CMyDAC::OnReadEnd() {
    dialog_->readChecked = false;
    PumpCopyMessages();
}

void CMyDAC::OnSyncBegin() {
    dialog_->syncChecked = true;
    PumpCopyMessages();
}

void CMyDAC::OnSyncEnd() {
    dialog_->syncChecked = false;
    PumpCopyMessages();
}

void CMyDAC::OnWriteBegin() {
    dialog_->writeChecked = true;
    PumpCopyMessages();
}

void CMyDAC::OnWriteEnd() {
    dialog_->writeChecked = false;
    PumpCopyMessages();
}

void CMyDAC::OnSyncError() {
    dialog_->statusLines.push_back(Text(8491));
    PumpCopyMessages();
}

void CMyDAC::OnReRead(long start, long count) {
    dialog_->statusLines.push_back(Text(8492) + std::to_string(count) + Text(8493) + std::to_string(start));
    PumpCopyMessages();
}

void CMyDAC::OnSkip(long start, long count) {
    dialog_->statusLines.push_back(std::to_string(count) + Text(8493) + std::to_string(start) + Text(8494));
    PumpCopyMessages();
}

void CMyDAC::OnCopyEnd() { dialog_->visible = false; }

HWND GetRunningCopyWindow() { return t_running != nullptr ? t_running->Hwnd() : nullptr; }

long DacErrorStringId(int code) {
    for (const auto& e : kDacErrors)
        if (e.code == code) return e.id;
    return 0;
}

void ShowDacError(int code) {
    const long id = DacErrorStringId(code);
    if (id != 0) ShowMessageID(id, MB_OK);
}

int CopyCdTrackToSink(int letter, int track, CBaseWave* sink, int native) {
    CMapDrive map(1);
    map.Reset();
    TDriveInfo info;
    const int index = GetDriveInfoForLetter(&info, map, letter, native);
    if (index < 0) return kCdErrNotReady;
    info.copyMode = kCopyModeSectorSync;
    // The sector sync mode is stored in the map as well as in the local record that opens the
    // drive.
    map.SetInfo(index, info);
    CSCSICD cd(info);
    TTrackList t;
    t.number = static_cast<uint8_t>(track);
    // The range is tested first because the number was cut to 8 bits above: track 257 would
    // otherwise be read as track 1.
    if (track < 1 || track > kCdMaxTracks || cd.ReadTrackInfo(t) == 0)
        return cd.Lasterror() != 0 ? cd.Lasterror() : kCdErrSectorNotFound;
    CMyDAC dac(&cd, sink, t.start, t.length, 1, nullptr);
    // A copier that failed during construction already carries its error and must not start.
    if (dac.Lasterror() != 0) return dac.Lasterror();
    dac.Copy();
    return dac.Lasterror();
}

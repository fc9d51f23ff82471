#pragma once
// The path questions put to the user in the program's own dialogs: choosing
// a folder, the open dialog of the extended form, the name of a video DVD
// file's copy and of the file that takes a video's sound track, and paths
// shortened to a window's width in the window's own font. Buffers of a fixed
// size are filled only when the whole result fits; nothing is ever cut.

#include <cstddef>
#include <string>

#include "app/paths/path_names.h"
#include "platform/afx/wnd.h"

// The folder chooser, starting in the buffer's folder, with the title of the
// string id, the label "Path:" and the button "OK", owned by `owner` or the
// main window. 1 with the chosen folder in the buffer; 0 after Cancel, or
// when the chosen folder does not fit (the buffer then unchanged, logged).
int ChooseFolder(long titleId, char* buffer, size_t size, CWnd* owner = nullptr);

// The open dialog with the title, starting in `folder` (a trailing separator
// dropped) with the name and the filter; `option` is added to the dialog's
// flags. The type chosen last is offered again for the rest of the run. True
// after OK, with the folder, the name and the full path written into each of
// them that is given; `path` is emptied first.
bool ShowOpenFileDialogEx(std::string* path, unsigned long option, const std::string& title, std::string* folder,
                          std::string* fileName, const char* filter);
// The type the extended open dialog offers next (1-based; 0 before the first).
int OpenFileDialogExTypeIndex();
void SetOpenFileDialogExTypeIndex(int index);

// The name of the copy of a file on a video DVD (`path`, `size` bytes). 1
// when the file is no title-set file (nothing asked); otherwise the save
// dialog proposes "<disc name>_<set>_<part>" (the disc's name from
// "Content.plv" at its root, else its volume label, cleaned for a file name)
// or the file's title with its unique suffix, in the file's folder. 0 when
// the user cancels or the chosen name does not fit; else 2 with the chosen
// path (extension ".VOB") in the buffer. An existing copy is asked about:
// OK uses it, Overwrite deletes it, Cancel shows the dialog again.
int AskVobCopyFileName(char* path, size_t size);

// The name of the file that takes the sound track of the video: the title of
// `audioPath` (with the video's unique suffix for a title-set name or when
// `forceSuffix` is 1) in its folder, or in the current project's audio
// temporary folder when it names none. With a video the user may choose the
// file instead (the save dialog); an existing choice with its ".HDP" beside
// it is asked about: OK uses it, Overwrite deletes the chosen file, Cancel
// shows the dialog again.
void AskVideoSoundFileName(std::string& audioPath, const std::string& videoPath, int forceSuffix);

// Text widths in the font the window shows (WM_GETFONT; the device
// context's font when it has none).
class WindowFontMetrics final : public IPathTextMetrics {
public:
    explicit WindowFontMetrics(HWND window);
    ~WindowFontMetrics() override;
    WindowFontMetrics(const WindowFontMetrics&) = delete;
    WindowFontMetrics& operator=(const WindowFontMetrics&) = delete;
    int TextWidth(const std::string& text) override;
    bool Usable() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// CompactPath to the window's client width in its font; nothing without a window.
void CompactPathForWindow(HWND window, std::string& path, int margin);
// The same on a buffer: false (unchanged) without a window or when the
// result does not fit.
bool CompactPathBufferForWindow(HWND window, char* buffer, size_t size, int margin);

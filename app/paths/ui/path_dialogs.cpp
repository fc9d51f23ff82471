/*
 * Asks the user for folders and file names through modal dialogs, and shortens paths to fit a
 * window. The two naming functions first build a name from the source file, then loop over the
 * save dialog and the existing-file question until the user accepts a file or cancels. Results go
 * to the caller's buffer or string only at the end of a successful path, apart from the automatic
 * sound name, which is stored before anything is asked. The file type of the extended open dialog
 * is the one state kept between calls, and it is not guarded for use from several threads.
 */
#include "app/paths/ui/path_dialogs.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/paths/working_folders.h"
#include "app/widgets/file_dialogs/described_file_dialog.h"
#include "app/widgets/file_dialogs/folder_chooser.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"
#include "platform/afx/app.h"
#include "platform/config/profile.h"
#include "platform/fs/volume.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_tree.h"

namespace {

// These numbers are ids in the string table, so changing one changes the text shown.
constexpr long kPathLabel = 200;
constexpr long kOverwrite = 1643;
constexpr long kVobCopyTitle = 3934;
constexpr long kVobCopyFilter = 3935;
constexpr long kUseExistingCopy = 3936;
constexpr long kSoundTrackTitle = 3920;
constexpr long kSoundTrackQuestion = 3921;
constexpr long kUserDefined = 3922;
constexpr long kAutomatic = 3923;
constexpr long kUseExistingSound = 3924;
constexpr long kWaveFilter = 1518;
constexpr int kAudioTempKind = 6;

// The extended open dialog's type, for the run (user-interface thread only).
int g_openExTypeIndex = 0;

std::string WithArgument(long id, const std::string& argument) {
    return FormatRuntimeArgs(LoadMessageText(id).c_str(), argument);
}

// Three answers of the existing-file questions.
enum class ExistingAnswer { Use, Overwrite, AskAgain };
// The answer is a code, not the position of an argument: the Overwrite text is passed third but
// comes back as 5. Whatever is neither 1 nor 5 counts as "ask again", so an unexpected answer
// never leads to a deletion.
ExistingAnswer AskAboutExisting(long textId, const std::string& path) {
    const std::string text = WithArgument(textId, path);
    switch (AskThreeButtons(text.c_str(), kStringOK, kStringCancel, kOverwrite, 0)) {
        case 1: return ExistingAnswer::Use;
        case 5: return ExistingAnswer::Overwrite;
        default: return ExistingAnswer::AskAgain;
    }
}

// "\x20" and the like in the names below /dev/disk/by-label.
std::string UnescapeLabel(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The bound demands two characters after the "x", so a cut-off escape at the end is copied
        // literally. In "My\x20Disc" the backslash is at 2, "20" is read as 32 and a space is
        // added.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const std::string hex = name.substr(i + 2, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // Both characters must have been consumed by strtol; otherwise the backslash is kept
            // as ordinary text.
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(value);
                // Three here and one from the loop step over the four characters of the escape.
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// The label of the volume a path lies on: the name under which the system
// lists its device below /dev/disk/by-label; empty when it has none.
std::string VolumeLabelOf(const std::string& path) {
    plat::VolumeInfo volume;
    if (!plat::GetVolumeInfo(path, volume) || volume.source.empty()) return std::string();
    std::error_code ec;
    // The entries below by-label are links to device nodes, so both sides are resolved to their
    // final path before they are compared.
    const std::filesystem::path device = std::filesystem::weakly_canonical(volume.source, ec);
    if (ec) return std::string();
    // With the error code given, a system without this directory yields an empty loop instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/disk/by-label", ec)) {
        // A separate error code per entry lets one unresolvable link be skipped while the search
        // goes on.
        std::error_code link;
        if (std::filesystem::weakly_canonical(entry.path(), link) == device && !link)
            return UnescapeLabel(entry.path().filename().string());
    }
    return std::string();
}

// The name a video disc gives itself: "Content.plv" at the disc's root, else
// its volume label; made fit for a file name either way.
std::string DiscName(const std::string& path) {
    plat::VolumeInfo volume;
    std::string name;
    if (plat::GetVolumeInfo(path, volume) && !volume.mountPoint.empty())
        name = plat::ProfileGetString(JoinPathStr(volume.mountPoint.c_str(), "Content.plv"), "DISK", "Name", "");
    if (name.empty()) name = VolumeLabelOf(path);
    // Cleaning comes last so that it covers both sources; the result can be empty, and the caller
    // then needs another name.
    RemoveInvalidFileNameChars(name);
    return name;
}

std::string AudioTempFolder() {
    std::string folder;
    ::GetFolderByTypeStr(kAudioTempKind, ProjectServices().GetCurrentPI(), &folder, 1);
    return folder;
}

}  // namespace

int ChooseFolder(long titleId, char* buffer, size_t size, CWnd* owner) {
    if (buffer == nullptr || size == 0) return 0;
    // The strnlen bound keeps the read inside the field even when it holds no terminator.
    const std::string start(buffer, strnlen(buffer, size));
    CDirDialog dialog(start, nullptr, CDirDialog::kShowPathEdit, owner != nullptr ? owner : AfxGetMainWnd());
    dialog.title = LoadStringLogged(titleId);
    dialog.lookInLabel = LoadStringLogged(kPathLabel);
    dialog.ownOkText = LoadStringLogged(kStringOK);
    if (dialog.DoModal() != IDOK) return 0;
    const std::string chosen = dialog.GetFolder();
    // The terminator needs a place too: a field of 260 takes at most 259 characters.
    if (chosen.size() >= size) {
        TraceLine("ChooseFolder: the chosen folder does not fit its field of %zu characters: %s\n", size - 1,
                  chosen.c_str());
        return 0;
    }
    std::memcpy(buffer, chosen.c_str(), chosen.size() + 1);
    return 1;
}

bool ShowOpenFileDialogEx(std::string* path, unsigned long option, const std::string& title, std::string* folder,
                          std::string* fileName, const char* filter) {
    if (path != nullptr) path->clear();
    const std::string startName = fileName != nullptr ? *fileName : std::string();
    // The dialog structure below receives bare pointers, so this string must stay alive until
    // DoModal has returned.
    const std::string startFolder = FolderWithoutSeparator(folder != nullptr ? *folder : std::string());
    CWemFileDialogEx dialog(TRUE, nullptr, startName.c_str(), OFN_HIDEREADONLY, filter != nullptr ? filter : "",
                            AfxGetMainWnd());
    AddProgramPlaces(dialog);
    OPENFILENAME* ofn = dialog.GetOpenFileNameA();
    ofn->lpstrInitialDir = startFolder.c_str();
    ofn->lpstrTitle = title.c_str();
    ofn->nFilterIndex = static_cast<DWORD>(g_openExTypeIndex);
    // Added to the flags already there, so OFN_HIDEREADONLY from the constructor stays set.
    ofn->Flags |= static_cast<DWORD>(option);
    if (dialog.DoModal() != IDOK) return false;
    // Stored only after OK; a cancelled dialog leaves the remembered type alone.
    g_openExTypeIndex = dialog.GetFileTypeIndex();
    const std::string chosen = dialog.GetPathName().str();
    if (folder != nullptr) *folder = GetFolderOfPath(chosen.c_str());
    if (fileName != nullptr) *fileName = GetFileNameOfPath(chosen.c_str());
    if (path != nullptr) *path = chosen;
    return true;
}

int OpenFileDialogExTypeIndex() { return g_openExTypeIndex; }
void SetOpenFileDialogExTypeIndex(int index) { g_openExTypeIndex = index; }

int AskVobCopyFileName(char* path, size_t size) {
    if (path == nullptr || size == 0) return 0;
    const std::string source(path, strnlen(path, size));
    const PathParts parts = SplitPathParts(source);
    // The parser takes writable text, so it works on a copy and parts.title stays intact for the
    // proposal.
    std::string title = parts.title;
    long titleSet = 0, part = 0;
    if (ParseVtsFileName(title.data(), &titleSet, &part) != 1) return 1;

    const std::string disc = DiscName(source);
    // With the disc name "MOVIE", set 1 and part 2 give "MOVIE_01_2".
    std::string proposed = !disc.empty() ? FormatText("%s_%02ld_%ld", disc.c_str(), titleSet, part)
                                         : parts.title + MakeUniqueSuffix(source);
    std::string folder = GetFolderOfPath(source.c_str());
    for (;;) {
        std::string chosen;
        std::string name = proposed;
        if (ShowFileDialogById(chosen, kVobCopyTitle, &folder, &name, kVobCopyFilter, 0) != 1) return 0;
        // The extension is fixed before the existence test, so the question and the deletion
        // concern the file that is returned: "kept" is tested as "kept.VOB".
        chosen = ChangeExtensionStr(chosen, ".VOB");
        if (FileExists(chosen.c_str())) {
            const ExistingAnswer answer = AskAboutExisting(kUseExistingCopy, chosen);
            if (answer == ExistingAnswer::AskAgain) {
                // The next round starts with the name just refused, not with the original
                // proposal.
                proposed = GetFileNameOfPath(chosen.c_str());
                continue;
            }
            // When the old copy cannot be deleted, the dialog opens again.
            if (answer == ExistingAnswer::Overwrite && !FileDelete(chosen.c_str(), 1)) continue;
        }
        if (chosen.size() >= size) {
            TraceLine("AskVobCopyFileName: the chosen name does not fit its field of %zu characters: %s\n", size - 1,
                      chosen.c_str());
            return 0;
        }
        std::memcpy(path, chosen.c_str(), chosen.size() + 1);
        return 2;
    }
}

void AskVideoSoundFileName(std::string& audioPath, const std::string& videoPath, int forceSuffix) {
    const PathParts parts = SplitPathParts(audioPath);
    std::string title = parts.title;
    std::string lowered = title;
    if (ParseVtsFileName(lowered.data(), nullptr, nullptr) == 1 || forceSuffix == 1)
        title += MakeUniqueSuffix(videoPath);
    std::string folder = parts.folder.empty() ? AudioTempFolder() : parts.folder;
    // Stored before the questions, so no video, "Automatic" and Cancel can all simply return. The
    // extension is dropped: "sound.wav" becomes "sound" in its folder.
    audioPath = MakePathFromParts("", folder, title, "");
    if (videoPath.empty()) return;

    const std::string question = WithArgument(kSoundTrackQuestion, videoPath);
    if (AskTwoButtons(question.c_str(), kAutomatic, kUserDefined, 0) == 1) return;
    std::string name = title;
    for (;;) {
        std::string chosen;
        if (ShowFileDialogById(chosen, kSoundTrackTitle, &folder, &name, kWaveFilter, 0) != 1) return;
        const std::string project = ChangeExtensionStr(chosen, ".HDP");
        // The question needs both files: a chosen sound file without its ".HDP" is accepted
        // without asking.
        if (FileExists(chosen.c_str()) && FileExists(project.c_str())) {
            const ExistingAnswer answer = AskAboutExisting(kUseExistingSound, chosen);
            if (answer == ExistingAnswer::AskAgain) continue;
            if (answer == ExistingAnswer::Overwrite && !FileDelete(chosen.c_str(), 1)) continue;
        }
        audioPath = chosen;
        return;
    }
}

// When no device context can be had, dc_ stays null, which Usable reports and the other methods
// check.
WindowFontMetrics::WindowFontMetrics(HWND window) : window_(window) {
    if (window_ == nullptr) return;
    dc_ = ::GetDC(window_);
    if (dc_ == nullptr) return;
    if (auto font = reinterpret_cast<HGDIOBJ>(::SendMessage(window_, WM_GETFONT, 0, 0)); font != nullptr)
        previous_ = ::SelectObject(dc_, font);
}

// The earlier font is selected back before the context is released; the window's font is only
// borrowed and is not deleted here.
WindowFontMetrics::~WindowFontMetrics() {
    if (dc_ == nullptr) return;
    if (previous_ != nullptr) ::SelectObject(dc_, previous_);
    ::ReleaseDC(window_, dc_);
}

// A failed measurement counts as width 0, the same as empty text.
int WindowFontMetrics::TextWidth(const std::string& text) {
    SIZE size{};
    if (dc_ == nullptr || !::GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

// Without a window or a device context the path stays as it was, including its trailing separator.
void CompactPathForWindow(HWND window, std::string& path, int margin) {
    if (window == nullptr) return;
    RECT client{};
    ::GetClientRect(window, &client);
    WindowFontMetrics metrics(window);
    if (!metrics.Usable()) return;
    CompactPath(metrics, client.right - client.left, path, margin);
}

bool CompactPathBufferForWindow(HWND window, char* buffer, size_t size, int margin) {
    if (window == nullptr || buffer == nullptr || size == 0) return false;
    // The work is done on a copy because shortening can lengthen a text: "/a/b" may become
    // "/.../b", whose 6 characters do not fit a field of 5, and the buffer must then stay
    // unchanged.
    std::string path(buffer, strnlen(buffer, size));
    CompactPathForWindow(window, path, margin);
    if (path.size() >= size) return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

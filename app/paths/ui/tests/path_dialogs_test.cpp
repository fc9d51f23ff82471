// The path questions run headless in the program's own dialogs over real
// folders, with scripted answers to the dialogs and the requester.
#include "app/paths/ui/path_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/paths/working_folders.h"
#include "app/widgets/file_dialogs/folder_chooser.h"
#include "core/dialogs/requester_questions.h"
#include "core/dialogs/requester_ui.h"
#include "core/files/tests/file_access_test_support.h"
#include "core/text/string_table.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_tree.h"

namespace path_dialogs_test {

using Script = std::function<void(CQzFileDialog&)>;

class PathDialogs : public testing::Test {
protected:
    void SetUp() override {
        SetRequesterUi(nullptr);
        HeadlessRequesters().Reset();
        AfxSetMessageBoxHandler([](const char*, UINT, UINT) { return IDOK; });
        SetOpenFileDialogExTypeIndex(0);
        SetRememberedFilterIndex(0);
        ClearWorkingFolders();
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        AfxSetMessageBoxHandler(nullptr);
        HeadlessRequesters().Reset();
        ClearWorkingFolders();
        SetRememberedFilterIndex(0);
    }
    // Every dialog shown: its caption, start folder and start name, then the next script.
    void Answer(std::vector<Script> scripts) {
        scripts_ = std::move(scripts);
        const size_t first = captions.size();
        CQzFileDialog::OnShown() = [this, first](CQzFileDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            captions.push_back(caption.str());
            startFolders.push_back(d.CurrentFolder());
            char name[1024] = {};
            ::GetWindowText(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_FILENAME), name, sizeof name);
            startNames.push_back(name);
            const size_t n = captions.size() - 1 - first;
            if (n < scripts_.size()) scripts_[n](d);
            // A script that left the dialog open cancels it: never wait for a user.
            auto* chooser = dynamic_cast<CDirDialog*>(&d);
            const bool chosen = chooser != nullptr ? chooser->FolderChosen() : d.GetStartPosition() != nullptr;
            if (::IsWindow(d.m_hWnd) && !chosen) d.EndDialog(IDCANCEL);
        };
    }
    static Script Choose(const std::string& name) {
        return [name](CQzFileDialog& d) {
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, name.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
    }
    static Script ChooseType(int type, const std::string& name) {
        return [type, name](CQzFileDialog& d) {
            ::SendMessage(::GetDlgItem(d.m_hWnd, CFileDialog::IDC_TYPES), CB_SETCURSEL, static_cast<WPARAM>(type - 1), 0);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(CFileDialog::IDC_TYPES, CBN_SELCHANGE), 0);
            Choose(name)(d);
        };
    }
    static Script TypeFolder(const std::string& folder) {
        return [folder](CQzFileDialog& d) {
            auto& chooser = static_cast<CDirDialog&>(d);
            chooser.SetDlgItemText(CDirDialog::IDC_PATHEDIT, folder.c_str());
            chooser.ChooseTypedFolder();
        };
    }
    static Script Cancel() {
        return [](CQzFileDialog& d) { d.EndDialog(IDCANCEL); };
    }
    static std::vector<std::string> Questions() {
        std::vector<std::string> texts;
        for (const ShownRequester& shown : HeadlessRequesters().Shown()) texts.push_back(shown.text);
        return texts;
    }

    file_access_test::TempTree dir;
    std::vector<std::string> captions, startFolders, startNames;

private:
    std::vector<Script> scripts_;
};

TEST_F(PathDialogs, ChooseFolderFillsTheBufferOnlyWithAFolderThatFits) {
    const std::string start = dir.Folder("start");
    const std::string target = dir.Folder("target");
    char buffer[260] = {};
    std::strcpy(buffer, start.c_str());
    Answer({TypeFolder(target)});
    EXPECT_EQ(ChooseFolder(kStringOK, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, (target + "/").c_str());
    EXPECT_EQ(startFolders.at(0), start);
    EXPECT_EQ(captions.at(0), LoadStringLogged(kStringOK));  // the title of the string id

    // Cancel leaves the buffer as it was.
    Answer({Cancel()});
    EXPECT_EQ(ChooseFolder(kStringOK, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, (target + "/").c_str());

    // A chosen folder longer than the field is refused, not cut.
    std::string deep = dir.Root();
    while (deep.size() < 270) deep += "/" + std::string(40, 'd');
    std::filesystem::create_directories(deep);
    Answer({TypeFolder(deep)});
    EXPECT_EQ(ChooseFolder(kStringOK, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, (target + "/").c_str());
    EXPECT_EQ(ChooseFolder(kStringOK, nullptr, 260), 0);
}

TEST_F(PathDialogs, TheExtendedOpenDialogWritesFolderNameAndPathAndKeepsTheType) {
    dir.Write("a.wav", "a");
    dir.Write("b.txt", "b");
    const char* filter = "Wave|*.wav|Text|*.txt||";
    std::string path = "old", folder = dir.Root() + "/", name;
    Answer({ChooseType(2, "b.txt")});
    ASSERT_TRUE(ShowOpenFileDialogEx(&path, 0, "Open a file", &folder, &name, filter));
    EXPECT_EQ(path, dir.Path("b.txt"));
    EXPECT_EQ(folder, dir.Root() + "/");
    EXPECT_EQ(name, "b.txt");
    EXPECT_EQ(captions.at(0), "Open a file");
    EXPECT_EQ(startFolders.at(0), dir.Root());  // the trailing separator dropped
    EXPECT_EQ(OpenFileDialogExTypeIndex(), 2);

    // Cancel: the path emptied, the other buffers kept; the type stays for the next dialog.
    Answer({[](CQzFileDialog& d) {
        EXPECT_EQ(d.GetOFN().nFilterIndex, 2u);
        d.EndDialog(IDCANCEL);
    }});
    EXPECT_FALSE(ShowOpenFileDialogEx(&path, 0, "Open", &folder, &name, filter));
    EXPECT_EQ(path, "");
    EXPECT_EQ(name, "b.txt");
    // Only the buffers given are written.
    Answer({Choose("b.txt")});
    EXPECT_TRUE(ShowOpenFileDialogEx(nullptr, 0, "Open", &folder, nullptr, filter));
    EXPECT_EQ(folder, dir.Root() + "/");
}

TEST_F(PathDialogs, AVobCopyIsNamedInTheSaveDialogAndAnExistingCopyIsAskedAbout) {
    char path[260] = {};
    dir.Folder("VIDEO_TS");
    std::strcpy(path, dir.Write("VIDEO_TS/VIDEO_TS.VOB", "x").c_str());
    EXPECT_EQ(AskVobCopyFileName(path, sizeof path), 1);  // no title-set file: nothing asked
    EXPECT_TRUE(captions.empty());

    const std::string source = dir.Write("VIDEO_TS/VTS_01_2.VOB", "video");
    dir.Write("VIDEO_TS/kept.VOB", "old copy");
    std::strcpy(path, source.c_str());
    // The existing copy: Cancel shows the dialog again, then OK uses it.
    Answer({Choose("kept"), Choose("kept")});
    HeadlessRequesters().Script(RequesterAction::Press(3));
    HeadlessRequesters().Script(RequesterAction::Press(1));
    EXPECT_EQ(AskVobCopyFileName(path, sizeof path), 2);
    EXPECT_STREQ(path, dir.Path("VIDEO_TS/kept.VOB").c_str());
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], LoadStringLogged(3934));
    EXPECT_EQ(startFolders[0], dir.Path("VIDEO_TS"));
    // Without a disc name the proposal is the title with the file's unique suffix.
    EXPECT_EQ(startNames[0], "VTS_01_2" + MakeUniqueSuffix(source));
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_NE(Questions()[0].find("kept.VOB"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("VIDEO_TS/kept.VOB")));

    // Overwrite deletes the old copy.
    captions.clear();
    HeadlessRequesters().Reset();
    std::strcpy(path, source.c_str());
    Answer({Choose("kept")});
    HeadlessRequesters().Script(RequesterAction::Press(2));
    EXPECT_EQ(AskVobCopyFileName(path, sizeof path), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("VIDEO_TS/kept.VOB")));

    // Cancel in the dialog, and a name that does not fit the caller's buffer.
    std::strcpy(path, source.c_str());
    Answer({Cancel()});
    EXPECT_EQ(AskVobCopyFileName(path, sizeof path), 0);
    EXPECT_STREQ(path, source.c_str());
    char small[128] = {};
    std::strcpy(small, source.c_str());
    Answer({Choose(std::string(120, 'n'))});
    EXPECT_EQ(AskVobCopyFileName(small, sizeof small), 0);
    EXPECT_STREQ(small, source.c_str());
}

TEST_F(PathDialogs, AVideosSoundFileIsNamedAutomaticallyOrChosen) {
    const std::string temp = dir.Folder("audiotemp") + "/";
    ASSERT_EQ(SetFolderByType(6, nullptr, temp.c_str(), 4), S_OK);
    const std::string video = dir.Write("VTS_01_1.VOB", "video");

    // Without a folder and a video: the audio temporary folder, with the video's suffix for a title-set name.
    std::string audio = "VTS_01_1.wav";
    AskVideoSoundFileName(audio, "", 0);
    EXPECT_TRUE(audio.starts_with(temp + "VTS_01_1_")) << audio;  // the suffix of a missing video: the time
    EXPECT_EQ(audio.size(), temp.size() + std::string("VTS_01_1_XXXXXXXX").size());
    audio = "plain.wav";
    AskVideoSoundFileName(audio, "", 0);
    EXPECT_EQ(audio, temp + "plain");
    EXPECT_TRUE(Questions().empty());

    // "Automatic" keeps the name; forced, it carries the video's suffix.
    audio = dir.Path("sound.wav");
    HeadlessRequesters().Script(RequesterAction::Press(1));
    AskVideoSoundFileName(audio, video, 1);
    EXPECT_EQ(audio, dir.Path("sound") + MakeUniqueSuffix(video));
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find(video), std::string::npos);
    EXPECT_TRUE(captions.empty());

    // "User defined": a chosen file with its audio project beside it is asked about.
    dir.Write("mine.wav", "w");
    dir.Write("mine.HDP", "p");
    HeadlessRequesters().Reset();
    HeadlessRequesters().Script(RequesterAction::Press(2));  // user defined
    HeadlessRequesters().Script(RequesterAction::Press(2));  // overwrite
    Answer({Choose("mine.wav")});
    audio = dir.Path("sound.wav");
    AskVideoSoundFileName(audio, video, 0);
    EXPECT_EQ(audio, dir.Path("mine.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("mine.wav")));
    EXPECT_EQ(captions.at(0), LoadStringLogged(3920));

    // Cancel in the dialog keeps the automatic name.
    HeadlessRequesters().Script(RequesterAction::Press(2));
    Answer({Cancel()});
    audio = dir.Path("other.wav");
    AskVideoSoundFileName(audio, video, 0);
    EXPECT_EQ(audio, dir.Path("other"));
}

TEST_F(PathDialogs, APathIsFittedToTheWindowInItsOwnFont) {
    plat::desktop::RegisterStandardControls();  // the label's class, also when this test runs alone
    HWND label = ::CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 400, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    LOGFONT face{};
    face.lfHeight = 16;
    std::strcpy(face.lfFaceName, "DejaVu Sans");
    HFONT font = ::CreateFontIndirect(&face);
    ::SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

    const std::string longPath = "/home/user/videos/holiday/2026/summer/beach/raw/clip.mp4";
    std::string path = longPath + "/";
    {
        WindowFontMetrics metrics(label);
        ASSERT_TRUE(metrics.Usable());
        ASSERT_GT(metrics.TextWidth(longPath), 0);
        ::MoveWindow(label, 0, 0, metrics.TextWidth(longPath) + 10, 20, FALSE);
    }
    CompactPathForWindow(label, path, 10);
    EXPECT_EQ(path, longPath);  // it fits: only the trailing separator goes

    ::MoveWindow(label, 0, 0, 200, 20, FALSE);
    CompactPathForWindow(label, path, 0);
    EXPECT_NE(path.find("/.../"), std::string::npos) << path;
    EXPECT_TRUE(path.ends_with("/clip.mp4"));
    WindowFontMetrics metrics(label);
    EXPECT_LE(metrics.TextWidth(path), 200) << path;

    // A buffer without room for the result is left alone; no window, nothing.
    ::MoveWindow(label, 0, 0, 1, 20, FALSE);
    char buffer[16] = "/a/b/c/d/e.txt";  // the shortest candidate still fits
    EXPECT_TRUE(CompactPathBufferForWindow(label, buffer, sizeof buffer, 0));
    EXPECT_STREQ(buffer, "/.../e.txt");
    char tight[5] = "/a/b";  // "/.../b" is longer than the text it shortens
    EXPECT_FALSE(CompactPathBufferForWindow(label, tight, sizeof tight, 0));
    EXPECT_STREQ(tight, "/a/b");
    std::string untouched = longPath;
    CompactPathForWindow(nullptr, untouched, 0);
    EXPECT_EQ(untouched, longPath);
    ::DestroyWindow(label);
    ::DeleteObject(font);
}

}  // namespace path_dialogs_test

// The scanner over SANE's "test" backend (SANE_CONFIG_DIR names only it):
// pictures posted to the owner window and held by the scanner; without
// libsane nothing binds. An arrived picture saved as BMP or JPEG under the
// scan settings, a compressed or malformed one refused with message 4269.

#include "engine/video/import/scanner.h"

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/import/scan_pictures.h"
#include "engine/video/import/scan_settings_dialog.h"
#include "engine/video/import/scan_source_dialog.h"
#include "core/messages/app_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/base/byte_order.h"
#include "platform/desktop/controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libsane.so\nleak:libsane-test.so\n"; }

namespace scanner_test {

namespace fs = std::filesystem;

class Scanner : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // libsane remembers its configuration folders for the process: every
        // test of the process uses the same one.
        config_ = ConfigFolder();
        fs::create_directories(config_);
        std::ofstream(config_ + "/dll.conf") << "test\n";
        ::setenv("SANE_CONFIG_DIR", config_.c_str(), 1);
        ::dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    }
    void TearDown() override {
        ::unsetenv("SANE_CONFIG_DIR");
        plat::devices::SaneTwain::SetLibraryNameForTests(nullptr);
        ProjektFixture::TearDown();
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(ConfigFolder(), ignored);
    }
    static std::string ConfigFolder() {
        return (fs::temp_directory_path() / ("scanner-sane-" + std::to_string(::getpid()))).string();
    }
    std::string config_;
};

// A packed bitmap: header, optional grey palette, bottom-up rows.
std::vector<uint8_t> Packed(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0) {
    const size_t row = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    const size_t palette = bits <= 8 ? (size_t{1} << bits) * 4 : 0;
    std::vector<uint8_t> dib(40 + palette + row * static_cast<size_t>(h), 0);
    BitmapInfoHeader hd{};
    hd.biSize = 40;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = bits;
    hd.biCompression = compression;
    hd.biSizeImage = static_cast<uint32_t>(row * static_cast<size_t>(h));
    std::memcpy(dib.data(), &hd, 40);
    for (size_t i = 0; i < palette / 4; ++i)
        for (int c = 0; c < 3; ++c) dib[40 + i * 4 + c] = static_cast<uint8_t>(i * 255 / (palette / 4 - 1));
    for (size_t i = 40 + palette; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 7);
    return dib;
}

TEST_F(Scanner, TheTestBackendsPicturesArePostedAndHeldByTheScanner) {
    std::vector<WPARAM> arrived;
    HWND owner = plat::ui::CreateMessageWindow([&](HWND, UINT message, WPARAM w, LPARAM) -> LRESULT {
        if (message == kMsgScannedPicture) arrived.push_back(w);
        return 0;
    });
    ASSERT_NE(owner, nullptr);
    CTwain twain;
    if (!twain.Bind(owner)) {
        DestroyWindow(owner);
        GTEST_SKIP() << "libsane is not installed";
    }
    EXPECT_TRUE(twain.Bind(owner));  // bound already
    EXPECT_FALSE(twain.KnowsSource());
    EXPECT_EQ(twain.Acquire(-1), kAcquireFailed);  // no source yet
    ASSERT_TRUE(twain.LookUpDefaultSource());
    EXPECT_EQ(twain.Source().rfind("test:", 0), 0u);
    EXPECT_FALSE(twain.SelectSource("no-such-scanner:0"));
    EXPECT_TRUE(twain.SelectSource(twain.Source()));
    ASSERT_EQ(twain.Acquire(2), kAcquirePictures);
    MSG msg;
    while (PeekMessage(&msg, owner, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    ASSERT_EQ(arrived.size(), 2u);
    const size_t bytes = twain.PictureBytes(reinterpret_cast<const void*>(arrived[0]));
    ASSERT_GT(bytes, 40u);
    EXPECT_EQ(twain.PictureBytes(&bytes), 0u);  // not one of the scanner's
    // The arrived picture saved as JPEG in the scan folder.
    std::string saved;
    const ScanSaveSettings jpeg{TempFolder(), "Photo", kScanFormatJpeg, true};
    ASSERT_EQ(StoreScannedPicture(reinterpret_cast<const uint8_t*>(arrived[0]), bytes, jpeg, saved),
              ScanStoreResult::kSaved);
    EXPECT_EQ(fs::path(saved).filename(), "Photo000.jpg");
    EXPECT_GT(fs::file_size(saved), 0u);
    twain.Release();
    EXPECT_FALSE(twain.IsLoaded());
    EXPECT_EQ(twain.PictureBytes(reinterpret_cast<const void*>(arrived[0])), 0u);
    DestroyWindow(owner);
}

TEST_F(Scanner, WithoutLibsaneNothingBindsAndNothingIsScanned) {
    plat::devices::SaneTwain::SetLibraryNameForTests("libsane-not-installed.so.9");
    CTwain twain;
    EXPECT_FALSE(twain.Bind(nullptr));
    EXPECT_FALSE(twain.IsLoaded());
    EXPECT_FALSE(twain.LookUpDefaultSource());
    EXPECT_TRUE(twain.Sources().empty());
    EXPECT_EQ(twain.Acquire(-1), kAcquireFailed);
    // The source choice says why, and no source is known afterwards.
    EXPECT_FALSE(BindScannerOrSay(twain, nullptr));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "Unable to load Twain Driver.");
    EXPECT_FALSE(twain.KnowsSource());
}

// The source chooser over the test backend: it lists the backend's sources
// with the current one selected; OK with another row makes that one the
// source, Cancel (or closing) keeps the source as it was.
TEST_F(Scanner, TheSourceChooserListsTheSourcesAndOnlyOkChangesTheSource) {
    HWND owner = plat::ui::CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(owner, nullptr);
    CTwain twain;
    if (!twain.Bind(owner)) {
        DestroyWindow(owner);
        GTEST_SKIP() << "libsane is not installed";
    }
    const std::vector<std::string> sources = twain.Sources();
    ASSERT_GE(sources.size(), 2u) << "the test backend offers two devices by default";
    ASSERT_TRUE(twain.LookUpDefaultSource());
    ASSERT_EQ(twain.Source(), sources[0]);

    struct Run {
        const char* what;
        int row;        // the row selected before the button; -1 leaves the selection
        UINT button;    // IDOK, IDCANCEL, or WM_CLOSE for the window's close box
        bool chosen;
        size_t source;  // the source afterwards
    };
    const Run runs[] = {
        {"second row and OK", 1, IDOK, true, 1},
        {"first row and Cancel", 0, IDCANCEL, false, 1},
        {"first row and the close box", 0, WM_CLOSE, false, 1},
        {"the current row and OK", -1, IDOK, true, 1},
        {"first row and OK", 0, IDOK, true, 0},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        std::vector<std::string> listed;
        int selectedAtStart = -2;
        CTwainSourceDlg::OnShown() = [&](CTwainSourceDlg& d) {
            HWND list = ::GetDlgItem(d.m_hWnd, kScanSourceListId);
            listed = d.ListedRows();
            selectedAtStart = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
            if (run.row >= 0) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(run.row), 0);
            if (run.button == WM_CLOSE)
                ::PostMessage(d.m_hWnd, WM_CLOSE, 0, 0);
            else
                ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(run.button, BN_CLICKED), 0);
        };
        const size_t before = static_cast<size_t>(std::find(sources.begin(), sources.end(), twain.Source()) -
                                                  sources.begin());
        EXPECT_EQ(ChooseScanSource(twain, owner), run.chosen);
        EXPECT_EQ(listed, sources);
        EXPECT_EQ(selectedAtStart, static_cast<int>(before));
        EXPECT_EQ(twain.Source(), sources[run.source]);
    }
    CTwainSourceDlg::OnShown() = nullptr;
    EXPECT_TRUE(boxes_.texts.empty());
    twain.Release();
    DestroyWindow(owner);
}

// A library that knows no source says so instead of showing an empty chooser;
// without the library the driver message is shown. Neither opens the chooser.
TEST_F(Scanner, TheSourceChooserIsNotShownWithoutSourcesOrWithoutTheLibrary) {
    int shown = 0;
    CTwainSourceDlg::OnShown() = [&](CTwainSourceDlg& d) {
        ++shown;
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    std::ofstream(config_ + "/dll.conf", std::ios::trunc) << "";  // no backend at all
    {
        CTwain twain;
        if (!twain.Bind(nullptr)) {
            CTwainSourceDlg::OnShown() = nullptr;
            GTEST_SKIP() << "libsane is not installed";
        }
        EXPECT_FALSE(ChooseScanSource(twain, nullptr));
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_EQ(boxes_.texts[0], kNoScanSourceText);
        EXPECT_FALSE(twain.KnowsSource());
    }
    std::ofstream(config_ + "/dll.conf", std::ios::trunc) << "test\n";
    plat::devices::SaneTwain::SetLibraryNameForTests("libsane-not-installed.so.9");
    CTwain absent;
    EXPECT_FALSE(ChooseScanSource(absent, nullptr));
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_EQ(boxes_.texts[1], "Unable to load Twain Driver.");
    EXPECT_EQ(shown, 0);
    CTwainSourceDlg::OnShown() = nullptr;
}

TEST_F(Scanner, ArrivedPicturesAreSavedAsBmpNumberedOrRefusedWith4269) {
    const ScanSaveSettings bmp{TempFolder(), "Scan", kScanFormatBmp, true};
    std::string saved;
    // 24-bit: saved byte for byte; the next one takes the next number.
    const std::vector<uint8_t> rgb = Packed(7, 5, 24);
    ASSERT_EQ(StoreScannedPicture(rgb.data(), rgb.size(), bmp, saved), ScanStoreResult::kSaved);
    EXPECT_EQ(fs::path(saved).filename(), "Scan000.bmp");
    std::ifstream in(saved, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 14 + rgb.size());
    EXPECT_EQ(file.compare(14 + 40, rgb.size() - 40, reinterpret_cast<const char*>(rgb.data()) + 40, rgb.size() - 40),
              0);
    // 8-bit grey: converted to 24 bits.
    const std::vector<uint8_t> grey = Packed(6, 4, 8);
    ASSERT_EQ(StoreScannedPicture(grey.data(), grey.size(), bmp, saved), ScanStoreResult::kSaved);
    EXPECT_EQ(fs::path(saved).filename(), "Scan001.bmp");
    EXPECT_EQ(fs::file_size(saved), 14u + 40u + 20u * 4u);
    EXPECT_TRUE(boxes_.texts.empty());

    struct Bad {
        const char* why;
        std::vector<uint8_t> dib;
    };
    std::vector<uint8_t> shortRows = Packed(7, 5, 24);
    shortRows.resize(shortRows.size() - 3);
    std::vector<uint8_t> badSize = Packed(4, 4, 24);
    badSize[0] = 12;
    std::vector<uint8_t> greyCut = Packed(64, 64, 8);
    greyCut.resize(1100);  // the header and palette, hardly any rows
    // One bit per pixel, the largest size, a few rows: 13 GB at 24 bits were made before the refusal.
    std::vector<uint8_t> hugeCut = Packed(8, 8, 1);
    for (size_t at : {size_t{4}, size_t{8}}) {
        hugeCut[at] = 0xFF;
        hugeCut[at + 1] = 0xFF;
    }
    const Bad bad[] = {{"run-length coded", Packed(8, 4, 8, 1)},
                       {"bit fields", Packed(4, 4, 32, 3)},
                       {"24-bit block that does not add up", shortRows},
                       {"another header size", badSize},
                       {"no header", std::vector<uint8_t>(20, 0)},
                       {"grey without its rows", greyCut},
                       {"a bit per pixel of the largest size without its rows", hugeCut}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        boxes_.texts.clear();
        EXPECT_EQ(StoreScannedPicture(b.dib.data(), b.dib.size(), bmp, saved), ScanStoreResult::kNotConvertible);
        EXPECT_TRUE(saved.empty());
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_NE(boxes_.texts[0].find("could not be converted"), std::string::npos);
    }
    // Nothing was written by the refused ones.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(TempFolder())) files += e.path().extension() == ".bmp";
    EXPECT_EQ(files, 2u);
}

// A picture that has nowhere to go tells the user which file it could not be
// and leaves every file as it was: no scan folder, a folder that cannot be
// made, and a name whose thousand numbered forms are all taken.
TEST_F(Scanner, APictureThatCannotBeSavedSaysWhichFileAndWritesNothing) {
    const std::string folder = TempFolder();
    std::ofstream(folder + "/plain.txt") << "not a folder";
    const std::string full = folder + "/full";
    fs::create_directories(full);
    for (int n = 0; n < 1000; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        std::ofstream(full + "/Taken" + number + ".bmp") << "";
    }
    const struct {
        const char* why;
        ScanSaveSettings settings;
        std::string named;  // the file the message names
    } cases[] = {
        {"no scan folder", {"", "Scan", kScanFormatBmp, false}, "Scan.bmp"},
        {"no scan folder, JPEG", {"", "Scan", kScanFormatJpeg, true}, "Scan.jpg"},
        {"a folder below a plain file", {folder + "/plain.txt/sub", "Scan", kScanFormatBmp, false},
         folder + "/plain.txt/sub/Scan.bmp"},
        {"every numbered name taken", {full, "Taken", kScanFormatBmp, true}, full + "/Taken.bmp"},
    };
    const std::vector<uint8_t> rgb = Packed(8, 4, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        boxes_.texts.clear();
        std::string saved = "stale";
        EXPECT_EQ(StoreScannedPicture(rgb.data(), rgb.size(), c.settings, saved), ScanStoreResult::kNotSaved);
        EXPECT_TRUE(saved.empty());
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_EQ(boxes_.texts[0], "Cannot open file\n" + c.named + "\n");
    }
    EXPECT_EQ(fs::file_size(folder + "/plain.txt"), 12u);
    for (const auto& e : fs::directory_iterator(full)) EXPECT_EQ(fs::file_size(e.path()), 0u) << e.path();
    EXPECT_FALSE(fs::exists("Scan.bmp"));
    EXPECT_FALSE(fs::exists("Scan.jpg"));
}

class ScanSettingsDialog : public Scanner {
protected:
    void TearDown() override {
        CTwainSettingsDlg::OnShown() = nullptr;
        vidcraft::video::SetScannerJpegQuality(0);
        Scanner::TearDown();
    }
};

TEST_F(ScanSettingsDialog, OkStoresTheNameFormatAndQuality) {
    CTwainSettingsDlg::OnShown() = [](CTwainSettingsDlg& d) {
        d.SetDlgItemText(kScanNameEditId, "Holiday");
        ::SendMessage(::GetDlgItem(d.m_hWnd, kScanBmpRadioId), BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessage(::GetDlgItem(d.m_hWnd, kScanJpegRadioId), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessage(::GetDlgItem(d.m_hWnd, kScanAutoNameCheckId), BM_SETCHECK, BST_CHECKED, 0);
        d.SetDlgItemText(kScanQualityEditId, "55");
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    CTwainSettingsDlg dialog(nullptr, TempFolder(), "Photo", kScanFormatBmp, false, 80);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.Name(), "Holiday");
    EXPECT_EQ(dialog.Format(), kScanFormatJpeg);
    EXPECT_TRUE(dialog.AutoName());
    EXPECT_EQ(dialog.Quality(), 55);
    EXPECT_EQ(vidcraft::video::ScannerJpegQuality(), 55);
    EXPECT_EQ(AppServices().GetIniText("Twain Settings", "FileName", ""), "Holiday");
    EXPECT_EQ(AppServices().GetIniInt("Twain Settings", "FileFormat", 0), kScanFormatJpeg);
}

TEST_F(ScanSettingsDialog, AnExistingFileIsOnlyOverwrittenWhenTheUserSaysYes) {
    std::ofstream(TempPath("Photo.bmp")) << "BM";
    CTwainSettingsDlg::OnShown() = [](CTwainSettingsDlg& d) {
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    CTwainSettingsDlg dialog(nullptr, TempFolder(), "Photo", kScanFormatBmp, false, 80);
    // The question is answered with something other than Yes: the dialog stays, then Cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("already exists"), std::string::npos) << boxes_.texts[0];
    EXPECT_EQ(AppServices().GetIniText("Twain Settings", "FileName", "unset"), "unset");
}

}  // namespace scanner_test

#pragma once
// What the tests of controls made from layout files share: a folder of their
// own with the library and the real controls installed, an empty skinned
// dialog that loads the folder's layout when it starts, and skin pictures of
// one colour written as BMP files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/controls.h"

namespace layout_test_support {

inline void WriteSolidBmp(const std::string& path, int w, int h, COLORREF c) {
    CQZ_DIB dib;
    ASSERT_NE(dib.CreateFromParams(w, h, 24, 0), 0);
    dib.Fill(c);
    ASSERT_TRUE(dib.WriteBMP(path));
}

// An empty 200 × 100 dialog template.
inline std::vector<uint16_t> EmptyDialogTemplate() {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(200), short(100)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // standard class
    words.push_back(0);  // no title
    return words;
}

// Loads "layout.ini" of its folder when it starts, after BeforeLayout.
class LayoutDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        BeforeLayout();
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
    bool Open(const std::string& f) {
        folder = f;
        words_ = EmptyDialogTemplate();
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

protected:
    virtual void BeforeLayout() {}

private:
    std::vector<uint16_t> words_;
};

// A fresh folder (with "templates/") below the temporary folder, named by
// the test, removed again; the library object and the controls installed.
class LayoutFolderTest : public ::testing::Test {
protected:
    explicit LayoutFolderTest(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        root_ = (std::filesystem::temp_directory_path() / (name_ + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
    }
    void TearDown() override {
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    std::string root_;

private:
    std::string name_;
};

}  // namespace layout_test_support

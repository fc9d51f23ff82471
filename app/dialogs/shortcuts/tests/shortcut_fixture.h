#pragma once
// What the shortcut tests share: a temporary folder, a main frame without a
// window that owns a table, and the settings' shortcut section emptied.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/dialogs/shortcuts/shortcut_main_frame.h"
#include "app/dialogs/shortcuts/shortcut_names.h"
#include "core/messages/app_services.h"

namespace shortcut_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft_shortcuts_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A main frame that has a table but no window yet.
class TableOnlyFrame : public IShortcutMainFrame {
public:
    TableOnlyFrame() { SetShortcutMainFrame(this); }
    ~TableOnlyFrame() override { SetShortcutMainFrame(nullptr); }
    ShortcutTable& GetShortcutTable() override { return table; }
    HWND GetFrameWindow() override { return nullptr; }
    HACCEL GetAcceleratorTable() override { return nullptr; }
    void SetAcceleratorTable(HACCEL) override {}
    int GetMainScreenMode() override { return 0; }
    ShortcutTable table;
};

// The settings' shortcut count cleared, so a test starts without a stored table.
inline void ForgetStoredShortcuts() { AppServices().WriteIniInt(kShortcutSection, kShortcutCountKey, 0, nullptr); }

inline bool SameEntries(const ShortcutTable& a, const ShortcutTable& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fVirt != b[i].fVirt || a[i].key != b[i].key || a[i].cmd != b[i].cmd) return false;
    return true;
}

}  // namespace shortcut_test

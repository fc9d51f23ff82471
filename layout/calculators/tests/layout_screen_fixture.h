// The ground of the calculator and manager tests: a user environment in a
// temporary folder (preset and user layout folders, the profile), a headless
// screen of chosen monitors, and layouts written as files and read back as
// the list of layouts reads them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config/tests/config_manager_test_support.h"
#include "layout/layouts/layout.h"
#include "layout/records/layout_files.h"
#include "layout/windows/tests/layout_wnd_test_support.h"
#include "platform/ui/monitors.h"

namespace layout_test {

inline plat::ui::Monitor MonitorAt(RECT area, bool primary = false, RECT work = RECT{}) {
    plat::ui::Monitor m;
    m.area = area;
    m.work = work.right > work.left ? work : area;
    m.primary = primary;
    return m;
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The global section of a layout file.
inline std::string LayoutHead(const char* number, const char* visible, const char* options) {
    return std::string("[LAYOUT]\nnumber=") + number + "\nflags=" + visible + "\noptions=" + options +
           "\nallowedWindows=0xFFFF\n";
}

class LayoutScreenTest : public config_test::ConfigEnvironment {
protected:
    LayoutScreenTest() {
        SetConfigManFactory(&factory);
        plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true)});
    }
    ~LayoutScreenTest() override {
        SetConfigManFactory(nullptr);
        plat::ui::SetMonitors({});
    }

    static std::string Put(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string PresetFile(const char* file, const std::string& text) {
        return Put(GetLayoutFilePath(LayoutLocationPreset, file), text);
    }
    static std::string UserFile(const char* file, const std::string& text) {
        return Put(GetLayoutFilePath(LayoutLocationUser, file), text);
    }

    // A layout read from a preset file of this text, bound to `owner`.
    std::unique_ptr<CLayout> Read(const std::string& text, ILayoutWndManager* owner, const char* file = "Test.pmly") {
        const std::string path = PresetFile(file, text);
        CQZIniFileReader reader;
        if (!reader.Load(path.c_str())) return nullptr;
        _tLayoutDescription d;
        d.name = std::filesystem::path(path).stem().string();
        d.path = path;
        if (!ReadLayoutGlobals(LayoutLocationPreset, d, &reader, 0)) return nullptr;
        auto layout = std::make_unique<CLayout>(owner);
        if (!layout->ApplyDescription(d, &reader)) return nullptr;
        return layout;
    }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
};

}  // namespace layout_test

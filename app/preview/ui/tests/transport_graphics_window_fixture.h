#pragma once
// The program's preview window with its transport bar on the head-less
// window layer: the shipped preview window skin and the program's skin
// section copied into the test's data folder with the bar's pictures, a
// real play unit (null device, virtual clock), the project's range over
// the whole of it. One window plays both the program and the source
// monitor, as when the layout has no source window.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/preview/transport_commands.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/tests/shuttle_controls_fixture.h"
#include "app/preview/ui/tests/transport_bar_fixture.h"
#include "app/preview/ui/transport_graphics_window.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/records/sample_memory_playback.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"

namespace transport_graphics_window_test_support {

class TransportGraphicsWindowFixture : public shuttle_controls_test::ShuttleControls {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        ShuttleControls::SetUp();
        transport_bar_test_support::WriteBarSkin(data_.Path());
        const fs::path graphics = fs::path(data_.Path()) / "Bitmaps/qzgui.4.0/mainscreen/Graphics";
        fs::create_directories(graphics);
        fs::copy(fs::path(VIDCRAFT_SHIPPED_SKIN_FOLDER) / "mainscreen/Graphics", graphics,
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        MarkRange(pi_, 0, 96000);
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
    }
    void TearDown() override {
        if (IsPlaying(nullptr, 0)) StopPreview(pi_);
        CloseGraphics();
        shuttle_controls_test::Pump();
        UninstallGuiControls();
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ShuttleControls::TearDown();
    }
    CTheNewVovevGraphics* Open() {
        auto* g = dynamic_cast<CTheNewVovevGraphics*>(OpenGraphics(nullptr, RECT{20, 20, 420, 360}, "Preview"));
        if (g != nullptr) g->SetGraphicsWindowProject(pi_, false, false);
        shuttle_controls_test::Pump();
        return g;
    }
    // The window's pixels as the screen shows them (0x00RRGGBB, row by row).
    static std::vector<uint32_t> Compose(CWnd* window, int* width) {
        shuttle_controls_test::Pump();
        RECT t{};
        ::GetWindowRect(window->m_hWnd, &t);
        *width = t.right - t.left;
        plat::gdi::testing::Surface surface(t.right - t.left, t.bottom - t.top);
        surface.Fill(0x123456);
        plat::desktop::ComposeTopLevel(window->m_hWnd, surface.dc());
        std::vector<uint32_t> pixels = surface.Pixels();
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
};

}  // namespace transport_graphics_window_test_support

#pragma once
// The program started in the test's process as a user starts it (headless,
// the null sound device, the virtual clock), with settings of its own: the
// built-in shortcuts, not a table another test of this process stored. The
// current movie is the one the start-up made; root() is a folder for the
// test's files, removed at the end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "engine/audio/play/play_unit.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window.h"

namespace app_test {

class RunningProgram : public ::testing::Test {
protected:
    // Starts the program; `name` names the test's folder, `data` is the
    // program's data folder (the build's shipped data unless told).
    void StartProgram(const std::string& name, const std::string& data = VIDCRAFT_SHIPPED_DATA_FOLDER) {
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        plat::clock::UseVirtual(true);
        plat::clock::Advance(1000);
        plat::ui::ResetKeyState();
        const std::string config = std::getenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        root_ = config + "/../" + name + std::to_string(getpid());
        std::filesystem::create_directories(root_);
        steps_ = std::make_unique<vidcraft::ProgramStartSteps>(out_, err_);
        app_ = std::make_unique<CWem4App>(*steps_, std::vector<std::string>{}, true);
        ASSERT_TRUE(app_->InitInstance()) << err_.str();
        movie_ = GetCurrentPI();
        ASSERT_NE(movie_, nullptr);
    }
    void TearDown() override {
        if (app_) {
            StopPlaybackNow(0);
            app_->ExitInstance();
        }
        app_.reset();
        steps_.reset();
        SetPlaySinkFactory({});
        plat::clock::UseVirtual(false);
        plat::ui::ResetKeyState();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    // Whatever the queue delivers now, through the application's own loop.
    void PumpQueue() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++n) app_->PumpMessage();
    }

    std::ostringstream out_, err_;
    std::unique_ptr<vidcraft::ProgramStartSteps> steps_;
    std::unique_ptr<CWem4App> app_;
    ProjektInfo* movie_ = nullptr;
    std::string root_;
};

}  // namespace app_test

#pragma once
// The program started on a private X server as a user starts it, then the
// test's steps with the running application and the movie the start-up
// made; the program exits in order afterwards, also when a step failed.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/frame/current_project.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "model/arrangement/project_info.h"
#include "platform/x11/screen.h"

namespace app_test {

inline void RunProgramOnScreen(const std::string& display, const std::function<void(CWem4App&, ProjektInfo*)>& steps) {
    ASSERT_TRUE(plat::x11::Connect(display.c_str())) << plat::x11::LastMessage();
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps start(out, err);
    {
        CWem4App app(start, {}, false);
        // The steps in a body of their own: a failed assertion ends them, and
        // the program still exits in order.
        const auto body = [&] {
            ASSERT_TRUE(app.InitInstance()) << err.str();
            ProjektInfo* pi = GetCurrentPI();
            ASSERT_NE(pi, nullptr);
            steps(app, pi);
        };
        body();
        app.ExitInstance();
    }
    plat::x11::Disconnect();
}

}  // namespace app_test

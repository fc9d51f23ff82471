/*
 * Checks undo order by having each set-up and tear-down action append a word to one shared log,
 * which is then compared as a whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/program_wiring.h"

namespace {

// A library index of one seam, as the program's indexes are.
struct GreetingServices {
    const char* greeting = nullptr;
};
std::string g_log;
void InstallGreetingServices(const GreetingServices& services) {
    // A null greeting marks a default-made index, so a reset shows up in the log as "<default>".
    g_log += services.greeting != nullptr ? services.greeting : "<default>";
    g_log += ' ';
}

TEST(ProgramWiring, TearsDownInExactlyTheReverseOrderAndResetsEveryIndex) {
    g_log.clear();
    vidcraft::ProgramWiring wiring;
    // Registered first, so it runs last; it has no set-up half and adds nothing to the first
    // expected log.
    wiring.AtTearDown([] { g_log += "logger-closed "; });
    wiring.Install(GreetingServices{"hello"}, &InstallGreetingServices);
    wiring.Step([] { g_log += "root-made "; }, [] { g_log += "root-released "; });
    wiring.Step([] { g_log += "linked "; }, [] { g_log += "unlinked "; });
    EXPECT_EQ(g_log, "hello root-made linked ");

    g_log.clear();
    wiring.TearDown();
    EXPECT_EQ(g_log, "unlinked root-released <default> logger-closed ");
    EXPECT_TRUE(wiring.Empty());

    g_log.clear();
    wiring.TearDown();
    EXPECT_EQ(g_log, "") << "a second tear-down finds nothing to undo";
}

}  // namespace

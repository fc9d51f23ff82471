// Help requests: the ids that stand for other topics, the ids that switch
// the framework's context-help mode on, one usage count per burst of
// requests on a clock that may wrap, and the topic's page opened when it is
// there.
#include "app/documents/help_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/tests/config_manager_test_support.h"
#include "core/usage/feature_use.h"

namespace help_requests_test {

TEST(HelpRequests, IdsMapToTheirTopicsAndTheContextHelpIdsAreKnown) {
    const std::pair<DWORD_PTR, DWORD_PTR> mapped[] = {
        {0x40002, 0x20000 + 101}, {98374, 98313}, {98383, 98313}, {98384, 98384},
        {123186, 329372},         {123187, 329372}, {5, 5},
    };
    for (auto [from, to] : mapped) EXPECT_EQ(CHelpRequests::MapHelpId(from), to) << from;
    for (DWORD_PTR on : {DWORD_PTR{33190}, DWORD_PTR{33191}, DWORD_PTR{52370}, 0x10000 + DWORD_PTR{482},
                         0x10000 + DWORD_PTR{491}, 0x10000 + DWORD_PTR{34730}, 0x10000 + DWORD_PTR{52375}})
        EXPECT_TRUE(CHelpRequests::SwitchesContextHelpOn(on)) << on;
    for (DWORD_PTR off : {DWORD_PTR{33192}, 0x10000 + DWORD_PTR{481}, 0x10000 + DWORD_PTR{492},
                          0x10000 + DWORD_PTR{52376}, 0x20000 + DWORD_PTR{482}})
        EXPECT_FALSE(CHelpRequests::SwitchesContextHelpOn(off)) << off;
    EXPECT_EQ(CHelpRequests::StatisticsKey(0x10000 + 482), "CMD00482");
    EXPECT_EQ(CHelpRequests::StatisticsKey(0x20000 + 232), "DLG00232_MAINFRAME_HELP");
}

class HelpRequestRuns : public config_test::ConfigEnvironment {
protected:
    config_test::OwnConfigManager config;
    CWinApp app{"help"};
    uint32_t now = 0;
};

TEST_F(HelpRequestRuns, ABurstCountsOnceTheModeSwitchesOnAndAPresentPageOpens) {
    const std::string folder = dir.Folder("program");
    dir.Folder("program/help");
    dir.Write("program/help/98313.html", "<html></html>");
    CHelpRequests help(folder, [this] { return now; });
    std::vector<std::string> opened;
    help.SetViewer([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    InstallProgramHelp(&help);
    const std::string key = CHelpRequests::StatisticsKey(98313);
    const int64_t before = vidcraft::FeatureUseCount("HELP", key);

    now = 0xFFFFFF00u;  // the clock wraps inside the burst
    app.WinHelp(98374);
    now += 500;
    app.WinHelp(98374);
    EXPECT_EQ(vidcraft::FeatureUseCount("HELP", key), before + 1);
    now += 1500;
    app.WinHelp(98374);
    EXPECT_EQ(vidcraft::FeatureUseCount("HELP", key), before + 2);
    EXPECT_EQ(opened, std::vector<std::string>(3, help.TopicFile(98313)));
    EXPECT_FALSE(app.m_bHelpMode);

    // A page that is not there opens nothing; the command still switches the mode on.
    app.WinHelp(33190);
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_TRUE(app.m_bHelpMode);
    // Without a viewer a present page is only logged.
    help.SetViewer(nullptr);
    EXPECT_FALSE(help.ShowHelpTopic(98313));
    InstallProgramHelp(nullptr);
}

}  // namespace help_requests_test

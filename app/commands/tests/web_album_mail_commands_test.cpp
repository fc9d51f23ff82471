// The document's web, online album and e-mail commands.

#include "app/commands/web_album_mail_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands/tests/document_command_test_support.h"
#include "app/online/redirect_links.h"
#include "app/online/tests/online_test_services.h"
#include "platform/afx/frame.h"
#include "platform/fs/tests/env_override.h"
#include "platform/fs/tests/test_folder.h"

namespace fs = std::filesystem;
using document_command_test::RunCommand;
using document_command_test::RunUpdate;

TEST(DevicePresetsUpdate, TheAddressCarriesTheThreeVersionsEncoded) {
    // A space becomes %20 and not a plus sign, characters that would split the query are escaped,
    // and é is written as its two UTF-8 bytes C3 and A9.
    EXPECT_EQ(UrlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(DevicePresetsUpdateAddress("https://example.org/presets", "VC 1", "2.0", "1.0.0.0"),
              "https://example.org/presets?prodid=VC%201&version=2.0&dp_version=1.0.0.0");
    // An address that already has a query is continued with & instead of a second question mark.
    EXPECT_EQ(DevicePresetsUpdateAddress("https://example.org/p?x=1", "1", "2", "3"),
              "https://example.org/p?x=1&prodid=1&version=2&dp_version=3");

    TestFolder folder;
    EXPECT_EQ(DevicePresetsVersion(folder.Path()), "1.0.0.0");  // no install.ini
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // version is read.
    std::ofstream(folder.Path() + "/install.ini") << "[main]\nversion=2.4.0.1\n";
    EXPECT_EQ(DevicePresetsVersion(folder.Path()), "2.4.0.1");
}

TEST(DevicePresetsUpdate, OpensOnlyWithAnAddressAndCountsEveryTime) {
    TestFolder folder;
    RecordingOnlineServices services(folder.Path() + "/install.ini");
    DocumentCommandContext context{nullptr, nullptr, 34951};
    OpenDevicePresetsUpdateCommand(context);
    // The ini file does not exist yet, so there is no address and nothing may open.
    EXPECT_TRUE(services.opened.empty());
    std::ofstream(services.ini) << "[Device Manager]\nURLDevicePresetUpdate=https://example.org/presets\n"
                                   "[Install]\nproductno=42\n";
    OpenDevicePresetsUpdateCommand(context);
    ASSERT_EQ(services.opened.size(), 1u);
    // Searching from position 0 backwards tests for a prefix. The comparison stops at the version,
    // whose value is not fixed here.
    EXPECT_EQ(services.opened[0].rfind("https://example.org/presets?prodid=42&version=", 0), 0u) << services.opened[0];
    EXPECT_NE(services.opened[0].find("&dp_version=1.0.0.0"), std::string::npos) << services.opened[0];
    // Two uses stand against one opened page, so the run without an address was counted too.
    EXPECT_EQ(services.uses, (std::vector<std::string>{"MODULES/RunDevicePresetsUpdate", "MODULES/RunDevicePresetsUpdate"}));
}

TEST(DownloadPage, OpensTheRedirectedPageAndNothingElse) {
    TestFolder folder;
    RecordingOnlineServices services(folder.Path() + "/install.ini");
    // The reset here and at the end keeps this state from passing between tests in the same
    // process.
    ResetRedirectSettingsRefreshed();
    std::ofstream(services.ini) << "[WEB]\nURLScript=https://127.0.0.1:1/r\n[Web]\nDownloadPage=https://example.org/get\n";
    DocumentCommandContext context{nullptr, nullptr, 35219};
    OpenDownloadPageCommand(context);
    // The file is written anew with a local program in place of a web page. The list must still
    // hold just the first address, so such a path is not opened.
    std::ofstream(services.ini) << "[WEB]\nURLScript=https://127.0.0.1:1/r\n[Web]\nDownloadPage=/usr/bin/xterm\n";
    OpenDownloadPageCommand(context);
    EXPECT_EQ(services.opened, std::vector<std::string>{"https://example.org/get"});
    ResetRedirectSettingsRefreshed();
}

// Without the online album module its commands and the e-mail of the movie are disabled.
TEST(OnlineAlbumCommands, AreDisabledWithoutTheAlbumModule) {
    document_command_test::RecordingCommandServices services;
    SetDocumentCommandServices(&services);
    for (const UINT id : {5818u, 34280u, 34281u, 34282u, 34746u, 34747u, 34748u, 34749u, 34960u, 34972u, 35094u,
                          35097u, 36862u, 57612u}) {
        EXPECT_EQ(RunUpdate(id, nullptr).enabled, 0) << id;
        // Running a disabled command still reports it as handled. Each of the 14 ids leaves one
        // notice, which the count below confirms.
        EXPECT_TRUE(RunCommand(id, nullptr)) << id;
    }
    EXPECT_EQ(services.notAvailable.size(), 14u);
    // The recorder is a local object, so its pointer is withdrawn before it goes out of scope.
    SetDocumentCommandServices(nullptr);
}

TEST(SendFileByMail, AttachesTheFileAndMakesItTheDocumentsPath) {
    TestFolder folder;
    const std::string bin = folder.Path() + "/bin";
    fs::create_directories(bin);
    const std::string args = folder.Path() + "/args";
    std::ofstream(bin + "/xdg-email") << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << args << "'\n";
    fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
    EnvOverride env;
    // The test's folder comes first in the search path, so its script is found before an installed
    // one.
    env.Set("PATH", bin + ":/usr/bin:/bin");

    CDocument document;
    document.SetPathName((folder.Path() + "/before.mvp").c_str());
    // A missing file must fail before anything happens: the document keeps its path and the script
    // leaves no output.
    EXPECT_FALSE(SendFileByMail(&document, folder.Path() + "/missing.wmv"));
    EXPECT_EQ(std::string(document.GetPathName()), folder.Path() + "/before.mvp");
    EXPECT_FALSE(fs::exists(args));

    const std::string movie = folder.Path() + "/movie.wmv";
    std::ofstream(movie) << "x";
    EXPECT_TRUE(SendFileByMail(&document, movie));
    EXPECT_EQ(std::string(document.GetPathName()), movie);
    std::ifstream in(args);
    std::stringstream text;
    text << in.rdbuf();
    // Two arguments are expected, the option and the whole path. The output is read right after
    // the call, so the script must have finished by then.
    EXPECT_EQ(text.str(), "--attach|" + movie + "|");
}

// The redirect script's answer merged into the installation settings, the
// web links built from them, and the update reminder's interval.

#include "app/online/redirect_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/online/ini_format_parser.h"
#include "app/online/tests/online_test_services.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/net/tests/https_test_server.h"

namespace {

// Reads the bytes unchanged, so a test can tell whether a file was touched at all. A file that
// cannot be opened gives an empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RedirectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so a missing server shows as
        // one clear failure.
        ASSERT_TRUE(server_.Running()) << "the local HTTPS server did not start";
        // The fetch has to trust the local server's own certificate, or every download would fail
        // before its answer is read.
        services_.caFile = server_.CertificateFile();
        ResetRedirectSettingsRefreshed();
    }
    void TearDown() override { ResetRedirectSettingsRefreshed(); }
    std::string Setting(const char* section, const char* key) {
        // The default is a text no test stores, so a missing key can be told from an empty value.
        return services_.ReadInstallSetting(0x3000b, section, key, "<none>");
    }

    // The server and the services both take their paths from this folder, so it must stay declared
    // first.
    TestFolder folder_;
    HttpsTestServer server_{folder_.Path() + "/server"};
    RecordingOnlineServices services_{folder_.Path() + "/install.ini"};
};

}  // namespace

TEST(IniFormatParser, LinesSectionsAndKeys) {
    CIniFormatParser parser;
    parser.Parse(
        "key=outside any section\n"
        "[WEB]\r\n"
        "Link=https://example.org/a?b=c=d  \r\n"
        "no equals sign\n"
        "=empty key\n"
        "[Other]\n"
        "A=1\n"
        "[web]\n"  // the section again: its keys start over
        "Second=https://example.org/2\n"
        "Cut=https://example.org/cut");  // no line feed: not parsed
    const CIniFormatParser::Sections& s = parser.GetSections();
    // "[WEB]" and "[web]" count as one section, and the key ahead of the first section is dropped,
    // which leaves WEB and Other.
    ASSERT_EQ(s.size(), 2u);
    // Only Second is left: Link went when the section started over, and Cut has no line feed.
    const CIniFormatParser::Keys web{{"Second", "https://example.org/2"}};
    EXPECT_EQ(s.at("WEB"), web);
    EXPECT_EQ(s.at("Other").at("A"), "1");

    // A second parser, because the repeated section above discarded Link. Only the first '='
    // splits the line, so "b=c=d" stays in the value, and the trailing space is cut.
    CIniFormatParser once;
    once.Parse("[WEB]\nLink=https://example.org/a?b=c=d \n");
    EXPECT_EQ(once.GetSections().at("WEB").at("Link"), "https://example.org/a?b=c=d");
}

TEST(IniFormatParser, OnlyWebAddressesOfSectionWebAreLinks) {
    const struct {
        const char* value;
        bool link;
    } cases[] = {
        {"https://example.org/page", true}, {"HTTP://example.org", true}, {"file:///bin/sh", false},
        {"/usr/bin/xterm", false},          {"javascript:alert(1)", false}, {"https://", false},
        {"https:///etc/passwd", false},     {"https://a b", false},         {"-https://x", false},
        {"mailto:a@example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebLinkValue(c.value), c.link) << c.value;

    CIniFormatParser parser;
    // One entry for each rule: BurnerPath has a web address but sits in the wrong section, B sits
    // in the right section but is no web address.
    parser.Parse("[Install]\nBurnerPath=https://example.org/x\n[WEB]\nA=https://example.org/a\nB=file:///bin/sh\n");
    const CIniFormatParser::Keys links{{"A", "https://example.org/a"}};
    EXPECT_EQ(WebLinksOf(parser), links);
}

// An answer that tries to set program paths and non-web values merges none
// of them; the web links land, and the file's other lines stay.
TEST_F(RedirectTest, OnlyTheWebLinksOfTheAnswerAreMerged) {
    std::ofstream(services_.ini) << "; installation\n[Install]\nBurnerPath=/opt/burner\n[WEB]\nOld=https://old.example.org\n";
    // Old is in both the file and the answer, so it shows that a merge replaces a value. Cut has
    // no line feed and must not arrive.
    server_.Serve("redirect.php",
                  "[Install]\nBurnerPath=/bin/sh\nPhotoEditorPath=https://example.org/evil\n"
                  "[WEB]\nDownloadPage=https://example.org/download\nLocal=file:///bin/sh\n"
                  "Old=https://new.example.org/?a=b=c\nCut=https://example.org/cut");
    ASSERT_TRUE(DownloadRedirectSettings(server_.Address("/redirect.php"), services_.ini));
    EXPECT_EQ(Setting("WEB", "DownloadPage"), "https://example.org/download");
    EXPECT_EQ(Setting("WEB", "Old"), "https://new.example.org/?a=b=c");
    EXPECT_EQ(Setting("WEB", "Local"), "<none>");
    EXPECT_EQ(Setting("WEB", "Cut"), "<none>");
    EXPECT_EQ(Setting("Install", "BurnerPath"), "/opt/burner");
    // Its value is a web address, so only the section keeps it out.
    EXPECT_EQ(Setting("Install", "PhotoEditorPath"), "<none>");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file still begins with its comment line.
    EXPECT_EQ(ReadFile(services_.ini).rfind("; installation\n", 0), 0u);
}

// A key with a control character names no link. A NUL in one ended the
// section as it was written back, and the links after it were lost.
TEST_F(RedirectTest, KeysWithControlCharactersAreNoLinks) {
    std::ofstream(services_.ini) << "[WEB]\nOld=https://old.example.org\n";
    const char answer[] = "[WEB]\nA\0\0B=https://example.org/a\nTab\x01=https://example.org/t\n"
                          "Next=https://example.org/next\nDel\x7f=https://example.org/d\n";
    CIniFormatParser parser;
    // The length is passed because the text holds NULs: read as a C string it would end after
    // "[WEB]\nA". The 1 taken off is the literal's own terminator.
    parser.Parse(std::string_view(answer, sizeof answer - 1));
    const CIniFormatParser::Keys links{{"Next", "https://example.org/next"}};
    EXPECT_EQ(WebLinksOf(parser), links);
    // Keys that name no link are skipped without failing the merge, and Next, which follows two of
    // them, still lands.
    ASSERT_TRUE(MergeWebLinks(parser, services_.ini));
    EXPECT_EQ(Setting("WEB", "Next"), "https://example.org/next");
    EXPECT_EQ(Setting("WEB", "Old"), "https://old.example.org");
    EXPECT_EQ(Setting("WEB", "A"), "<none>");
    EXPECT_EQ(Setting("WEB", "B"), "<none>");
}

TEST_F(RedirectTest, OtherStatusesLargeAnswersAndPlainHttpWriteNothing) {
    const std::string before = "[WEB]\nKept=https://example.org/kept\n";
    std::ofstream(services_.ini) << before;
    const std::string answer = "[WEB]\nNew=https://example.org/new\n";
    server_.Serve("answer", answer);
    // The valid link stands at the front, so merging just the part below the cap would change the
    // file and be noticed.
    server_.Serve("large", answer + std::string(kMostRedirectAnswerBytes, '#') + "\n");
    for (const std::string& address :
         {server_.Address("/status/404/answer"), server_.Address("/status/500/answer"), server_.Address("/large"),
          server_.Address("/stream/large"), server_.Address("/missing"),
          "http://127.0.0.1:" + server_.Address("").substr(std::string("https://127.0.0.1:").size()) + "/answer"}) {
        EXPECT_FALSE(DownloadRedirectSettings(address, services_.ini)) << address;
        EXPECT_EQ(ReadFile(services_.ini), before) << address;
    }
}

// The first link of a run fetches the script; after a success no other does,
// after a failure the next one tries again.
TEST_F(RedirectTest, TheScriptIsFetchedOncePerRunAfterASuccess) {
    std::ofstream(services_.ini) << "[WEB]\nURLScript=" << server_.Address("/status/503/r") << "\n";
    server_.Serve("r", "[WEB]\nHome=https://example.org/home\n");
    // The script answers 503, so nothing is merged, and the INI file has no Home: the default
    // comes back.
    EXPECT_EQ(BuildRedirectUrl("WEB", "Home", "https://default.example.org", 0), "https://default.example.org");
    EXPECT_FALSE(RedirectSettingsRefreshed());
    EXPECT_EQ(BuildRedirectUrl("WEB", "Home", "https://default.example.org", 1), "https://default.example.org");
    // The single request came from the mode 0 call.
    EXPECT_EQ(server_.Requests("/status/503/r"), 1);  // mode 1 never fetches

    // Takes effect within the same run, because the script's address is read again at each
    // attempt.
    WritePrivateProfileString("WEB", "URLScript", server_.Address("/r").c_str(), services_.ini.c_str());
    // Home is downloaded and returned by the same call, which works only because the refresh runs
    // before the setting is read.
    EXPECT_EQ(BuildRedirectUrl("WEB", "Home", "https://default.example.org", 0), "https://example.org/home");
    EXPECT_TRUE(RedirectSettingsRefreshed());
    // Mode 2 could fetch, but the flag is set by now. Other is in no setting, so its default is
    // returned.
    EXPECT_EQ(BuildRedirectUrl("WEB", "Other", "https://default.example.org/other", 2),
              "https://default.example.org/other");
    EXPECT_EQ(server_.Requests("/r"), 1);
}

TEST_F(RedirectTest, WebLinksJoinTheirQueryAndOpenOnlyWebAddresses) {
    // Nothing is served as "/none", so each link tries the script in vain and the settings stay as
    // written here.
    std::ofstream(services_.ini) << "[WEB]\nURLScript=" << server_.Address("/none") << "\n"
                                 << "WithQuery=https://example.org/p?x=1\nLocal=/bin/sh\n";
    const struct {
        const char* key;
        const char* query;
        const char* opened;
    } cases[] = {
        {"Plain", nullptr, "https://example.org/default"},
        {"Plain", "?a=1", "https://example.org/default?a=1"},
        {"Plain", "a=1", "https://example.org/default?a=1"},
        {"WithQuery", "?a=1", "https://example.org/p?x=1&a=1"},
        {"WithQuery", "&a=1", "https://example.org/p?x=1&a=1"},
    };
    for (const auto& c : cases) {
        services_.opened.clear();
        // Plain is not in the INI file and uses the default address; WithQuery already has a '?',
        // so its query is joined with '&'.
        EXPECT_TRUE(OpenWebLink(c.key, "https://example.org/default", c.query)) << c.key;
        EXPECT_EQ(services_.opened, std::vector<std::string>{c.opened}) << c.key << " " << (c.query ? c.query : "");
    }
    services_.opened.clear();
    // The stored "/bin/sh" wins over the default and is then refused; there is no second try with
    // the default.
    EXPECT_FALSE(OpenWebLink("Local", "https://example.org/default", nullptr));
    // A null default ends the call before any setting is read.
    EXPECT_FALSE(OpenWebLink("Plain", nullptr, nullptr));
    EXPECT_FALSE(OpenUrl(nullptr));
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(services_.opened.empty());
}

TEST(UpdateReminder, AsksOncePerInterval) {
    TestFolder folder;
    struct Case {
        const char* what;
        std::map<std::string, int> profile;
        CivilDate today;
        int questions;
        bool storesToday;
    };
    const std::map<std::string, int> lastJan31{
        {"Update/LastCheckDay", 31}, {"Update/LastCheckMonth", 1}, {"Update/LastCheckYear", 2026}};
    // Takes the map by value, so the shared lastJan31 stays without an interval for the rows that
    // test the default.
    auto with = [](std::map<std::string, int> p, int interval) {
        p["Update/UpdateInterval"] = interval;
        return p;
    };
    // Days as the reminder counts them from 31 January 2026: to 1 March 2 * 31 + (1 - 31) = 32,
    // which reaches 30; to 29 February 31 + (29 - 31) = 29, which does not; to 31 January 2027
    // 365.
    const Case cases[] = {
        {"first run: the date is stored, nothing asked", {}, {2026, 3, 5}, 0, true},
        {"31 January to 1 February is one day", with(lastJan31, 1), {2026, 2, 1}, 1, true},
        {"below the interval", with(lastJan31, 2), {2026, 2, 1}, 0, false},
        {"interval 0 asks at every start", with(lastJan31, 0), {2026, 1, 31}, 1, true},
        {"the default interval of 30 days", lastJan31, {2026, 3, 1}, 1, true},
        {"29 days of the default interval", lastJan31, {2026, 2, 29}, 0, false},
        {"a year later", with(lastJan31, 30), {2027, 1, 31}, 1, true},
    };
    for (const Case& c : cases) {
        // New services for each row, so the counters start at 0 and no profile value carries over.
        RecordingOnlineServices services(folder.Path() + "/install.ini");
        services.profile = c.profile;
        CheckUpdateAtStart(c.today);
        EXPECT_EQ(services.questions, c.questions) << c.what;
        // The reply is yes by default, so each question leads to one launch.
        EXPECT_EQ(services.updates, c.questions) << c.what;
        // Indexing the map adds a missing key as 0, which equals no day, month or year used here.
        const bool stored = services.profile["Update/LastCheckDay"] == c.today.day &&
                            services.profile["Update/LastCheckMonth"] == c.today.month &&
                            services.profile["Update/LastCheckYear"] == c.today.year;
        EXPECT_EQ(stored, c.storesToday) << c.what;
    }

    // The first run writes the interval too; asked and declined, nothing launches,
    // and the next start within the interval does not ask again.
    RecordingOnlineServices services(folder.Path() + "/install.ini");
    CheckUpdateAtStart({2026, 1, 1});
    EXPECT_EQ(services.profile["Update/UpdateInterval"], 30);
    services.answer = false;
    // 1 January to 1 February counts 31 days, so it asks. The date is stored despite the refusal,
    // which leaves 1 day for the next call.
    CheckUpdateAtStart({2026, 2, 1});
    CheckUpdateAtStart({2026, 2, 2});
    EXPECT_EQ(services.questions, 1);
    EXPECT_EQ(services.updates, 0);
}

TEST(BuildDate, ReadsTheCompilersDateText) {
    struct tm expected {};
    expected.tm_year = 2026 - 1900;
    // Months count from 0 in a tm, so 1 is February.
    expected.tm_mon = 1;
    expected.tm_mday = 3;
    expected.tm_isdst = -1;
    EXPECT_EQ(ParseBuildDate("Feb  3 2026"), mktime(&expected));
    // The empty text and "Feb" are too short, "Foo" and "feb" match no month since case counts,
    // "x" is no number, and 32 is past the last day allowed.
    for (const char* bad : {"", "Foo  3 2026", "Feb", "Feb x 2026", "Feb 32 2026", "feb  3 2026"})
        EXPECT_EQ(ParseBuildDate(bad), -1) << bad;
    // A failed parse would give -1, so this also shows that the compiler's own date text is
    // readable.
    EXPECT_GT(GetBuildDate(), 0);
}

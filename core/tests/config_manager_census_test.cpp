/*
 * Tests the count of visible logon users taken from passwd-style files. The fixture writes its own
 * login.defs, shells, shadow and account service files and passes their paths in a
 * LogonCensusSources record. Count writes a passwd file and runs the count on that record, so a
 * test can change one source and count again. The last test alone counts the accounts of the real
 * machine.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/logon_census.h"
#include "core/tests/ini_file_test_support.h"

namespace {

class LogonCensus : public ::testing::Test {
protected:
    LogonCensus()
    {
        dir.Write("login.defs", "# comment\nUID_MIN\t\t\t 1000\nUID_MAX 60000\nGID_MIN 1000\n");
        dir.Write("shells", "# /etc/shells\n/bin/sh\n/bin/bash\n/usr/bin/zsh\n");
        dir.Folder("accounts");
        sources.loginDefsFile = dir.Path("login.defs");
        sources.shellsFile = dir.Path("shells");
        sources.accountsServiceFolder = dir.Path("accounts");
        sources.shadowFile = dir.Write("shadow", "");
        // A fixed day in the day count that shadow files use, so that expiry results do not change
        // with the clock.
        sources.today = 20000;
    }
    int Count(const std::string& passwd)
    {
        sources.passwdFile = dir.Write("passwd", passwd);
        return CountVisibleLogonUsers(sources);
    }

    ini_test::TempFolder dir;
    LogonCensusSources sources;
};

TEST_F(LogonCensus, CountsOrdinaryAccountsWithALoginShell)
{
    EXPECT_EQ(Count("root:x:0:0:root:/root:/bin/bash\n"
                    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                    "anna:x:1000:1000:Anna,,,:/home/anna:/bin/bash\n"),
              1);
    EXPECT_EQ(Count("anna:x:1000:1000::/home/anna:/bin/bash\n"
                    "bert:x:1001:1001::/home/bert:/usr/bin/zsh\n"),
              2);
}

TEST_F(LogonCensus, HiddenAccounts)
{
    // Anna counts in every case, so a result of 1 shows that the added account alone was hidden
    // and the file was still read.
    const std::string anna = "anna:x:1000:1000::/home/anna:/bin/bash\n";
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"no login shell", "svc:x:1001:1001::/srv:/usr/sbin/nologin\n"},
        {"false shell", "svc:x:1001:1001::/srv:/bin/false\n"},
        {"shell not in the list", "svc:x:1001:1001::/srv:/opt/odd/shell\n"},
        {"above UID_MAX", "nobody:x:65534:65534::/nonexistent:/bin/bash\n"},
        {"system account", "sys:x:999:999::/:/bin/bash\n"},
        {"administrator by name", "administrator:x:1002:1002::/home/a:/bin/bash\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Count(anna + c.line), 1) << c.what;
    }
}

TEST_F(LogonCensus, AccountServiceAndExpiry)
{
    const std::string passwd = "anna:x:1000:1000::/home/anna:/bin/bash\n"
                               "kiosk:x:1001:1001::/home/kiosk:/bin/bash\n"
                               "Administrator:x:1002:1002::/home/adm:/bin/bash\n";
    // Administrator is hidden by name at first. Files written below stay for the rest of the test,
    // so the steps add up: kiosk drops out as a system account, then SystemAccount=false brings
    // Administrator back against the name rule.
    EXPECT_EQ(Count(passwd), 2);
    dir.Write("accounts/kiosk", "[User]\nSystemAccount=true\n");
    EXPECT_EQ(Count(passwd), 1);
    dir.Write("accounts/Administrator", "[User]\nSystemAccount=false\n");
    EXPECT_EQ(Count(passwd), 2);
    // The eighth field is the expiry day: 19999 lies before the fixed 20000, while Administrator's
    // empty field means no expiry.
    sources.shadowFile = dir.Write("shadow", "anna:!:19000:0:99999:7::19999:\nAdministrator:x:19000:0:99999:7:::\n");
    EXPECT_EQ(Count(passwd), 1);  // anna's account expired on day 19999
}

TEST_F(LogonCensus, MissingFilesUseTheDefaults)
{
    // Without login.defs id 1000 still counts and 500 does not; a missing passwd file gives 0.
    sources.loginDefsFile = dir.Path("missing.defs");
    EXPECT_EQ(Count("anna:x:1000:1000::/home/anna:/bin/bash\nlow:x:500:500::/:/bin/bash\n"), 1);
    sources.passwdFile = dir.Path("missing-passwd");
    EXPECT_EQ(CountVisibleLogonUsers(sources), 0);
}

TEST(LogonCensusSystem, AnswersOnThisMachine)
{
    EXPECT_GE(CountVisibleLogonUsers(), 0);
}

}  // namespace

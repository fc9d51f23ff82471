/*
 * Checks how many accounts of a machine count as visible logon users, using small account files
 * written to a temporary folder. The tests vary the sources the census reads: the passwd lines,
 * the UID range, the shell list, the account service entries and the shadow file. Count writes a
 * passwd file and runs the census with whatever the sources hold at that moment, so changes made
 * between calls add up. The login policy behind the shell rule is also opened directly, and a
 * second fixture checks the answer of the configuration manager.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/config/logon_census.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/config/tests/ini_file_test_support.h"

namespace {

class LogonCensus : public ::testing::Test {
protected:
    LogonCensus() {
        dir.Write("login.defs", "# comment\nUID_MIN\t\t\t 1000\nUID_MAX 60000\nGID_MIN 1000\n");
        dir.Write("shells", "# /etc/shells\n/bin/sh\n/bin/bash\n/usr/bin/zsh\n");
        dir.Folder("accounts");
        sources.loginDefsFile = dir.Path("login.defs");
        sources.shellsFile = dir.Path("shells");
        sources.accountsServiceFolder = dir.Path("accounts");
        sources.shadowFile = dir.Write("shadow", "");
        // A fixed day number keeps the expiry sums below independent of the real date.
        sources.today = 20000;
    }
    int Count(const std::string& passwd) {
        sources.passwdFile = dir.Write("passwd", passwd);
        return CountVisibleLogonUsers(sources);
    }

    ini_test::TempFolder dir;
    LogonCensusSources sources;
};

TEST_F(LogonCensus, CountsOrdinaryAccountsWithALoginShell) {
    EXPECT_EQ(Count("root:x:0:0:root:/root:/bin/bash\n"
                    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                    "anna:x:1000:1000:Anna,,,:/home/anna:/bin/bash\n"),
              1);
    EXPECT_EQ(Count("anna:x:1000:1000::/home/anna:/bin/bash\n"
                    "bert:x:1001:1001::/home/bert:/usr/bin/zsh\n"),
              2);
}

TEST_F(LogonCensus, HiddenAccounts) {
    const std::string anna = "anna:x:1000:1000::/home/anna:/bin/bash\n";
    struct Case {
        const char* what;
        std::string line;
    };
    // Each line is added to anna's, who counts on her own, so a result of 1 means the extra
    // account is hidden.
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

TEST_F(LogonCensus, AccountServiceAndExpiry) {
    const std::string passwd =
        "anna:x:1000:1000::/home/anna:/bin/bash\n"
        "kiosk:x:1001:1001::/home/kiosk:/bin/bash\n"
        "Administrator:x:1002:1002::/home/adm:/bin/bash\n";
    // Administrator is hidden by its name, whatever the case of the letters, which leaves anna and
    // kiosk. The kiosk entry then takes the count to 1, and SystemAccount=false for Administrator
    // overrides the name rule and brings it back to 2.
    EXPECT_EQ(Count(passwd), 2);
    dir.Write("accounts/kiosk", "[User]\nSystemAccount=true\n");
    EXPECT_EQ(Count(passwd), 1);
    dir.Write("accounts/Administrator", "[User]\nSystemAccount=false\n");
    EXPECT_EQ(Count(passwd), 2);
    sources.shadowFile =
        dir.Write("shadow", "anna:!:19000:0:99999:7::19999:\nAdministrator:x:19000:0:99999:7:::\n");
    EXPECT_EQ(Count(passwd), 1);  // anna's account expired on day 19999
}

TEST_F(LogonCensus, MissingFilesUseTheDefaults) {
    sources.loginDefsFile = dir.Path("missing.defs");
    // The account low with UID 500 is still hidden, so a lower limit applies without login.defs.
    EXPECT_EQ(Count("anna:x:1000:1000::/home/anna:/bin/bash\nlow:x:500:500::/:/bin/bash\n"), 1);
    sources.passwdFile = dir.Path("missing-passwd");
    // Called directly, because Count would write a passwd file and point the sources at it again.
    EXPECT_EQ(CountVisibleLogonUsers(sources), 0);
}

TEST_F(LogonCensus, LockedAccountsAreDisabled) {
    const std::string passwd =
        "anna:x:1000:1000::/home/anna:/bin/bash\n"
        "bert:x:1001:1001::/home/bert:/bin/bash\n"
        "carl:x:1002:1002::/home/carl:/bin/bash\n";
    // bert's password is locked, carl never got one: neither can log on.
    sources.shadowFile = dir.Write("shadow",
                                   "anna:$6$salt$hash:19000:0:99999:7:::\n"
                                   "bert:!$6$salt$hash:19000:0:99999:7:::\n"
                                   "carl:!*:19000:0:99999:7:::\n");
    EXPECT_EQ(Count(passwd), 1);

    // Passwords past their maximum age (90 days) and the grace period (7
    // days) after it: bert's (changed on day 19900) ended on day 19997, carl
    // is still in his grace period, and anna must only choose a new one.
    sources.shadowFile = dir.Write("shadow",
                                   "anna:$6$h:0:0:90:7:7::\n"
                                   "bert:$6$h:19900:0:90:7:7::\n"
                                   "carl:$6$h:19905:0:90:7:7::\n");
    // The day is 20000. carl's sum is 19905 + 90 + 7 = 20002, so he still counts; bert's 19997 has
    // passed. anna's change day 0 means that she must set a new password at the next logon, which
    // does not hide her.
    EXPECT_EQ(Count(passwd), 2);
    // Without a readable shadow database nothing is known to be locked.
    sources.shadowFile = dir.Path("no-shadow");
    EXPECT_EQ(Count(passwd), 3);
}

TEST_F(LogonCensus, RightsOfTheLoginPolicy) {
    sources.passwdFile = dir.Write("passwd",
                                   "anna:x:1000:1000::/home/anna:/bin/bash\n"
                                   "svc:x:1001:1001::/srv:/usr/sbin/nologin\n");
    CLsaPolicyHolder policy;
    bool held = true;
    EXPECT_FALSE(CheckUserForRight(policy, "anna", kDenyInteractiveLogonRight, &held));  // not open
    EXPECT_FALSE(held);

    ASSERT_TRUE(OpenLsaPolicy(policy, sources));
    // ok is the expected return value and held the expected output. An unknown right on a known
    // account succeeds and is reported as not held, whereas an unknown or empty account makes the
    // call itself fail.
    const struct {
        const char* account;
        const char* right;
        bool ok;
        bool held;
    } cases[] = {
        {"anna", kDenyInteractiveLogonRight, true, false},
        {"anna", kInteractiveLogonRight, true, true},
        {"svc", kDenyInteractiveLogonRight, true, true},
        {"svc", kInteractiveLogonRight, true, false},
        {"svc", "SeDenyInteractiveLogonRightX", true, false},  // names compare whole
        {"svc", "SeBackupPrivilege", true, false},
        {"nobody-here", kDenyInteractiveLogonRight, false, false},
        {"", kDenyInteractiveLogonRight, false, false},
    };
    for (const auto& c : cases) {
        // Preset to the opposite of the expected value, so a call that leaves it unset fails the
        // check.
        held = !c.held;
        EXPECT_EQ(CheckUserForRight(policy, c.account, c.right, &held), c.ok)
            << c.account << " " << c.right;
        EXPECT_EQ(held, c.held) << c.account << " " << c.right;
    }

    // A copy shares the policy; closing one leaves the other open.
    CLsaPolicyHolder copy = policy;
    policy.Close();
    EXPECT_TRUE(CheckUserForRight(copy, "svc", kDenyInteractiveLogonRight, &held));
    EXPECT_TRUE(held);
}

TEST_F(LogonCensus, ShellListMissingOrUnreadable) {
    // Missing: the C library's default shells.
    sources.shellsFile = dir.Path("no-shells");
    EXPECT_EQ(
        Count("anna:x:1000:1000::/home/anna:/bin/sh\nbert:x:1001:1001::/home/bert:/bin/bash\n"), 1);

    // Unreadable: no policy, so each account counts by the other rules alone.
    dir.Folder("shells-folder");
    // A folder stands where the file should be: the path exists but cannot be read as a list. svc
    // then counts in spite of its nologin shell, giving 2.
    sources.shellsFile = dir.Path("shells-folder");
    CLsaPolicyHolder policy;
    EXPECT_FALSE(OpenLsaPolicy(policy, sources));
    EXPECT_FALSE(policy.IsOpen());
    EXPECT_EQ(
        Count("anna:x:1000:1000::/home/anna:/bin/bash\nsvc:x:1001:1001::/srv:/usr/sbin/nologin\n"),
        2);
}

class SeveralLogonUsers : public config_test::ConfigEnvironment {
protected:
    SeveralLogonUsers() {
        sources.loginDefsFile = dir.Write("login.defs", "UID_MIN 1000\nUID_MAX 60000\n");
        sources.shellsFile = dir.Write("shells", "/bin/bash\n");
        sources.accountsServiceFolder = dir.Folder("accounts");
        sources.shadowFile = dir.Write("shadow", "");
        SetUsers("anna:x:1000:1000::/home/anna:/bin/bash\n");
    }
    ~SeveralLogonUsers() override { SetLogonCensusSourcesForTests(nullptr); }
    void SetUsers(const std::string& passwd) {
        sources.passwdFile = dir.Write("passwd", passwd);
        SetLogonCensusSourcesForTests(&sources);
    }
    LogonCensusSources sources;
};

// A false answer is worked out again on the next call, while a true one is held: back at one user,
// the same manager still says true.
TEST_F(SeveralLogonUsers, OneUserIsAskedAgainTwoStayForTheRun) {
    CConfigurationManager m;
    EXPECT_FALSE(m.HasSeveralLogonUsers());
    SetUsers("anna:x:1000:1000::/home/anna:/bin/bash\nbert:x:1001:1001::/home/bert:/bin/bash\n");
    EXPECT_TRUE(m.HasSeveralLogonUsers());  // asked again
    SetUsers("anna:x:1000:1000::/home/anna:/bin/bash\n");
    EXPECT_TRUE(m.HasSeveralLogonUsers());  // kept for the run
}

// The count depends on the machine the test runs on, so only a result that is not negative can be
// required.
TEST(LogonCensusSystem, AnswersOnThisMachine) { EXPECT_GE(CountVisibleLogonUsers(), 0); }

}  // namespace

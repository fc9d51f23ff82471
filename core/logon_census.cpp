#include "core/logon_census.h"

#include <pwd.h>
#include <shadow.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/logger.h"
#include "platform/config/profile.h"
#include "platform/text/nocase.h"

namespace {

constexpr const char* kLoginDefs = "/etc/login.defs";
constexpr const char* kShells = "/etc/shells";
constexpr const char* kAccountsService = "/var/lib/AccountsService/users";

struct Account {
    std::string name;
    long uid = 0;
    long gid = 0;
    std::string shell;
};

struct UidRange {
    long min = 1000;
    long max = 60000;
};

UidRange ReadUidRange(const std::string& file)
{
    UidRange range;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        long value = 0;
        if (!(words >> key) || key.empty() || key[0] == '#' || !(words >> value)) {
            continue;
        }
        if (key == "UID_MIN") {
            range.min = value;
        } else if (key == "UID_MAX") {
            range.max = value;
        }
    }
    return range;
}

std::set<std::string> ReadShells(const std::string& file)
{
    std::set<std::string> shells;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const size_t end = line.find_last_not_of(" \t\r");
        shells.insert(line.substr(start, end - start + 1));
    }
    return shells;
}

bool IsLoginShell(const std::string& shell, const std::set<std::string>& shells)
{
    // An empty shell means /bin/sh to login(1).
    const std::string s = shell.empty() ? "/bin/sh" : shell;
    const size_t slash = s.rfind('/');
    const std::string base = slash == std::string::npos ? s : s.substr(slash + 1);
    if (base == "nologin" || base == "false") {
        return false;
    }
    return shells.count(s) != 0;
}

Account FromPasswd(const passwd& pw)
{
    Account a;
    a.name = pw.pw_name != nullptr ? pw.pw_name : "";
    a.uid = static_cast<long>(pw.pw_uid);
    a.gid = static_cast<long>(pw.pw_gid);
    a.shell = pw.pw_shell != nullptr ? pw.pw_shell : "";
    return a;
}

// The password database enumeration is not reentrant: one census at a time.
std::mutex g_enumerationLock;

std::vector<Account> ReadAccounts(const std::string& passwdFile)
{
    std::vector<Account> accounts;
    if (!passwdFile.empty()) {
        FILE* f = std::fopen(passwdFile.c_str(), "re");
        if (f == nullptr) {
            TraceLine("A system error has occurred: %d\r\n", errno);
            return accounts;
        }
        while (const passwd* pw = ::fgetpwent(f)) {
            accounts.push_back(FromPasswd(*pw));
        }
        std::fclose(f);
        return accounts;
    }
    std::lock_guard<std::mutex> hold(g_enumerationLock);
    ::setpwent();
    while (const passwd* pw = ::getpwent()) {
        accounts.push_back(FromPasswd(*pw));
    }
    ::endpwent();
    return accounts;
}

// Account expiry dates (days since 1970) by name, from the shadow database;
// empty when it cannot be read.
std::map<std::string, long> ReadExpiry(const std::string& shadowFile)
{
    std::map<std::string, long> expiry;
    std::lock_guard<std::mutex> hold(g_enumerationLock);
    if (!shadowFile.empty()) {
        FILE* f = std::fopen(shadowFile.c_str(), "re");
        if (f == nullptr) {
            return expiry;
        }
        while (const spwd* sp = ::fgetspent(f)) {
            expiry[sp->sp_namp] = sp->sp_expire;
        }
        std::fclose(f);
        return expiry;
    }
    ::setspent();
    while (const spwd* sp = ::getspent()) {
        expiry[sp->sp_namp] = sp->sp_expire;
    }
    ::endspent();
    return expiry;
}

// The account service's word on an account: 0 hidden (system account),
// 1 shown, nothing when it has no entry.
std::optional<int> SpecialAccountSetting(const std::string& folder, const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') {
        return std::nullopt;
    }
    const std::string value = plat::ProfileGetString(folder + "/" + name, "User", "SystemAccount", "");
    if (value.empty()) {
        return std::nullopt;
    }
    return plat::EqualsNoCase(value, "true") ? 0 : 1;
}

long Today()
{
    return static_cast<long>(std::time(nullptr) / 86400);
}

}  // namespace

int CountVisibleLogonUsers() { return CountVisibleLogonUsers(LogonCensusSources{}); }

int CountVisibleLogonUsers(const LogonCensusSources& sources)
{
    const UidRange range = ReadUidRange(sources.loginDefsFile.empty() ? kLoginDefs : sources.loginDefsFile);
    const std::set<std::string> shells = ReadShells(sources.shellsFile.empty() ? kShells : sources.shellsFile);
    const std::string accountsFolder =
        sources.accountsServiceFolder.empty() ? kAccountsService : sources.accountsServiceFolder;
    const std::vector<Account> accounts = ReadAccounts(sources.passwdFile);
    const std::map<std::string, long> expiry = ReadExpiry(sources.shadowFile);
    const long today = sources.today >= 0 ? sources.today : Today();

    int seen = 0;
    int visible = 0;
    for (const Account& a : accounts) {
        TraceLine("User: \"%s\", \t\tPrivilege: %s, UserID: %li, GroupID: %li\r\n", a.name.c_str(),
                  a.uid == 0 ? "ADMIN" : "USER", a.uid, a.gid);
        const std::optional<int> special = SpecialAccountSetting(accountsFolder, a.name);
        bool hidden = false;
        if (a.uid < range.min || a.uid > range.max) {
            TraceLine("\tAccount is a system account (user id outside %li..%li)\r\n", range.min, range.max);
            hidden = true;
        }
        if (!IsLoginShell(a.shell, shells)) {
            TraceLine("\tAccount has no login shell\r\n");
            hidden = true;
        }
        if (const auto it = expiry.find(a.name); it != expiry.end() && it->second >= 0 && it->second <= today) {
            TraceLine("\tAccount has expired\r\n");
            hidden = true;
        }
        if (plat::EqualsNoCase(a.name, "Administrator") && special.value_or(0) == 0) {
            TraceLine("\tAccount is named \"Administrator\" and not explicitly included in the special "
                      "SpecialAccounts-list.\r\n");
            hidden = true;
        }
        if (special && *special == 0) {
            TraceLine("\tAccount was found excluded in the SpecialAccounts-list.\r\n");
            hidden = true;
        }
        if (hidden) {
            TraceLine("Account is not visible on Logon\r\n");
        } else {
            TraceLine("Account is visible on Logon\r\n");
            ++visible;
        }
        TraceLine("\r\n");
        ++seen;
    }
    TraceLine("\nTotal of %d entries enumerated\r\n", seen);
    return visible;
}

#include "core/config/logon_census.h"

#include <pwd.h>
#include <shadow.h>
#include <sys/stat.h>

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

#include "core/log/logger.h"
#include "platform/config/profile.h"
#include "platform/text/nocase.h"

namespace {

constexpr const char* kLoginDefs = "/etc/login.defs";
constexpr const char* kShells = "/etc/shells";
// The system's code for an account name that names no account.
constexpr unsigned kErrorNoneMapped = 1332;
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

UidRange ReadUidRange(const std::string& file) {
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

// The login shells; nothing when the list exists but cannot be read. A
// missing list means the C library's defaults.
std::optional<std::set<std::string>> ReadShells(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return std::set<std::string>{"/bin/sh", "/bin/csh"};
        }
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!S_ISREG(st.st_mode) || !in) {
        return std::nullopt;
    }
    std::set<std::string> shells;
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

bool IsLoginShell(const std::string& shell, const std::set<std::string>& shells) {
    // An empty shell means /bin/sh to login(1).
    const std::string s = shell.empty() ? "/bin/sh" : shell;
    const size_t slash = s.rfind('/');
    const std::string base = slash == std::string::npos ? s : s.substr(slash + 1);
    if (base == "nologin" || base == "false") {
        return false;
    }
    return shells.count(s) != 0;
}

Account FromPasswd(const passwd& pw) {
    Account a;
    a.name = pw.pw_name != nullptr ? pw.pw_name : "";
    a.uid = static_cast<long>(pw.pw_uid);
    a.gid = static_cast<long>(pw.pw_gid);
    a.shell = pw.pw_shell != nullptr ? pw.pw_shell : "";
    return a;
}

// The password database enumeration is not reentrant: one census at a time.
std::mutex g_enumerationLock;

std::vector<Account> ReadAccounts(const std::string& passwdFile) {
    std::vector<Account> accounts;
    if (!passwdFile.empty()) {
        std::lock_guard<std::mutex> hold(g_enumerationLock);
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

// What the shadow database says of an account.
struct ShadowEntry {
    long expire = -1;     // days since 1970, -1 when the account never expires
    bool locked = false;  // password locked ("!..."): no password login at all
    // The day from which the password has expired for good: past its
    // maximum age and the grace period after it; -1 when it never does.
    long passwordDead = -1;
};

ShadowEntry FromShadow(const spwd& sp) {
    ShadowEntry e;
    e.expire = sp.sp_expire;
    e.locked = sp.sp_pwdp != nullptr && sp.sp_pwdp[0] == '!';
    // A last change of 0 asks for a new password at the next logon: the
    // account is still offered.
    if (sp.sp_lstchg > 0 && sp.sp_max >= 0 && sp.sp_inact >= 0) {
        e.passwordDead = sp.sp_lstchg + sp.sp_max + sp.sp_inact + 1;
    }
    return e;
}

// Shadow entries by name; empty when the database cannot be read.
std::map<std::string, ShadowEntry> ReadShadow(const std::string& shadowFile) {
    std::map<std::string, ShadowEntry> entries;
    std::lock_guard<std::mutex> hold(g_enumerationLock);
    if (!shadowFile.empty()) {
        FILE* f = std::fopen(shadowFile.c_str(), "re");
        if (f == nullptr) {
            return entries;
        }
        while (const spwd* sp = ::fgetspent(f)) {
            entries[sp->sp_namp] = FromShadow(*sp);
        }
        std::fclose(f);
        return entries;
    }
    ::setspent();
    while (const spwd* sp = ::getspent()) {
        entries[sp->sp_namp] = FromShadow(*sp);
    }
    ::endspent();
    return entries;
}

// The account service's word on an account: 0 hidden (system account),
// 1 shown, nothing when it has no entry.
std::optional<int> SpecialAccountSetting(const std::string& folder, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') {
        return std::nullopt;
    }
    const std::string value =
        plat::ProfileGetString(folder + "/" + name, "User", "SystemAccount", "");
    if (value.empty()) {
        return std::nullopt;
    }
    return plat::EqualsNoCase(value, "true") ? 0 : 1;
}

long Today() { return static_cast<long>(std::time(nullptr) / 86400); }

// Looks one account up in the account source (the system's, or a file).
std::optional<Account> FindAccount(const std::string& passwdFile, const std::string& name) {
    if (!passwdFile.empty()) {
        for (const Account& a : ReadAccounts(passwdFile)) {
            if (a.name == name) {
                return a;
            }
        }
        return std::nullopt;
    }
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwnam_r(name.c_str(), &pw, buffer.data(), buffer.size(), &result) != 0 ||
        result == nullptr) {
        return std::nullopt;
    }
    return FromPasswd(pw);
}

std::mutex g_sourcesLock;  // guards g_testSources
std::optional<LogonCensusSources> g_testSources;

}  // namespace

// The login policy as an open holder sees it.
struct LoginPolicy {
    std::set<std::string> shells;
    std::string passwdFile;  // empty: the system's accounts
};

bool OpenLsaPolicy(CLsaPolicyHolder& holder, const LogonCensusSources& sources) {
    holder.Close();
    std::optional<std::set<std::string>> shells =
        ReadShells(sources.shellsFile.empty() ? kShells : sources.shellsFile);
    if (!shells) {
        return false;
    }
    auto policy = std::make_shared<LoginPolicy>();
    policy->shells = std::move(*shells);
    policy->passwdFile = sources.passwdFile;
    holder.policy_ = std::move(policy);
    return true;
}

bool CheckUserForRight(const CLsaPolicyHolder& holder, const char* account, const char* right,
                       bool* held) {
    if (held != nullptr) {
        *held = false;
    }
    if (!holder.policy_) {
        TraceLine("CConfigurationManager::CheckUserForRight no Policy Handle!\n");
        return false;
    }
    const std::optional<Account> found = account != nullptr && *account != '\0'
                                             ? FindAccount(holder.policy_->passwdFile, account)
                                             : std::nullopt;
    if (!found) {
        TraceLine("LookupAccountName failed! Last error : %u", kErrorNoneMapped);
        return false;
    }
    const bool loginShell = IsLoginShell(found->shell, holder.policy_->shells);
    const std::string name = right != nullptr ? right : "";
    if (held != nullptr) {
        *held = (name == kDenyInteractiveLogonRight && !loginShell) ||
                (name == kInteractiveLogonRight && loginShell);
    }
    return true;
}

void SetLogonCensusSourcesForTests(const LogonCensusSources* sources) {
    std::lock_guard<std::mutex> hold(g_sourcesLock);
    if (sources != nullptr) {
        g_testSources = *sources;
    } else {
        g_testSources.reset();
    }
}

int CountVisibleLogonUsers() {
    LogonCensusSources sources;
    {
        std::lock_guard<std::mutex> hold(g_sourcesLock);
        if (g_testSources) {
            sources = *g_testSources;
        }
    }
    return CountVisibleLogonUsers(sources);
}

int CountVisibleLogonUsers(const LogonCensusSources& sources) {
    const UidRange range =
        ReadUidRange(sources.loginDefsFile.empty() ? kLoginDefs : sources.loginDefsFile);
    const std::string accountsFolder =
        sources.accountsServiceFolder.empty() ? kAccountsService : sources.accountsServiceFolder;
    const std::vector<Account> accounts = ReadAccounts(sources.passwdFile);
    const std::map<std::string, ShadowEntry> shadow = ReadShadow(sources.shadowFile);
    const long today = sources.today >= 0 ? sources.today : Today();
    // Without the policy each account counts by the other rules alone.
    CLsaPolicyHolder policy;
    OpenLsaPolicy(policy, sources);

    int seen = 0;
    int visible = 0;
    for (const Account& a : accounts) {
        TraceLine("User: \"%s\", \t\tPrivilege: %s, UserID: %li, GroupID: %li\r\n", a.name.c_str(),
                  a.uid == 0 ? "ADMIN" : "USER", a.uid, a.gid);
        const std::optional<int> special = SpecialAccountSetting(accountsFolder, a.name);
        bool hidden = false;
        if (a.uid < range.min || a.uid > range.max) {
            TraceLine("\tAccount is a system account (user id outside %li..%li)\r\n", range.min,
                      range.max);
            hidden = true;
        }
        if (const auto it = shadow.find(a.name); it != shadow.end()) {
            if (it->second.locked) {
                TraceLine("\tAccount has the UF_ACCOUNTDISABLE-flag\r\n");
                hidden = true;
            }
            if (it->second.expire >= 0 && it->second.expire <= today) {
                TraceLine("\tAccount has expired\r\n");
                hidden = true;
            }
            if (it->second.passwordDead >= 0 && it->second.passwordDead <= today) {
                TraceLine(
                    "\tAccount has NOT the UF_DONT_EXPIRE_PASSWD-flag and usri3_password_expired "
                    "set.\r\n");
                hidden = true;
            }
        }
        if (plat::EqualsNoCase(a.name, "Administrator") && special.value_or(0) == 0) {
            TraceLine(
                "\tAccount is named \"Administrator\" and not explicitly included in the special "
                "SpecialAccounts-list.\r\n");
            hidden = true;
        }
        if (special && *special == 0) {
            TraceLine("\tAccount was found excluded in the SpecialAccounts-list.\r\n");
            hidden = true;
        }
        bool denied = false;
        if (CheckUserForRight(policy, a.name.c_str(), kDenyInteractiveLogonRight, &denied) &&
            denied) {
            TraceLine("\tAccount has the privilege \"SeDenyInteractiveLogonRight\"\r\n");
            TraceLine("Account is not visible on Logon\r\n");
        } else if (hidden) {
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

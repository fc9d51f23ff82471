#pragma once
// Counts the accounts that a login screen offers, to tell whether several
// people use this computer. An account is offered when
// - its user id lies in the range of ordinary users (UID_MIN..UID_MAX of
//   /etc/login.defs, 1000..60000 when not set),
// - it is not disabled: its password is not locked (a shadow entry starting
//   with '!', which is also how accounts without a password are kept),
// - it has not expired (shadow database, when readable),
// - it is not named "Administrator",
// - the account service does not mark it as a system account
//   (/var/lib/AccountsService/users/<name>, [User] SystemAccount=true); an
//   entry with SystemAccount=false shows an account that would be hidden by
//   name,
// - and the login policy does not deny it interactive logon: an account
//   whose shell is not a login shell (listed in /etc/shells, and not a
//   "nologin"/"false" shell) holds "SeDenyInteractiveLogonRight".
// Every account's name, ids and the decision go to the program log; full
// names and comments are not logged (logs travel with crash reports).

#include <memory>
#include <string>

// Where the census reads; empty members mean the system's own sources
// (getpwent and getspnam, and the files named above).
struct LogonCensusSources {
    std::string passwdFile;
    std::string shadowFile;
    std::string loginDefsFile;
    std::string shellsFile;
    std::string accountsServiceFolder;
    long today = -1;  // days since 1970-01-01; -1: the current date
};

// The number of accounts a login screen shows.
int CountVisibleLogonUsers();
int CountVisibleLogonUsers(const LogonCensusSources& sources);

// Tests: the sources CountVisibleLogonUsers() reads from now on (null: the
// system's own again). The sources are copied.
void SetLogonCensusSourcesForTests(const LogonCensusSources* sources);

// Account rights of the login policy.
inline constexpr const char* kDenyInteractiveLogonRight = "SeDenyInteractiveLogonRight";
inline constexpr const char* kInteractiveLogonRight = "SeInteractiveLogonRight";

struct LoginPolicy;

// A handle on the login policy, shared by the census and the right checks:
// copies share one policy, which goes with the last of them.
class CLsaPolicyHolder {
public:
    bool IsOpen() const { return policy_ != nullptr; }
    void Close() { policy_.reset(); }

private:
    friend bool OpenLsaPolicy(CLsaPolicyHolder& holder, const LogonCensusSources& sources);
    friend bool CheckUserForRight(const CLsaPolicyHolder& holder, const char* account,
                                  const char* right, bool* held);
    std::shared_ptr<const LoginPolicy> policy_;
};

// Opens the login policy into the holder (releasing what it held): the login
// shells (/etc/shells; "/bin/sh" and "/bin/csh" when the file does not exist,
// as the C library does) and the account source. False, with the holder
// closed, when the list of shells exists but cannot be read.
bool OpenLsaPolicy(CLsaPolicyHolder& holder, const LogonCensusSources& sources = {});
// Whether the account holds the named right: "SeDenyInteractiveLogonRight"
// when its shell is not a login shell, "SeInteractiveLogonRight" when it is;
// no other right is held. False (logged, *held false) without a policy or
// for an account the policy does not know.
bool CheckUserForRight(const CLsaPolicyHolder& holder, const char* account, const char* right,
                       bool* held);

#pragma once
// Counts the accounts that a login screen offers, to tell whether several
// people use this computer. An account is offered when
// - its user id lies in the range of ordinary users (UID_MIN..UID_MAX of
//   /etc/login.defs, 1000..60000 when not set),
// - its shell is a login shell (listed in /etc/shells, and not a
//   "nologin"/"false" shell),
// - it has not expired (shadow database, when readable),
// - it is not named "Administrator",
// - and the account service does not mark it as a system account
//   (/var/lib/AccountsService/users/<name>, [User] SystemAccount=true); an
//   entry with SystemAccount=false shows an account that would be hidden by
//   name.
// Every account's name, ids and the decision go to the program log; full
// names and comments are not logged (logs travel with crash reports).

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

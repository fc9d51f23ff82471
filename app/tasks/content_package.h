#pragma once
// Content packages: a zip archive with its task script ("task.ini" at its
// top) and a detached signature beside it ("<archive>.sig", 64 bytes). A
// package runs only when the signature verifies against the program's
// package key: Ed25519 (libsodium, multi-part form) over the archive's bytes.
//
// The archive is copied into a private folder while its signature is
// checked, and only that copy is unpacked and used, so a file changed after
// the check is never the one that runs.

#include <string>

#include "app/tasks/task_script.h"

inline constexpr size_t kPackageKeyBytes = 32;
inline constexpr size_t kPackageSignatureBytes = 64;

// Verifies the archive against the signature file while copying it to
// `copy` (made with mode 0600). False with the reason in *error when the
// signature is missing, of the wrong size or does not verify, or when the
// program holds no package key; `copy` is removed then.
bool CopyVerifiedPackage(const std::string& archive, const std::string& signatureFile, const std::string& copy,
                         std::string* error);

// The key packages are checked with is built in (VIDCRAFT_PACKAGE_KEY, 64 hex
// digits, at configure time); a build without one refuses every package.
// Tests put their own key in place (null: the built-in one again).
void SetPackageKeyForTests(const unsigned char* key);

struct PackageRun {
    bool verified = false;  // the signature held
    bool ran = false;       // the script was loaded and parsed
    bool result = false;    // the script's overall result
    std::string error;      // why it did not run
};

// Checks, unpacks (into a private folder below places.tempFolder) and runs a
// package's script. `places.packageFolder` is set to the unpacked package;
// the define "mtpname" names the checked copy of the archive and
// "packagedir" the unpacked package. The private
// folder is removed afterwards.
PackageRun RunContentPackage(const std::string& archive, TaskPlaces places, ITaskHost& host);

/*
 * Runs a signed zip package as a task script. RunContentPackage makes a private temporary folder
 * and has CopyVerifiedPackage read the archive once, hashing and writing the same bytes, so the
 * verdict speaks for the copy. On success the copy is unpacked, its task.ini is found and a
 * CTaskIniParser runs it. An empty error text is what lets the later steps go on, and the private
 * folder is deleted at the end. The test key and its flag are shared state behind one lock.
 */
#include "app/tasks/content_package.h"

#include <fcntl.h>
#include <limits.h>
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/log/logger.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/zip/zip_archive.h"

namespace {

#ifdef VIDCRAFT_PACKAGE_KEY
constexpr const char* kBuiltInKey = VIDCRAFT_PACKAGE_KEY;
#else
constexpr const char* kBuiltInKey = "";
#endif

// Guards g_testKeySet and g_testKey together, so a reader cannot see the flag set with a
// half-copied key.
std::mutex g_keyLock;
bool g_testKeySet = false;
unsigned char g_testKey[kPackageKeyBytes];

bool PackageKey(unsigned char* key) {
    std::lock_guard<std::mutex> hold(g_keyLock);
    if (g_testKeySet) {
        std::memcpy(key, g_testKey, kPackageKeyBytes);
        return true;
    }
    // The length is tested first because sodium_hex2bin is told to read 64 characters and would
    // run past a shorter string. A character that is no hex digit makes the decoding fail.
    size_t length = 0;
    return std::strlen(kBuiltInKey) == 2 * kPackageKeyBytes &&
           sodium_hex2bin(key, kPackageKeyBytes, kBuiltInKey, 2 * kPackageKeyBytes, nullptr, &length, nullptr) == 0 &&
           length == kPackageKeyBytes;
}

bool ReadSignature(const std::string& path, unsigned char* signature, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = "no signature beside the package";
        return false;
    }
    // One byte more than a signature, so a longer file shows itself: 64 bytes read are accepted,
    // 65 are refused.
    unsigned char buffer[kPackageSignatureBytes + 1];
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got == sizeof buffer) break;
    }
    close(fd);
    if (got != kPackageSignatureBytes) {
        *error = "the signature is not 64 bytes";
        return false;
    }
    std::memcpy(signature, buffer, kPackageSignatureBytes);
    return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as failure, since retrying could loop for good.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void SetPackageKeyForTests(const unsigned char* key) {
    std::lock_guard<std::mutex> hold(g_keyLock);
    g_testKeySet = key != nullptr;
    if (key) std::memcpy(g_testKey, key, kPackageKeyBytes);
}

bool CopyVerifiedPackage(const std::string& archive, const std::string& signatureFile, const std::string& copy,
                         std::string* error) {
    std::string why;
    if (!error) error = &why;
    // sodium_init returns 1 when it has already run, so a negative value alone means failure.
    if (sodium_init() < 0) {
        *error = "the signature library did not start";
        return false;
    }
    unsigned char key[kPackageKeyBytes];
    if (!PackageKey(key)) {
        *error = "this build holds no package key";
        return false;
    }
    unsigned char signature[kPackageSignatureBytes];
    if (!ReadSignature(signatureFile, signature, error)) return false;
    const int in = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = "the package cannot be read";
        return false;
    }
    // O_EXCL makes the call fail if the name exists, so the unlink below removes a file made here
    // and not an older one.
    const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        close(in);
        *error = "no private copy of the package";
        return false;
    }
    // The multi-part form signs a SHA-512 hash of the data (Ed25519ph), so signatures made with
    // crypto_sign_detached do not verify here.
    crypto_sign_state state;
    crypto_sign_init(&state);
    std::vector<unsigned char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        crypto_sign_update(&state, buffer.data(), static_cast<unsigned long long>(n));
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    close(in);
    if (close(out) != 0) ok = false;
    if (!ok) {
        *error = "the package could not be copied";
    } else if (crypto_sign_final_verify(&state, signature, key) != 0) {
        *error = "the package's signature does not verify";
        ok = false;
    }
    if (!ok) unlink(copy.c_str());
    return ok;
}

PackageRun RunContentPackage(const std::string& archive, TaskPlaces places, ITaskHost& host) {
    PackageRun run;
    std::string base = places.tempFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/package-XXXXXX";
    // mkdtemp fills in the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) {
        run.error = "no private folder for the package";
        TraceLine("content package %s: %s", archive.c_str(), run.error.c_str());
        return run;
    }
    const std::string privateFolder = name.data();
    const std::string copy = privateFolder + "/package.zip";
    const std::string unpacked = privateFolder + "/package";
    run.verified = CopyVerifiedPackage(archive, archive + ".sig", copy, &run.error);
    std::vector<std::string> extracted;
    // The prefix also makes the error non-empty whatever the unpacker reported, which stops the
    // steps below.
    if (run.verified && !plat::UnzipArchive(copy, unpacked, &extracted, &run.error)) run.error.insert(0, "unpacking: ");
    std::string script;
    for (const std::string& file : extracted) {
        std::string lowered = file;
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Names are relative to the unpacked folder, so "sub/task.ini" does not match. The file's
        // own spelling is kept for the path, as file systems may tell case apart.
        if (lowered == "task.ini") script = unpacked + "/" + file;
    }
    if (run.verified && run.error.empty() && script.empty()) run.error = "the package holds no task.ini";
    if (run.verified && run.error.empty()) {
        // Set before the parser is built, because Task_Execute starts programs from this folder
        // alone.
        places.packageFolder = unpacked;
        CTaskIniParser parser(places, host);
        parser.SetDefine("mtpname", copy);
        parser.SetDefine("packagedir", unpacked);
        parser.LoadTaskIni(script);
        run.ran = true;
        run.result = parser.Parse();
    }
    if (!run.error.empty()) TraceLine("content package %s not run: %s", archive.c_str(), run.error.c_str());
    plat::DeleteFolderTree(privateFolder);
    return run;
}

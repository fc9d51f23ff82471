// Content packages: the signature check that comes before any task, and a
// signed package whose script uses every task kind inside the program's places.

#include "app/tasks/content_package.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "app/tasks/tests/task_test_support.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"

using task_test::Places;
using task_test::ReadFile;
using task_test::RecordingHost;
using task_test::WriteFile;

namespace {

// A new signing pair for each instance, so two instances hold different keys; the case signed with
// another key depends on that. sodium_init gives 0 on the first call and 1 when the library is
// already set up, and only a negative result is a failure, hence the comparison with 0.
struct KeyPair {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    KeyPair() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
    }
};

// Writes a detached signature beside the archive, as its path plus ".sig". It covers the archive's
// bytes as they are at the moment of the call, so a test that rewrites the archive must call this
// again. The init, update and final calls are libsodium's multi-part form, whose signatures do not
// match those of the one-shot crypto_sign_detached.
void Sign(const std::string& archive, const KeyPair& keys) {
    const std::string bytes = ReadFile(archive);
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_final_create(&state, signature, nullptr, keys.secretKey);
    // The signature is binary and may hold zero bytes, so its length is passed instead of letting
    // the string stop at the first zero.
    WriteFile(archive + ".sig", std::string(reinterpret_cast<const char*>(signature), sizeof signature));
}

// A package whose script runs each of the eleven kinds once.
const char* const kScript =
    "[start]\ncount=2\nitem1=OtherProduct\nitem2=Vidcraft\n"
    "[OtherProduct]\nid=someone_else\ncount=1\ntask1=cmd\n"
    "[Vidcraft]\nid=vidcraft\nversionstart=8.0.0.0\ncount=12\n"
    "task1=unpack\ntask2=ask\ntask3=skipped\ntask4=run\ntask5=copy\ntask6=ini\ntask7=reg\ntask8=ssb\n"
    "task9=define\ntask10=drop\ntask11=open\ntask12=cmd\n"
    "[unpack]\ntask=Deflate\ntarget=#installdir#\\Pack\\\n"
    "[ask]\ntask=AskUser\nquestion=Install the pack?\nname_ok=Yes\nname_cancel=No\naction_ok=run\n"
    "[skipped]\ntask=Cmdid\ncmdid=1\n"
    "[run]\ntask=Execute\nfile=\"#packagedir#/setup\" --install \"#installdir#\"\nwait=1\n"
    "[copy]\ntask=Fileop\nop=copy\nfile=#installdir#\\Pack\\clip.avi\ntargetfile=#folder_myvideos#/clip.avi\n"
    "[ini]\ntask=IniModify\nfile=#folder_mydocuments#/packs.ini\nop=addlist\nsection=Packs\nkey=Pack%ld\n"
    "value=Pack one\ncountername=Count\n"
    "[reg]\ntask=RegModify\nop=addstring\nkeyname=HKEY_CURRENT_USER\\Software\\Tovek\\vidcraft\\Packs\n"
    "valname=Pack one\nvalue=installed\n"
    "[ssb]\ntask=SsbModify\nfield=ssb_StyleDirectory\nvalue=#installdir#/Pack/Styles/\n"
    "[define]\ntask=Define\nname=dodropfile\nvalue=1\n"
    "[drop]\ntask=DropFile\nfile=#folder_myvideos#/clip.avi\n"
    "[open]\ntask=OpenProject\nfile=#installdir#\\Pack\\Movie.zuz\n"
    "[cmd]\ntask=Cmdid\ncmdid=33000\n";

// A tree of places with a package in its downloads folder, a key pair and a recording host. The
// package starts out unsigned; a test has to call Sign before Run can get past the signature
// check.
struct PackageFixture : Places {
    KeyPair keys;
    RecordingHost host;
    // The base class is built before the members, so tree can already be used here.
    std::string archive = tree / "downloads/Pack.MTP";
    PackageFixture() {
        plat::CreateFolders(tree / "downloads");
        task_test::WriteZip(archive, {{"task.ini", kScript},
                                      {"setup", "#!/bin/true\n", true},
                                      {"clip.avi", "video"},
                                      {"Movie.zuz", "project"}});
        // The script's "my videos" is the media folder and its "my documents" the user-data folder.
        places.videosFolder = tree / "media";
        places.documentsFolder = tree / "user";
        // The key pair is new for each fixture, so the program's key has to be replaced before
        // Run. The replacement outlives the fixture unless the destructor takes it back.
        SetPackageKeyForTests(keys.publicKey);
        host.answerOk = true;
    }
    ~PackageFixture() { SetPackageKeyForTests(nullptr); }
    PackageRun Run() { return RunContentPackage(archive, places, host); }
    // True while the host has recorded no action and content/Pack is absent. That folder is the
    // target of the script's first task, so its absence shows that not even the first step took
    // effect.
    bool NothingRan() const {
        return host.started.empty() && host.commands.empty() && host.questions.empty() && host.imported.empty() &&
               host.opened.empty() && !plat::PathExists(tree / "content/Pack");
    }
    // A folder that cannot be listed counts as not empty, so a missing temp folder does not pass
    // for a tidy one.
    bool TempFolderEmpty() const {
        std::vector<plat::FolderEntry> entries;
        return plat::ListFolder(tree / "tmp", entries) && entries.empty();
    }
};

}  // namespace

// The script's first item has an id that does not fit the host, so the second product is chosen.
// Had the first one run, its list would have been the single command and nothing below would have
// been found.
TEST(AppContentPackage, ASignedPackageRunsEveryTaskKindInsideTheProgramsPlaces) {
    PackageFixture f;
    Sign(f.archive, f.keys);
    const PackageRun run = f.Run();
    // Stops the test here, with the reason, since the checks below mean nothing for a refused
    // package.
    ASSERT_TRUE(run.verified) << run.error;
    EXPECT_TRUE(run.ran);
    EXPECT_TRUE(run.result);
    const std::string pack = f.tree / "content/Pack";
    const RecordingHost& host = f.host;
    // Deflate: the package's files below the content folder.
    EXPECT_EQ(ReadFile(pack + "/clip.avi"), "video");
    // AskUser: answered yes, so "skipped" did not run.
    EXPECT_EQ(host.questions, std::vector<std::string>{"Install the pack?"});
    // Execute: the package's program by argv, from the unpacked package.
    ASSERT_EQ(host.started.size(), 1u);
    // The program and two arguments: the quotes in the script's file line group the words and are
    // not passed on.
    ASSERT_EQ(host.started[0].size(), 3u);
    // rfind with position 0 tests for a prefix. The rest of the folder's name is left open because
    // it is chosen during the run.
    EXPECT_EQ(host.started[0][0].rfind(f.tree / "tmp/package-", 0), 0u) << host.started[0][0];
    EXPECT_EQ(host.started[0][1], "--install");
    EXPECT_EQ(host.started[0][2], f.tree / "content");
    EXPECT_TRUE(host.lastWait);
    // Fileop, IniModify, RegModify, SsbModify.
    EXPECT_EQ(ReadFile(f.tree / "media/clip.avi"), "video");
    // No Count is stored yet, so the numbering begins at 0 and the key Pack%ld becomes Pack0.
    char value[64];
    GetPrivateProfileStringA("Packs", "Pack0", "", value, sizeof value, (f.tree / "user/packs.ini").c_str());
    EXPECT_STREQ(value, "Pack one");
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Packs", false);
    // The pointer is used on the next line, so a missing key has to end the test here.
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetString("Pack one"), "installed");
    EXPECT_EQ(host.settings, (std::vector<std::pair<std::string, std::string>>{
                                 {"ssb_StyleDirectory", f.tree / "content/Pack/Styles/"}}));
    // Define (dodropfile 1), DropFile, OpenProject, Cmdid.
    EXPECT_EQ(host.imported, std::vector<std::string>{f.tree / "media/clip.avi"});
    EXPECT_EQ(host.opened, std::vector<std::string>{pack + "/Movie.zuz"});
    // The exact list also proves the jump: action_ok=run passes over "skipped", whose command 1
    // would otherwise stand before 33000.
    EXPECT_EQ(host.commands, std::vector<unsigned>{33000});
    // The private copy and the unpacked package are gone.
    EXPECT_TRUE(f.TempFolderEmpty());
}

// Each case damages a fresh fixture in one way and must end the same: not verified, not run, an
// error given, no task done and no temp files left.
TEST(AppContentPackage, AnUnsignedTamperedOrForeignPackageNeverRuns) {
    struct Case {
        const char* what;
        void (*spoil)(PackageFixture&);
    } cases[] = {
        {"no signature", [](PackageFixture&) {}},
        {"a byte changed after signing",
         [](PackageFixture& f) {
             Sign(f.archive, f.keys);
             std::string bytes = ReadFile(f.archive);
             // Flips the lowest bit of the middle byte. The length stays the same, so only a check
             // of the content can notice it.
             bytes[bytes.size() / 2] ^= 1;
             WriteFile(f.archive, bytes);
         }},
        {"a byte appended after signing",
         [](PackageFixture& f) {
             Sign(f.archive, f.keys);
             // The archive's signed part is untouched here; the refusal shows that the signature
             // has to cover the file up to its last byte.
             WriteFile(f.archive, ReadFile(f.archive) + "x");
         }},
        {"signed with another key",
         [](PackageFixture& f) {
             // The signature is well formed and fits the archive, but belongs to a key the program
             // does not hold.
             KeyPair other;
             Sign(f.archive, other);
         }},
        {"a short signature",
         [](PackageFixture& f) {
             Sign(f.archive, f.keys);
             // Cuts the 64-byte signature to 63 bytes.
             WriteFile(f.archive + ".sig", ReadFile(f.archive + ".sig").substr(0, 63));
         }},
        {"a signature with a byte more",
         [](PackageFixture& f) {
             Sign(f.archive, f.keys);
             // Makes it 65 bytes. The first 64 are still a correct signature, so the length has to
             // match exactly.
             WriteFile(f.archive + ".sig", ReadFile(f.archive + ".sig") + "\n");
         }},
        {"no key in the program",
         [](PackageFixture& f) {
             Sign(f.archive, f.keys);
             // Archive and signature fit each other; with no key to check them against, the
             // package must still be refused.
             SetPackageKeyForTests(nullptr);
         }},
    };
    for (const Case& c : cases) {
        // Built inside the loop so that no archive, signature, key or host record carries over
        // from one case to the next.
        PackageFixture f;
        c.spoil(f);
        const PackageRun run = f.Run();
        EXPECT_FALSE(run.verified) << c.what;
        EXPECT_FALSE(run.ran) << c.what;
        EXPECT_NE(run.error, "") << c.what;
        EXPECT_TRUE(f.NothingRan()) << c.what;
        EXPECT_TRUE(f.TempFolderEmpty()) << c.what;
    }
}

// A good signature vouches for the bytes, not for their layout: verified is true for the first
// package while ran stays false.
TEST(AppContentPackage, ASignedPackageWithAnEscapingEntryOrNoScriptDoesNotRun) {
    PackageFixture f;
    task_test::WriteZip(f.archive, {{"task.ini", kScript}, {"../x", "X"}});
    Sign(f.archive, f.keys);
    PackageRun run = f.Run();
    EXPECT_TRUE(run.verified);
    EXPECT_FALSE(run.ran);
    // The package is unpacked in a folder directly below tmp, so an entry "../x" that was followed
    // would land here.
    EXPECT_FALSE(plat::PathExists(f.tree / "tmp/x"));
    EXPECT_TRUE(f.NothingRan());

    // Rewriting the archive leaves the old signature beside it, so it has to be signed anew;
    // otherwise the run would end at the signature and never look for the script.
    task_test::WriteZip(f.archive, {{"readme.txt", "no script"}});
    Sign(f.archive, f.keys);
    run = f.Run();
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.error, "the package holds no task.ini");
    EXPECT_TRUE(f.TempFolderEmpty());
}

TEST(AppContentPackage, APackagesProgramStartsForRealByArgv) {
    PackageFixture f;
    // A real program of the package, started without a shell: its argument
    // holds blanks and a ';' that a shell would have split.
    const std::string marker = f.tree / "content/made; by touch";
    // The product names no id and no version, so it applies to whatever the host reports.
    task_test::WriteZip(f.archive, {{"task.ini", "[start]\ncount=1\nitem1=p\n[p]\ncount=1\ntask1=run\n"
                                                 "[run]\ntask=Execute\nfile=\"#packagedir#/bin/touch\" "
                                                 "\"#installdir#/made; by touch\"\nwait=1\n"},
                                    {"bin/touch", ReadFile("/usr/bin/touch"), true}});
    Sign(f.archive, f.keys);
    // Calls the function directly because the fixture's Run would pass the recording host, which
    // only notes the start.
    const PackageRun run = RunContentPackage(f.archive, f.places, ProcessTaskHost());
    EXPECT_TRUE(run.result) << run.error;
    // The script sets wait=1, so the program has finished and its file can be looked for at once.
    EXPECT_TRUE(plat::IsRegularFile(marker));
    EXPECT_TRUE(f.TempFolderEmpty());
}

// The file-backed registry: value types, keys, hives and file safety.

#include "platform/config/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/config/tests/config_test_support.h"

using config_test::ReadText;
using config_test::TempFolder;
using config_test::WriteText;
using plat::Hive;
using plat::RegistryKey;

namespace {

// Points the registry at a folder inside the test's own temporary one, so the hives of the user
// running the tests are not touched.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_.File("hives");  // made by the first write
        plat::SetRegistryRootForTests(root_);
    }
    // The root is set outside the fixture and would otherwise still name this test's folder when
    // the next test begins.
    void TearDown() override { plat::SetRegistryRootForTests(""); }
    // Built from root_, not from the root in force, so it does not name the right file in a test
    // that sets another root itself.
    std::string UserFile() const { return root_ + "/registry-user.ini"; }
    std::string MachineFile() const { return root_ + "/registry-machine.ini"; }

    TempFolder dir_;
    std::string root_;
};

const char* const kKey = "Software\\Tovek\\vidcraft\\Test";

}  // namespace

TEST_F(Registry, ValuesOfEveryTypeRoundTrip) {
    auto key = RegistryKey::Open(Hive::CurrentUser, kKey, true);
    ASSERT_TRUE(key);
    // Covers the characters that need escaping in the file, from backslash and quote to control
    // characters, plus a two-byte UTF-8 letter that is stored as it is. The blank after \x7f ends
    // the escape; without it the "e" would count as a hex digit.
    const std::string odd = "C:\\clips\\\"a\"\n\t\x01\x7f end \xC3\xA4";
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_TRUE(key->SetString("Text", odd));
    EXPECT_TRUE(key->SetString("Empty", ""));
    // The empty name is the key's default value, written as a bare @ in the file. The value named
    // "@" further down is a separate one, and both must survive together.
    EXPECT_TRUE(key->SetDword("", 5));
    EXPECT_TRUE(key->SetDword("Max", 0xFFFFFFFFu));
    EXPECT_TRUE(key->SetBinary("Bytes", all));
    EXPECT_TRUE(key->SetBinary("NoBytes", {}));
    EXPECT_TRUE(key->SetString("@", "named at"));
    EXPECT_TRUE(key->SetString("quote\"name", "q"));

    // Read back through a copy parsed from the file, not the one just written.
    const std::string text = ReadText(UserFile());
    WriteText(UserFile() + ".copy", text);
    ASSERT_EQ(::rename((UserFile() + ".copy").c_str(), UserFile().c_str()), 0);
    // Case does not matter in a path, forward slashes separate like backslashes, and a doubled
    // separator counts as one.
    auto again = RegistryKey::Open(Hive::CurrentUser, "software/TOVEK/Vidcraft//test", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetString("text"), odd);
    EXPECT_EQ(again->GetString("Empty"), "");
    EXPECT_EQ(again->GetDword(""), 5u);
    EXPECT_EQ(again->GetDword("MAX"), 0xFFFFFFFFu);
    EXPECT_EQ(again->GetBinary("bytes"), all);
    // Empty data is a present value and differs from an absent one, which would not compare equal
    // to the empty vector.
    EXPECT_EQ(again->GetBinary("NoBytes"), std::vector<uint8_t>{});
    EXPECT_EQ(again->GetString("@"), "named at");
    EXPECT_EQ(again->GetString("quote\"name"), "q");
    // Wrong type or missing: absent.
    EXPECT_FALSE(again->GetString("Max"));
    EXPECT_FALSE(again->GetDword("Text"));
    EXPECT_FALSE(again->GetBinary("Text"));
    EXPECT_FALSE(again->GetString("nothing"));
    // Names come in the order of writing and with the spelling of the first write.
    EXPECT_EQ(again->ValueNames(), (std::vector<std::string>{"Text", "Empty", "", "Max", "Bytes",
                                                             "NoBytes", "@", "quote\"name"}));

    EXPECT_NE(text.find("[Software\\Tovek\\vidcraft\\Test]\n"), std::string::npos);
    EXPECT_NE(text.find("\n@=dword:00000005\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"Max\"=dword:ffffffff\n"), std::string::npos);
    // Shows the stored escapes: backslash and quote get a backslash, newline and tab their
    // letters, and other control characters a \x form.
    EXPECT_NE(text.find("\n\"Text\"=\"C:\\\\clips\\\\\\\"a\\\"\\n\\t\\x01\\x7f end \xC3\xA4\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n\"NoBytes\"=hex:\n"), std::string::npos);

    // Changing a type replaces the value in place.
    EXPECT_TRUE(key->SetString("max", "now text"));
    EXPECT_EQ(key->GetString("Max"), "now text");
    EXPECT_FALSE(key->GetDword("Max"));
}

TEST_F(Registry, FileAndFolderArePrivate) {
    // Opening with creation is enough to write the file; no value has to be set.
    ASSERT_TRUE(RegistryKey::Open(Hive::CurrentUser, kKey, true));
    struct stat st {};
    ASSERT_EQ(::stat(root_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::chmod(UserFile().c_str(), 0644), 0);
    // A write puts the mode back to 0600 after the chmod, whereas the profile functions keep the
    // mode they find.
    ASSERT_TRUE(RegistryKey::Open(Hive::CurrentUser, kKey, false)->SetDword("x", 1));
    ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Registry, KeysAndTheirDeletion) {
    EXPECT_FALSE(RegistryKey::Open(Hive::CurrentUser, kKey, false));
    auto logging = RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging", true);
    auto global = RegistryKey::Open(Hive::CurrentUser,
                                    "Software\\Tovek\\vidcraft\\Logging\\GlobalLogger", true);
    auto other = RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Other", true);
    ASSERT_TRUE(logging && global && other);
    ASSERT_TRUE(logging->SetDword("Trace logging", 1));
    ASSERT_TRUE(global->SetDword("", 5));
    // Creating the deep key makes "A" visible as a subkey of "Logging" too, although "A" was never
    // opened by itself.
    ASSERT_TRUE(
        RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging\\A\\B", true));

    // Found without having been created: a key exists as soon as there is a key below it.
    auto program = RegistryKey::Open(Hive::CurrentUser, "software\\tovek\\VIDCRAFT", false);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->SubKeys(), (std::vector<std::string>{"Logging", "Other"}));
    // Only direct children are listed, and in sorted order: "A" comes first although it was
    // created last.
    EXPECT_EQ(logging->SubKeys(), (std::vector<std::string>{"A", "GlobalLogger"}));

    EXPECT_TRUE(logging->DeleteValue("TRACE LOGGING"));
    EXPECT_FALSE(logging->DeleteValue("Trace logging"));
    EXPECT_FALSE(logging->GetDword("Trace logging"));

    // Deletes the whole branch, including "GlobalLogger" and "A\B"; a second attempt finds nothing
    // and returns false.
    EXPECT_TRUE(RegistryKey::DeleteKey(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\logging"));
    EXPECT_FALSE(RegistryKey::DeleteKey(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\logging"));
    EXPECT_FALSE(RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging", false));
    EXPECT_FALSE(
        RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging\\A\\B", false));
    EXPECT_FALSE(global->GetDword(""));
    // A key deleted while open takes no more values.
    EXPECT_FALSE(global->SetDword("", 3));
    // Confirms that the refused write did not bring the deleted branch back.
    EXPECT_FALSE(RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging", false));
    EXPECT_EQ(program->SubKeys(), (std::vector<std::string>{"Other"}));
    EXPECT_TRUE(other->SetString("still", "here"));
}

// Only one branch below "Software" can be reached. Its name is compared as a whole path part, so
// "Software\TovekX" is refused, and so are the parent, empty paths and a name with a line break,
// even when creation is asked for.
TEST_F(Registry, OtherProgramsKeysAreAbsent) {
    for (const char* path :
         {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", "Software\\TovekX",
          "Software", "SYSTEM\\Tovek", "", "\\\\", "Software\\Tovek\\bad\nname"}) {
        EXPECT_FALSE(RegistryKey::Open(Hive::CurrentUser, path, true)) << path;
        EXPECT_FALSE(RegistryKey::DeleteKey(Hive::CurrentUser, path)) << path;
    }
    EXPECT_NE(::access(UserFile().c_str(), F_OK), 0) << "nothing was written";
    // Even when the file holds them.
    ::mkdir(root_.c_str(), 0700);
    // Written directly to the file, because the registry functions would refuse to create such a
    // key.
    WriteText(UserFile(),
              "[Software\\Microsoft\\Internet Explorer]\n\"Download Directory\"=\"/x\"\n");
    EXPECT_FALSE(
        RegistryKey::Open(Hive::CurrentUser, "Software\\Microsoft\\Internet Explorer", false));
    EXPECT_TRUE(RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek", true));
}

// Asking for creation still opens an existing machine key for reading, but each kind of change
// fails and so does creating a new key.
TEST_F(Registry, MachineHiveIsReadOnly) {
    ::mkdir(root_.c_str(), 0700);
    const std::string machine =
        "; written by the installation\n"
        "[Software\\Tovek\\vidcraft]\n"
        "\"ProgramPath\"=\"/opt/vidcraft/\"\n";
    WriteText(MachineFile(), machine);
    auto key = RegistryKey::Open(Hive::LocalMachine, "Software\\Tovek\\vidcraft", true);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetString("ProgramPath"), "/opt/vidcraft/");
    EXPECT_FALSE(key->SetString("ProgramPath", "/elsewhere"));
    EXPECT_FALSE(key->SetDword("x", 1));
    EXPECT_FALSE(key->SetBinary("x", {1}));
    EXPECT_FALSE(key->DeleteValue("ProgramPath"));
    EXPECT_FALSE(RegistryKey::DeleteKey(Hive::LocalMachine, "Software\\Tovek\\vidcraft"));
    EXPECT_FALSE(RegistryKey::Open(Hive::LocalMachine, "Software\\Tovek\\vidcraft\\New", true));
    EXPECT_EQ(ReadText(MachineFile()), machine);
    // A refused write must not be redirected to the user's file either.
    EXPECT_NE(::access(UserFile().c_str(), F_OK), 0);
    // The hives are separate.
    EXPECT_FALSE(RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft", false));
}

TEST_F(Registry, HandWrittenAndDamagedFiles) {
    ::mkdir(root_.c_str(), 0700);
    // Mixes accepted variations (byte order mark, CR LF, blanks around the equals sign, upper-case
    // DWORD, a repeated section) with entries that cannot be read: a nine-digit number, an unknown
    // escape and a line of no known form.
    WriteText(UserFile(),
              "\xEF\xBB\xBF; my notes\r\n"
              "[Software\\Tovek\\vidcraft\\Logging]\r\n"
              "; level of the trace category\r\n"
              "\"Trace logging\" = DWORD:5\r\n"
              "broken line\r\n"
              "\"Bad\"=dword:123456789\r\n"
              "\"Bad escape\"=\"\\q\"\r\n"
              "\"Spaced\" = hex: 01 , 02\r\n"
              "[Software\\Tovek\\vidcraft\\Logging]\r\n"
              "\"second block\"=\"x\"");
    auto key = RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetDword("trace logging"), 5u);
    // Nine hex digits exceed 32 bits; the value counts as absent and is not shortened.
    EXPECT_FALSE(key->GetDword("Bad"));
    EXPECT_FALSE(key->GetString("Bad escape"));
    EXPECT_EQ(key->GetBinary("Spaced"), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(key->GetString("second block"), "x");
    ASSERT_TRUE(key->SetDword("New", 7));
    const std::string text = ReadText(UserFile());
    // Unreadable lines survive a write word for word. The searched texts end in a plain newline,
    // so the CR LF ends have become LF, unlike in a profile file.
    for (const char* kept : {"; my notes\n", "; level of the trace category\n", "broken line\n",
                             "\"Bad\"=dword:123456789\n", "\"Bad escape\"=\"\\q\"\n",
                             "\"New\"=dword:00000007\n", "\"second block\"=\"x\"\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;

    std::string garbage;
    // The largest product, 99999 times 7919, is 791,892,081 and fits an int. The remainders run
    // from 0 to 250, so line breaks and brackets are among the bytes.
    for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 7919) % 251);
    // The newline puts the header at the start of a line whatever the garbage ends with; the last
    // line has no end.
    WriteText(UserFile(), garbage + "\n[Software\\Tovek\\x]\n@=\"ok\"");
    auto x = RegistryKey::Open(Hive::CurrentUser, "Software\\Tovek\\x", false);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->GetString(""), "ok");
}

TEST_F(Registry, WritersInTwoProcessesKeepEachOthersChanges) {
    // Each of the 200 writes is synced; what is checked is what the other
    // process sees, so the hives lie where a sync costs nothing.
    const TempFolder memory(TestFolder::Place::Memory);
    plat::SetRegistryRootForTests(memory.File("hives"));
    // Created before the children start, since they open the key without creation.
    ASSERT_TRUE(RegistryKey::Open(Hive::CurrentUser, kKey, true));
    constexpr int kWrites = 100;
    ASSERT_TRUE(config_test::RunInChildren(2, [&](int child) {
        auto key = RegistryKey::Open(Hive::CurrentUser, kKey, false);
        if (!key) return false;
        for (int i = 0; i < kWrites; ++i)
            if (!key->SetDword(config_test::KeyName("p", child, i), i)) return false;
        return true;
    }));
    auto key = RegistryKey::Open(Hive::CurrentUser, kKey, false);
    ASSERT_TRUE(key);
    // 200 names in all: a write based on an outdated copy would have dropped some of the other
    // process's values.
    EXPECT_EQ(key->ValueNames().size(), 2u * kWrites);
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(key->GetDword(config_test::KeyName("p", child, i)), static_cast<DWORD>(i));
}

#include "platform/module/elf_check.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/module/module.h"
#include "temp_folder.h"
#include "platform/base/tests/file_bytes.h"

namespace fs = std::filesystem;

namespace elf_check_test {

std::vector<char> BuiltPluginBytes() {
    return test_files::ReadFileBytes<std::vector<char>>(fs::read_symlink("/proc/self/exe").parent_path() / TEST_PLUGIN_FILE);
}

void Write(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(ElfCheckTest, OnlySharedObjectsOfThisMachinePass) {
    TempFolder dir;
    const std::vector<char> good = BuiltPluginBytes();
    ASSERT_GT(good.size(), sizeof(Elf64_Ehdr));

    struct Case {
        const char* name;
        void (*change)(std::vector<char>&);
    };
    const Case cases[] = {
        {"truncated.so", [](std::vector<char>& b) { b.resize(20); }},
        {"text.so", [](std::vector<char>& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\n'}); }},
        {"empty.so", [](std::vector<char>& b) { b.clear(); }},
        {"class32.so", [](std::vector<char>& b) { b[EI_CLASS] = ELFCLASS32; }},
        {"bigendian.so", [](std::vector<char>& b) { b[EI_DATA] = ELFDATA2MSB; }},
        {"othermachine.so",
         [](std::vector<char>& b) { b[offsetof(Elf64_Ehdr, e_machine)] = static_cast<char>(EM_ARM); }},
        {"program.so", [](std::vector<char>& b) { b[offsetof(Elf64_Ehdr, e_type)] = ET_EXEC; }},
        {"relocatable.so", [](std::vector<char>& b) { b[offsetof(Elf64_Ehdr, e_type)] = ET_REL; }},
    };
    for (const Case& c : cases) {
        std::vector<char> bytes = good;
        c.change(bytes);
        Write(dir / c.name, bytes);
        DWORD error = 0;
        std::string why;
        EXPECT_FALSE(plat::IsLoadableModuleFile(dir / c.name, &error, &why)) << c.name;
        EXPECT_EQ(error, ERROR_BAD_FORMAT) << c.name;
        EXPECT_NE(why.find(c.name), std::string::npos) << why;
        // The module loader refuses the same file before the system loader sees it.
        plat::Module m;
        EXPECT_FALSE(m.LoadFile(dir / c.name)) << c.name;
        EXPECT_EQ(m.Error(), ERROR_BAD_FORMAT) << c.name;
    }

    Write(dir / "good.so", good);
    DWORD error = 123;
    EXPECT_TRUE(plat::IsLoadableModuleFile(dir / "good.so", &error));
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_FALSE(plat::IsLoadableModuleFile(dir / "absent.so", &error));
    EXPECT_EQ(error, ERROR_MOD_NOT_FOUND);
    // A folder or a FIFO never blocks the check.
    EXPECT_FALSE(plat::IsLoadableModuleFile(dir.Path(), &error));
}

}  // namespace elf_check_test

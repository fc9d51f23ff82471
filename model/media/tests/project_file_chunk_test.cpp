#include <gtest/gtest.h>

#include <filesystem>

#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/riff/mmio_file.h"

namespace project_file_chunk_test {

using riff_fixture::Chunk;
using riff_fixture::Form;

TEST(ProjectFileChunk, FirstHeaderChunkOfValidAndHostileFiles) {
    char pattern[] = "/tmp/vidcraft-pfc-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/f.vpj";
    const std::string header(1804, '\0');
    struct Case {
        std::string bytes;
        const char* want;  // nullptr: 0
    };
    const Case cases[] = {
        {Form("KTRV", Chunk("xxxx", "abc") + Chunk("SVIP", header)), "SVIP"},
        {Form("KTRV", Chunk("SCFX", header)), "SCFX"},
        {Form("KTRV", Chunk("STFX", header)), "STFX"},
        {Form("KTRV", Chunk("MVPH", "12")), nullptr},  // movie projects have no such header
        {Form("AUFX", Chunk("SAFX", header)), nullptr},
        {"not a riff file at all", nullptr},
        {"", nullptr},
        // Lying sizes: a form claiming 4 GiB, a child claiming more than the file.
        {Form("KTRV", Chunk("SOBJ", "12"), 0xFFFFFFF0), "SOBJ"},
        {Form("KTRV", Chunk("junk", "12", 0x7FFFFFF0) + Chunk("SVIP", "")), nullptr},
        {Form("KTRV", "").substr(0, 10), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        ASSERT_TRUE(riff_fixture::WriteBytes(path, c.bytes));
        const uint32_t want = c.want ? mmioFOURCC(c.want[0], c.want[1], c.want[2], c.want[3]) : 0;
        EXPECT_EQ(GetProjectFileChunk(path), want);
    }
    EXPECT_EQ(GetProjectFileChunk(std::string(pattern) + "/missing.vpj"), 0u);
    std::filesystem::remove_all(pattern);
}

}  // namespace project_file_chunk_test

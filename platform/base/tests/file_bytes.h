#pragma once
// A whole file's bytes for a test, read in large blocks; empty when the file
// cannot be read. Test code builds without optimisation and with the
// sanitizers, where reading through stream iterators, one character at a time,
// costs about a second for every ten megabytes.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test_files {

// Bytes: std::string or a vector of a one-byte type.
template <class Bytes = std::string>
Bytes ReadFileBytes(const std::filesystem::path& path) {
    static_assert(sizeof(typename Bytes::value_type) == 1, "a container of bytes");
    Bytes bytes;
    std::ifstream in(path, std::ios::binary);
    if (!in) return bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    constexpr size_t kBlock = size_t{1} << 20;
    size_t used = 0;
    // One block past the size the file claims, so that a file that grows, or
    // one whose size means nothing (a folder), still reads to its end.
    size_t want = (error ? 0 : static_cast<size_t>(size)) + kBlock;
    while (in) {
        bytes.resize(want);
        in.read(reinterpret_cast<char*>(bytes.data()) + used, static_cast<std::streamsize>(want - used));
        used += static_cast<size_t>(in.gcount());
        want = used + kBlock;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace test_files

#pragma once
// Test helpers that look at RIFF files byte by byte, independently of the
// chunk functions under test: a strict parser that checks every size, pad
// byte and nesting, and a small builder for hand-made (also broken) files.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace rifftest {

inline std::vector<unsigned char> ReadAll(const std::string& path) {
    return test_files::ReadFileBytes<std::vector<unsigned char>>(path);
}

inline void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

struct Node {
    std::string id;
    std::string type;  // for RIFF and LIST
    uint32_t size = 0;
    size_t dataOffset = 0;
    std::vector<Node> children;  // of RIFF/LIST, and of plain chunks parsed as containers
};

// Parses chunks in [begin, end); plain chunks whose id is in `containers` are
// parsed for children too. Throws std::string on any fault.
inline std::vector<Node> ParseChunks(const std::vector<unsigned char>& b, size_t begin, size_t end,
                                     const std::vector<std::string>& containers) {
    std::vector<Node> nodes;
    size_t at = begin;
    while (at < end) {
        if (end - at < 8) throw std::string("stray bytes at ") + std::to_string(at);
        Node n;
        n.id.assign(reinterpret_cast<const char*>(&b[at]), 4);
        n.size = plat::LoadLe32(&b[at + 4]);
        n.dataOffset = at + 8;
        if (n.size > end - n.dataOffset) throw "chunk " + n.id + " runs past its parent";
        const size_t dataEnd = n.dataOffset + n.size;
        const bool form = n.id == "RIFF" || n.id == "LIST";
        bool container = form;
        for (auto& c : containers) container = container || c == n.id;
        if (form) {
            if (n.size < 4) throw "form " + n.id + " without type";
            n.type.assign(reinterpret_cast<const char*>(&b[n.dataOffset]), 4);
            n.children = ParseChunks(b, n.dataOffset + 4, dataEnd, containers);
        } else if (container) {
            n.children = ParseChunks(b, n.dataOffset, dataEnd, containers);
        }
        at = dataEnd;
        if (n.size & 1) {
            if (at >= end) throw "missing pad byte after " + n.id;
            if (b[at] != 0) throw "pad byte not zero after " + n.id;
            ++at;
        }
        nodes.push_back(std::move(n));
    }
    return nodes;
}

// The whole file must be exactly one RIFF chunk.
inline Node ParseFile(const std::vector<unsigned char>& b,
                      const std::vector<std::string>& containers = {}) {
    auto nodes = ParseChunks(b, 0, b.size(), containers);
    if (nodes.size() != 1 || nodes[0].id != "RIFF") throw std::string("not one RIFF chunk");
    return nodes[0];
}

// Appends raw pieces for hand-made files.
class Bytes {
public:
    Bytes& Id(const char* four) {
        bytes.insert(bytes.end(), four, four + 4);
        return *this;
    }
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    Bytes& U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    Bytes& Fill(size_t n, unsigned char v) {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }
    // A complete plain chunk with pad byte.
    Bytes& Chunk(const char* id, size_t n, unsigned char v) {
        Id(id).U32(static_cast<uint32_t>(n)).Fill(n, v);
        if (n & 1) bytes.push_back(0);
        return *this;
    }
    std::vector<unsigned char> bytes;
};

}  // namespace rifftest

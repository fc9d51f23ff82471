// Build tool: compiles resource descriptions into one C++ source.
//   vidcraft_rescomp <set name> <output.cpp> <ids.h> <depfile> <description>...
// Errors go to stderr as "file:line: message"; the output is written only
// when every description compiles. The depfile names the descriptions and the
// files they read (bitmaps), so that changing one builds the set again.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/compiler/description.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A path in a depfile: spaces and '#' escaped with a backslash, '$' doubled.
std::string Escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <set name> <output.cpp> <depfile> <description>...\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::string> read;
    auto readRecorded = [&read](const std::string& path, std::vector<uint8_t>& bytes) {
        read.push_back(path);
        return ReadFile(path, bytes);
    };
    std::vector<plat::res::CompiledResource> all;
    plat::res::Defines defines;
    std::map<std::pair<uint16_t, uint16_t>, std::string> where;
    bool failed = false;
    for (int i = 5; i < argc; ++i) {
        const std::string file = argv[i];
        std::vector<uint8_t> text;
        if (!ReadFile(file, text)) {
            std::fprintf(stderr, "%s: cannot read the description\n", file.c_str());
            failed = true;
            continue;
        }
        plat::res::CompileResult r = plat::res::CompileDescription(
            std::string(text.begin(), text.end()), file, readRecorded, defines);
        defines.insert(defines.end(), r.defines.begin(), r.defines.end());
        for (const std::string& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
        failed = failed || !r.errors.empty();
        for (auto& res : r.resources) {
            const std::string here = file + ":" + std::to_string(res.line);
            auto [it, fresh] = where.emplace(std::make_pair(res.type, res.id), here);
            if (!fresh) {
                std::fprintf(stderr,
                             "%s: a resource of this type with id %u is already defined at %s\n",
                             here.c_str(), res.id, it->second.c_str());
                failed = true;
            }
            all.push_back(std::move(res));
        }
    }
    if (failed) return 1;
    const std::string source = plat::res::GenerateSource(all, argv[1], defines);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << source;
    std::ofstream ids(argv[3], std::ios::binary | std::ios::trunc);
    ids << plat::res::GenerateIdHeader(defines, argv[1]);
    std::ofstream deps(argv[4], std::ios::binary | std::ios::trunc);
    // The descriptions themselves are named too: a depfile without any
    // dependency reads as missing to Ninja, which then runs the set again on
    // every build.
    deps << Escaped(argv[2]) << ":";
    for (int i = 5; i < argc; ++i) deps << " " << Escaped(argv[i]);
    for (const std::string& path : read) deps << " " << Escaped(path);
    deps << "\n";
    if (!out.flush() || !ids.flush() || !deps.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

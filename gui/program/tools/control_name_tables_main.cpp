// Generates the program's built-in control-name tables from its resource
// descriptions: names sorted by their stored (complemented) bytes, and ids
// sorted as signed numbers with the first name defined for each.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources/compiler/description.h"

namespace {

constexpr size_t kNameMax = 511;

std::string Complemented(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xFF);
    return out;
}

std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    char octal[8];
    for (unsigned char c : bytes) {
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        out += octal;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.cpp> <description>...\n", argv[0]);
        return 2;
    }
    plat::res::Defines all;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const plat::res::CompileResult result = plat::res::CompileDescription(
            text, argv[i], [](const std::string&, std::vector<uint8_t>&) { return false; }, all);
        for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
        if (!result.errors.empty()) return 1;
        for (const auto& define : result.defines) {
            if (define.first.size() > kNameMax || define.second < INT32_MIN || define.second > INT32_MAX) {
                std::fprintf(stderr, "%s: %s: the name must be at most 511 bytes and the id 32 bits\n", argv[0],
                             define.first.c_str());
                return 1;
            }
            all.push_back(define);
        }
    }
    std::vector<std::pair<std::string, int32_t>> byName;
    std::map<int32_t, std::string> byId;
    for (const auto& [name, id] : all) {
        byName.emplace_back(Complemented(name), static_cast<int32_t>(id));
        byId.emplace(static_cast<int32_t>(id), Complemented(name));  // the first name of an id stays
    }
    std::sort(byName.begin(), byName.end());  // std::string compares bytes as unsigned
    std::ostringstream out;
    out << "// Generated from the program's resource descriptions; do not edit.\n"
           "#include \"gui/program/control_name_tables.h\"\n\n"
           "const QZBuiltInControlName kControlIdsByName[] = {\n";
    for (const auto& [name, id] : byName) out << "    {" << Literal(name) << ", " << id << "},\n";
    if (byName.empty()) out << "    {\"\", -1},\n";
    out << "};\nconst size_t kControlIdsByNameCount = " << byName.size() << ";\n\n"
        << "const QZBuiltInControlName kControlNamesById[] = {\n";
    for (const auto& [id, name] : byId) out << "    {" << Literal(name) << ", " << id << "},\n";
    if (byId.empty()) out << "    {\"\", -1},\n";
    out << "};\nconst size_t kControlNamesByIdCount = " << byId.size() << ";\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

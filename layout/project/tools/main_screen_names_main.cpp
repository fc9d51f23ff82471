// Generates the main screen's name table from its list of named controls
// ("define <name> <id>" lines, '#' comments): the entries in list order. A
// name may stand again only with the id it had; anything else that is not a
// define, a comment or blank fails the build.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out.cpp> <list>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    std::vector<std::pair<std::string, long>> entries;
    std::map<std::string, long> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword, name, id, rest;
        if (!(words >> keyword)) continue;
        words >> name >> id >> rest;
        char* end = nullptr;
        errno = 0;
        const long value = id.empty() ? 0 : std::strtol(id.c_str(), &end, 10);
        const bool isName = !name.empty() && name.find_first_not_of(
                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                                                 std::string::npos;
        if (keyword != "define" || !isName || id.empty() || *end != '\0' || errno != 0 || value < INT32_MIN ||
            value > INT32_MAX || !rest.empty()) {
            std::fprintf(stderr, "%s:%d: expected 'define <name> <32-bit id>'\n", argv[2], number);
            return 1;
        }
        if (const auto it = seen.find(name); it != seen.end() && it->second != value) {
            std::fprintf(stderr, "%s:%d: %s stands again with another id\n", argv[2], number, name.c_str());
            return 1;
        }
        seen.emplace(name, value);
        entries.emplace_back(name, value);
    }
    std::ostringstream out;
    out << "// Generated from layout/project/main_screen_controls.txt; do not edit.\n"
           "#include \"layout/project/main_screen_name_table.h\"\n\n"
           "namespace layout {\n\n"
           "const MainScreenControlName MainScreenControlNames[] = {\n";
    for (const auto& [name, id] : entries) out << "    {" << id << ", \"" << name << "\"},\n";
    out << "};\nconst size_t MainScreenControlNameCount = " << entries.size() << ";\n\n}  // namespace layout\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

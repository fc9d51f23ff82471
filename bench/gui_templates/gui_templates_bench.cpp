// Control template files against the bare INI reader doing the same
// parsing: a file of N colour frame templates in chains of three bases,
// listed derived-first, loaded through the template cache (the reader
// reloaded each time, the register pass and the resolution passes) against
// a plain Load of the same file. Growth from 300 to 3,000 templates shows
// that the sorted insertion keeps the register pass near-linear.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/templates/control_templates.h"

namespace {

std::string WriteTemplates(int count) {
    char folder[] = "/tmp/vidcraft-gui-templates-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return {};
    std::ofstream out(std::string(folder) + "/templates.ini", std::ios::binary);
    for (int chain = 0; chain < count / 3; ++chain) {
        // Derived first: c depends on b, b on a.
        const std::string base = "T" + std::to_string(chain);
        out << "[" << base << "c]\r\ncontrolClass=CQZ_ColorFrame\r\nbaseTemplate=" << base
            << "b\r\noptionsToAdd=QZCOLF_OPT_BKGCOLOR\r\nbackgroundColor=1 2 3\r\n";
        out << "[" << base << "b]\r\ncontrolClass=CQZ_ColorFrame\r\nbaseTemplate=" << base
            << "a\r\noptionsToAdd=QZCOLF_OPT_TEXTOFFSET\r\ntextOffset=1,2,3,4\r\n";
        out << "[" << base << "a]\r\ncontrolClass=CQZ_ColorFrame\r\noptions=QZCOLF_OPT_FRAMECOLOR|QZCOLF_OPT_SETFLAGS\r\n"
            << "frameColor=9 9 9\r\nplacement=0 0 10 10\r\n";
    }
    return std::string(folder) + "/";
}

void Remove(const std::string& folder) {
    std::remove((folder + "templates.ini").c_str());
    ::rmdir(folder.c_str());
}

void BM_TemplateFileLoad(benchmark::State& state) {
    const std::string folder = WriteTemplates(static_cast<int>(state.range(0)));
    InitGuiLibraryObject();
    SetIniReaderCacheLimit(64u << 20);
    int passes = 0;
    for (auto _ : state) {
        GetCachedIniFileReader((folder + "templates.ini").c_str(), true);  // parsed afresh
        CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder, "templates.ini");
        passes = entry != nullptr ? entry->Passes() : -1;
        ReleaseControlTemplateFile(entry);
    }
    state.counters["passes"] = passes;
    state.counters["templates"] = static_cast<double>(state.range(0) / 3 * 3);
    ShutdownGuiLibraryObject();
    Remove(folder);
}
BENCHMARK(BM_TemplateFileLoad)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// The peer: the same file read by a bare INI reader.
void BM_BareIniReaderLoad(benchmark::State& state) {
    const std::string folder = WriteTemplates(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CQZIniFileReader reader;
        reader.Load((folder + "templates.ini").c_str());
        benchmark::DoNotOptimize(reader.IsLoaded());
    }
    Remove(folder);
}
BENCHMARK(BM_BareIniReaderLoad)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

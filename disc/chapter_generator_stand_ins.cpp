// The chapter marker generator: the answers while disc authoring is not built.

#include "disc/chapter_generator_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

// Shared by RunDialog and Generate, so whichever is asked first writes the only log line.
std::atomic<bool> g_generatorNoted{false};

void GeneratorAbsent(const char* call) {
    // exchange returns the old value and sets the flag in one step, so just one caller sees false.
    if (!g_generatorNoted.exchange(true))
        TraceLine("Chapter marker generator: not available in this build (first asked for %s)\n", call);
}

size_t GeneratorBlockOf(int kind) { return kind == 3 ? 1 : 0; }

IChapterGeneratorServices g_generatorStandIn;
std::atomic<IChapterGeneratorServices*> g_generatorInstalled{nullptr};

}  // namespace

ChapterGeneratorParams IChapterGeneratorServices::GetDefaults(int kind) { return defaults_[GeneratorBlockOf(kind)]; }

void IChapterGeneratorServices::SetDefaults(int kind, const ChapterGeneratorParams& params) {
    defaults_[GeneratorBlockOf(kind)] = params;
}

HRESULT IChapterGeneratorServices::RunDialog(ProjektInfo* /*pi*/, ChapterGeneratorParams& /*params*/) {
    GeneratorAbsent("RunDialog");
    return E_FAIL;
}

bool IChapterGeneratorServices::Generate(ProjektInfo* /*pi*/, const ChapterGeneratorParams& /*params*/) {
    GeneratorAbsent("Generate");
    return false;
}

IChapterGeneratorServices& ChapterGeneratorServices() {
    // Loaded once, so the pointer that is tested is also the one returned. Installed services must
    // outlive the references handed out.
    IChapterGeneratorServices* installed = g_generatorInstalled.load();
    return installed != nullptr ? *installed : g_generatorStandIn;
}

void SetChapterGeneratorServices(IChapterGeneratorServices* services) { g_generatorInstalled.store(services); }

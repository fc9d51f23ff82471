// Default answers for group presets beside rendered media: not available.

#include "model/projects/takes/rendered_template_services.h"

#include <atomic>
#include <filesystem>

#include "model/media/file_kinds_names.h"
#include "model/media/file_kinds_services.h"
#include "platform/text/nocase.h"

namespace {

// Keeps one process-wide pointer to the installed group preset services, answers with a static
// instance that refuses the work while that pointer is null, and tells from a preset's path and
// its neighbouring medium whether it belongs to rendered media.
std::atomic<IRenderedTemplateServices*> g_installed{nullptr};

IRenderedTemplateServices& DefaultServices() {
    static IRenderedTemplateServices services;
    return services;
}

}  // namespace

IRenderedTemplateServices& RenderedTemplateServices() {
    IRenderedTemplateServices* installed = g_installed.load();
    return installed != nullptr ? *installed : DefaultServices();
}

void SetRenderedTemplateServices(IRenderedTemplateServices* services) { g_installed = services; }

bool IsRenderedMediaEffectFile(const std::string& path) {
    if (!plat::EndsWithNoCase(path, ".cfx") ||
        !IsPathInFolder(path.c_str(), FileKindServices().RenderedMediaFolder().c_str()))
        return false;
    std::error_code ec;
    std::filesystem::path medium(path);
    // Each pass swaps the extension in place, so "clip.cfx" is tried as "clip.qzv", then
    // "clip.QZV". With the error code, a failed lookup counts as absent instead of throwing.
    for (const char* extension : {".qzv", ".QZV"})
        if (std::filesystem::exists(medium.replace_extension(extension), ec)) return true;
    return false;
}

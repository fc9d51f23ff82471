/*
 * Holds the installable objects through which the GUI asks about layout windows and application
 * settings. Each accessor returns the installed object or, while its pointer is null, a built-in
 * default, so callers can use the reference without a null check. InstallGuiProgramServices sets
 * both pointers here and passes the other two services on to their own setters.
 */
#include "gui/program/gui_program_services.h"

#include "core/log/logger.h"
#include "gui/program/gui_app_services.h"
#include "gui/program/layout_window_services.h"
#include "gui/program/mixer_window_registry.h"
#include "gui/program/smart_preview_object.h"

namespace {

class NoLayoutWindows final : public ILayoutWindowServices {
public:
    bool IsLayoutWindow(const CWnd*) const override { return false; }
};

class DefaultGuiAppServices final : public IGuiAppServices {
public:
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 5; }  // grey-scale anti-aliasing
    std::string SelectSkinFile(const std::string& path) const override { return path; }
    int CurrentSkinNumber() const override { return 0; }
    bool ShowHelp(const std::string&) override { return false; }  // no help in this build yet
    uint32_t ProgramOptionFlags() const override { return kProgramOptionTooltips; }
};

NoLayoutWindows g_noLayoutWindows;
DefaultGuiAppServices g_defaultAppServices;
// Not owned: the setters store only the address, so an installed object must stay alive until
// another one or null replaces it.
ILayoutWindowServices* g_layoutServices = nullptr;
IGuiAppServices* g_appServices = nullptr;

}  // namespace

ILayoutWindowServices& LayoutWindowServices() {
    return g_layoutServices != nullptr ? *g_layoutServices : g_noLayoutWindows;
}

void SetLayoutWindowServices(ILayoutWindowServices* services) { g_layoutServices = services; }

bool IGuiAppServices::PlayWave(const std::string& file) {
    TraceLine("PlayWave: pre-listening is not available (%s)\n", file.c_str());
    return false;
}

IGuiAppServices& GuiAppServices() { return g_appServices != nullptr ? *g_appServices : g_defaultAppServices; }

void SetGuiAppServices(IGuiAppServices* services) { g_appServices = services; }

// A null field is passed on too, so it brings back the default here instead of keeping the service
// installed before.
void InstallGuiProgramServices(const GuiProgramServices& services) {
    SetGuiAppServices(services.guiAppServices);
    SetLayoutWindowServices(services.layoutWindowServices);
    SetMixerWindowRegistry(services.mixerWindowRegistry);
    SetSmartPreviewObject(services.smartPreviewObject);
}

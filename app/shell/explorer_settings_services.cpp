/*
 * Passes the loading and saving of each explorer tab's settings to the installed services object,
 * or to a built-in default that does nothing but log. The installed pointer is an atomic, stored
 * with release and loaded with acquire, so an object set up before it is installed is seen
 * complete by other threads. It must outlive the calls made through it.
 */
#include "app/shell/explorer_settings_services.h"

#include <atomic>
#include <mutex>

#include "core/log/logger.h"

namespace {

std::atomic<IExplorerSettingsServices*> g_installedExplorerSettings{nullptr};
std::once_flag g_explorerAbsentLogged;

IExplorerSettingsServices& DefaultExplorerSettings() {
    static IExplorerSettingsServices services;
    return services;
}

void LogExplorerAbsent() {
    std::call_once(g_explorerAbsentLogged, [] {
        TraceLine("Media explorer not available: its tab settings stay in the settings file as they are\n");
    });
}

}  // namespace

void IExplorerSettingsServices::LoadExplorerTabSettings(int, const std::string&) { LogExplorerAbsent(); }
void IExplorerSettingsServices::SaveExplorerTabSettings(int, const std::string&) { LogExplorerAbsent(); }

IExplorerSettingsServices& ExplorerSettingsServices() {
    IExplorerSettingsServices* installed = g_installedExplorerSettings.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultExplorerSettings();
}

void SetExplorerSettingsServices(IExplorerSettingsServices* services) {
    g_installedExplorerSettings.store(services, std::memory_order_release);
}

std::string ExplorerTabSection(int tab) { return "ExplorerV3_Tab" + std::to_string(tab); }

void LoadExplorerTabs() {
    // The services are looked up again for each tab, so a replacement installed midway serves the
    // remaining tabs.
    for (int tab = 0; tab < kExplorerTabCount; ++tab)
        ExplorerSettingsServices().LoadExplorerTabSettings(tab, ExplorerTabSection(tab));
}

void SaveExplorerTabs() {
    for (int tab = 0; tab < kExplorerTabCount; ++tab)
        ExplorerSettingsServices().SaveExplorerTabSettings(tab, ExplorerTabSection(tab));
}

#pragma once
// What the settings load and save ask of the media explorer: the settings of
// its five tabs, each in its own section of the settings file
// ("ExplorerV3_Tab0" ... "ExplorerV3_Tab4"). Until the explorer is joined the
// defaults read and write nothing (its sections stay in the file as they
// are) and say so once in the log.

#include <string>

inline constexpr int kExplorerTabCount = 5;

class IExplorerSettingsServices {
public:
    virtual ~IExplorerSettingsServices() = default;
    virtual void LoadExplorerTabSettings(int tab, const std::string& section);
    virtual void SaveExplorerTabSettings(int tab, const std::string& section);
};

IExplorerSettingsServices& ExplorerSettingsServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetExplorerSettingsServices(IExplorerSettingsServices* services);

// "ExplorerV3_Tab<n>".
std::string ExplorerTabSection(int tab);
// Each tab's settings through the services, tabs 0 to 4 in order.
void LoadExplorerTabs();
void SaveExplorerTabs();

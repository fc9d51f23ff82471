#include "core/config/app_services_ini.h"

#include "core/config/config_manager.h"
#include "core/config/ini_file.h"
#include "core/messages/app_services_memory.h"
#include "platform/text/utf8.h"

namespace {

CQZIniFilePtr ProgramIni()
{
    CConfigurationManager* manager = GetConfigurationManager();
    return manager != nullptr ? manager->GetUserIni() : CQZIniFilePtr();
}

}  // namespace

int CProgramIniAppServices::GetIniInt(const std::string& section, const std::string& key, int def)
{
    CQZIniFilePtr ini = ProgramIni();
    return ini ? ini->GetInt(section.c_str(), key.c_str(), def) : def;
}

bool CProgramIniAppServices::WriteIniInt(const std::string& section, const std::string& key, int value,
                                         const int* oldValue)
{
    if (oldValue != nullptr && *oldValue == value) {
        return true;
    }
    CQZIniFilePtr ini = ProgramIni();
    return ini && ini->WriteInt(section.c_str(), key.c_str(), value);
}

std::string CProgramIniAppServices::GetIniText(const std::string& section, const std::string& key,
                                               const std::string& def)
{
    std::string text;
    CQZIniFilePtr ini = ProgramIni();
    if (!ini || !ini->FindValue(section.c_str(), key.c_str(), text)) {
        return def;
    }
    return text.substr(0, plat::Utf8CutPoint(text, kMaxSettingsText));
}

bool CProgramIniAppServices::WriteIniText(const std::string& section, const std::string& key,
                                          const std::string& text, const std::string* oldText)
{
    if (oldText != nullptr && *oldText == text) {
        return true;
    }
    CQZIniFilePtr ini = ProgramIni();
    return ini && ini->SetString(section.c_str(), key.c_str(), text.c_str());
}

std::string CProgramIniAppServices::GetProgramTextShort() { return InMemoryAppServices().GetProgramTextShort(); }
std::string CProgramIniAppServices::GetDefaultProjectName() { return InMemoryAppServices().GetDefaultProjectName(); }
bool CProgramIniAppServices::HasMainFrame() { return InMemoryAppServices().HasMainFrame(); }
void CProgramIniAppServices::FocusMainFrame() { InMemoryAppServices().FocusMainFrame(); }
void CProgramIniAppServices::SetMainFrameHintText(const std::string& text)
{
    InMemoryAppServices().SetMainFrameHintText(text);
}

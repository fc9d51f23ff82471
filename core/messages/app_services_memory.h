#pragma once
// The process-wide in-memory application services: what answers AppServices()
// until the application installs its own, and what tests use. Settings live in
// memory only; section and key names compare without case, as in INI files.
//
// HasApplication() is a settable flag, false at start: without an application
// nothing a requester remembers is kept. Tests that need remembered answers set it.

#include <map>
#include <mutex>
#include <string>

#include "core/messages/app_services.h"
#include "platform/text/nocase.h"

class CInMemoryAppServices final : public IAppServices {
public:
    int GetIniInt(const std::string& section, const std::string& key, int def) override;
    bool WriteIniInt(const std::string& section, const std::string& key, int value, const int* oldValue) override;
    std::string GetIniText(const std::string& section, const std::string& key, const std::string& def) override;
    bool WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                      const std::string* oldText) override;
    bool HasApplication() const override;

    std::string GetProgramTextShort() override;
    std::string GetDefaultProjectName() override;
    bool HasMainFrame() override { return false; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string& text) override;

    // Test and start-up controls.
    void SetHasApplication(bool has);
    void SetProgramTextShort(const std::string& text);
    void SetDefaultProjectName(const std::string& name);
    std::string LastHintText() const;
    bool HasIniKey(const std::string& section, const std::string& key) const;
    void DeleteIniKey(const std::string& section, const std::string& key);
    // Forgets every setting and text and clears the flag (tests start clean).
    void Reset();

private:
    using Section = std::map<std::string, std::string, plat::LessNoCase>;

    mutable std::mutex m_lock;  // guards every member below
    std::map<std::string, Section, plat::LessNoCase> m_settings;
    bool m_hasApplication = false;
    std::string m_programTextShort = "vidcraft";
    std::string m_defaultProjectName = "Untitled";
    std::string m_hintText;
};

// The one in-memory store of the process.
CInMemoryAppServices& InMemoryAppServices();

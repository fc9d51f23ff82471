#pragma once
// The application's settings store: the program's own settings file (the
// configuration manager's user INI). Reads and writes go to the file's one
// in-memory copy, which is written back when it is saved or released (the
// manager's Reset at shut-down). Program texts and the main window are
// answered by the in-memory services until the application's window exists.

#include <string>

#include "core/messages/app_services.h"

class CProgramIniAppServices final : public IAppServices {
public:
    int GetIniInt(const std::string& section, const std::string& key, int def) override;
    bool WriteIniInt(const std::string& section, const std::string& key, int value, const int* oldValue) override;
    std::string GetIniText(const std::string& section, const std::string& key, const std::string& def) override;
    // False when the settings file cannot be had.
    bool WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                      const std::string* oldText) override;
    // True: this is the application's own store.
    bool HasApplication() const override { return true; }

    std::string GetProgramTextShort() override;
    std::string GetDefaultProjectName() override;
    bool HasMainFrame() override;
    void FocusMainFrame() override;
    void SetMainFrameHintText(const std::string& text) override;
};

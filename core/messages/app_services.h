#pragma once

#include <cstddef>
#include <string>

// Settings texts are read at most this long, as the application's reader gives them.
inline constexpr size_t kMaxSettingsText = 2048;

// What core and the model ask of the application object before (and after) it exists.
// The application installs its implementation at start-up; until then, and in tests,
// an in-memory settings store answers. Reads of settings never fail: they give the default.
class IAppServices {
public:
    virtual ~IAppServices() = default;

    // The program's settings file (the application's profile operations).
    virtual int GetIniInt(const std::string& section, const std::string& key, int def) = 0;
    // Writes the value as decimal text; with a non-null old value equal to the new one nothing
    // is written. Result true on success.
    virtual bool WriteIniInt(const std::string& section, const std::string& key, int value,
                             const int* oldValue) = 0;
    virtual std::string GetIniText(const std::string& section, const std::string& key,
                                   const std::string& def) = 0;
    virtual bool WriteIniText(const std::string& section, const std::string& key,
                              const std::string& text, const std::string* oldText) = 0;
    // Whether the settings store is the application's (remembered answers are kept only then).
    virtual bool HasApplication() const = 0;

    // Program texts and the main window.
    virtual std::string GetProgramTextShort() = 0;
    virtual std::string GetDefaultProjectName() = 0;
    virtual bool HasMainFrame() = 0;
    virtual void FocusMainFrame() = 0;
    virtual void SetMainFrameHintText(const std::string& text) = 0;
};

// The services in force: the installed ones, else the process-wide in-memory store.
IAppServices& AppServices();
// Installs services (null restores the in-memory store). The caller keeps ownership.
void SetAppServices(IAppServices* services);

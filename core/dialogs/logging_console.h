#pragma once
// The logging console: a developer and support dialog that shows the log file
// and lets the user change the logger's level and the level of every
// registered log category. On OK the new levels apply at once and are stored
// in the registry store, so they also hold at the next start. This is the
// dialog's logic; its window is shown by the user interface behind the seam of
// logging_console_ui.h, which calls the handlers below.

#include <cstdint>
#include <string>
#include <vector>

class ILoggerControlDialog;

class CLoggerRegistryItem;

// The main frame's command that opens the console (Ctrl+Alt+Shift+S).
inline constexpr int kLoggingConsoleCommand = 34506;
// Dialog template and controls.
inline constexpr int kLoggingConsoleTemplate = 129;
inline constexpr int kLogFileEditId = 1005;
inline constexpr int kLoggerLevelEditId = 1006;
inline constexpr int kModuleListId = 196;
inline constexpr int kModuleLevelEditId = 1008;

inline constexpr int kLogConsoleNameSize = 256;   // at most 255 characters used
inline constexpr int kLogConsoleFileSize = 260;

struct LoggerCategoryEntry {
    CLoggerRegistryItem* category = nullptr;   // only to find the category again
    char name[kLogConsoleNameSize] = {};
    int32_t level = 0;
};

struct LoggerSettings {
    int32_t fileSizeLimit = 0;   // passed through unchanged
    int32_t queueLimit = 0;      // passed through unchanged
    int32_t level = 0;           // the logger's level, 0..5
    char logFile[kLogConsoleFileSize] = {};   // shown only
    std::vector<LoggerCategoryEntry> categories;
};

// The controls of the console's window, as its logic uses them.
class ILoggerConsoleWindow {
public:
    virtual ~ILoggerConsoleWindow() = default;
    virtual bool HasControl(int id) = 0;
    virtual std::string GetItemText(int id) = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual void CenterOverMainWindow() = 0;
    // The sorted list box 196.
    virtual void ResetList() = 0;
    // The new item's index (the list sorts), negative on failure.
    virtual int AddListString(const std::string& text) = 0;
    virtual bool SetListItemData(int index, intptr_t data) = 0;
    virtual intptr_t GetListItemData(int index) = 0;
    virtual int GetListCount() = 0;
    virtual int GetListSelection() = 0;   // -1 for none
    virtual void SetListSelection(int index) = 0;
    // The framework's data check found a value it cannot take.
    virtual void ShowDataError(const std::string& text) = 0;
    virtual void EndDialog(int result) = 0;
};

class CLoggerControlDialog {
public:
    // Runs the dialog over a copy of the record; after OK the edited record is
    // copied back. The dialog's result (IDOK or IDCANCEL).
    int EditSettings(LoggerSettings& settings);

    // Handlers the window calls.
    void OnInitDialog(ILoggerConsoleWindow& window);
    void OnSelChangeModuleList(ILoggerConsoleWindow& window);
    void OnChangeModuleLevel(ILoggerConsoleWindow& window);
    // Moves values between the controls that exist and the fields; taking them
    // (save) checks the ranges, reports the first value it cannot take and
    // answers false (values read before that one are kept, as the framework does).
    bool DoDataExchange(ILoggerConsoleWindow& window, bool save);
    // Closes with OK once the values pass the check; otherwise stays open.
    void OnOK(ILoggerConsoleWindow& window);
    void OnCancel(ILoggerConsoleWindow& window);

    const LoggerSettings& Settings() const { return m_settings; }

    int32_t m_moduleLevel = 0;
    std::string m_fileText;
    int32_t m_globalLevel = 0;

private:
    void FillList(ILoggerConsoleWindow& window);
    LoggerCategoryEntry* SelectedEntry(ILoggerConsoleWindow& window);

    LoggerSettings m_settings;
};

// Builds the record from the logger and its categories, runs the console and
// applies the result: 0 after OK, -2 after Cancel. Categories unregistered
// while the console was open are skipped; the record's log file is not applied.
int ShowLoggerControlDialog();
// The console as the logger registry's control dialog (ShowLoggerControlDialog).
ILoggerControlDialog& LoggingConsoleControlDialog();
// Deletes every stored logger setting (the categories' key and the logger's key).
void ResetLoggerSettings();

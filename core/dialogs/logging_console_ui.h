#pragma once
// The seam between the logging console and the user interface. The
// application installs its dialog at start-up; until then, and in tests, the
// headless console runs the dialog's logic over controls kept in memory and
// plays a script of user actions; without one it cancels (nothing changes).

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/dialogs/logging_console.h"

class ILoggingConsoleUi {
public:
    virtual ~ILoggingConsoleUi() = default;
    // Runs the console modally over its logic; IDOK or IDCANCEL.
    virtual int RunLoggerControlDialog(CLoggerControlDialog& dialog) = 0;
};

ILoggingConsoleUi& LoggingConsoleUi();
// Installs a user interface (null restores the headless one). The caller keeps ownership.
void SetLoggingConsoleUi(ILoggingConsoleUi* ui);

// One scripted user action in the console.
struct LoggingConsoleAction {
    enum class Kind { SelectCategory, TypeModuleLevel, TypeLoggerLevel, Ok, Cancel };
    Kind kind = Kind::Cancel;
    std::string text;   // the category's name, or the text typed

    static LoggingConsoleAction Select(std::string name) { return {Kind::SelectCategory, std::move(name)}; }
    static LoggingConsoleAction TypeModuleLevel(std::string text) { return {Kind::TypeModuleLevel, std::move(text)}; }
    static LoggingConsoleAction TypeLoggerLevel(std::string text) { return {Kind::TypeLoggerLevel, std::move(text)}; }
    static LoggingConsoleAction Ok() { return {Kind::Ok, {}}; }
    static LoggingConsoleAction Cancel() { return {Kind::Cancel, {}}; }
};

// The console's controls as the headless run left them.
struct ShownLoggingConsole {
    std::vector<std::string> listItems;   // in list order
    int selection = -1;
    std::string logFile;                  // edit 1005
    std::string loggerLevel;              // edit 1006
    std::string moduleLevel;              // edit 1008
    std::vector<std::string> moduleLevelsShown;   // every text edit 1008 was given
    std::vector<std::string> dataErrors;
    int result = 0;
};

class HeadlessLoggingConsole final : public ILoggingConsoleUi {
public:
    int RunLoggerControlDialog(CLoggerControlDialog& dialog) override;

    void Script(LoggingConsoleAction action);
    size_t PendingScript() const;
    std::vector<ShownLoggingConsole> Shown() const;
    void Reset();

private:
    bool NextAction(LoggingConsoleAction& action);

    mutable std::mutex m_lock;  // guards the script and the record
    std::deque<LoggingConsoleAction> m_script;
    std::vector<ShownLoggingConsole> m_shown;
};

HeadlessLoggingConsole& HeadlessLoggingConsoleUi();

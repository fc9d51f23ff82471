#include "core/dialogs/logging_console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/dialogs/logging_console_ui.h"
#include "core/log/logger.h"
#include "core/log/logger_registry.h"
#include "core/messages/message_box.h"
#include "platform/text/utf8.h"

namespace {

constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 5;

// Copies text into a fixed field, cut at a character boundary, terminated.
void CopyField(char* field, size_t size, const std::string& text) {
    const size_t length = plat::Utf8CutPoint(text, size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The framework's integer exchange: the whole text must be a decimal integer.
bool ParseInteger(const std::string& text, int32_t& value) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    while (*end == ' ') ++end;
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Takes an integer control into a field and checks its range, as the
// framework's data exchange does: the field keeps a number out of range.
bool TakeLevel(ILoggerConsoleWindow& window, int id, int32_t& field) {
    if (!ParseInteger(window.GetItemText(id), field)) {
        window.ShowDataError("Please enter an integer.");
        return false;
    }
    if (field < kMinLevel || field > kMaxLevel) {
        window.ShowDataError("Please enter an integer between 0 and 5.");
        return false;
    }
    return true;
}

}  // namespace

int CLoggerControlDialog::EditSettings(LoggerSettings& settings) {
    m_settings = settings;
    const int result = LoggingConsoleUi().RunLoggerControlDialog(*this);
    if (result == IDOK) settings = m_settings;
    return result;
}

void CLoggerControlDialog::OnInitDialog(ILoggerConsoleWindow& window) {
    window.CenterOverMainWindow();
    m_fileText = m_settings.logFile;
    m_globalLevel = m_settings.level;
    DoDataExchange(window, false);
    FillList(window);
}

void CLoggerControlDialog::FillList(ILoggerConsoleWindow& window) {
    window.ResetList();
    for (size_t i = 0; i < m_settings.categories.size(); ++i) {
        const LoggerCategoryEntry& entry = m_settings.categories[i];
        if (entry.name[0] == '\0') continue;
        // The list sorts, so each item carries the index of its entry.
        const int item = window.AddListString(entry.name);
        if (item < 0 || !window.SetListItemData(item, static_cast<intptr_t>(i))) {
            window.ResetList();
            return;
        }
    }
    if (window.GetListCount() > 0) {
        window.SetListSelection(0);
        // The level edit was left empty while nothing was selected: show the
        // field first, so taking the values does not find an empty edit and
        // greet the user with a data error.
        if (window.HasControl(kModuleLevelEditId)) {
            window.SetItemText(kModuleLevelEditId, std::to_string(m_moduleLevel));
        }
        OnSelChangeModuleList(window);
    }
}

LoggerCategoryEntry* CLoggerControlDialog::SelectedEntry(ILoggerConsoleWindow& window) {
    const int item = window.GetListSelection();
    if (item < 0) return nullptr;
    const intptr_t index = window.GetListItemData(item);
    if (index < 0 || static_cast<size_t>(index) >= m_settings.categories.size()) return nullptr;
    return &m_settings.categories[static_cast<size_t>(index)];
}

void CLoggerControlDialog::OnSelChangeModuleList(ILoggerConsoleWindow& window) {
    DoDataExchange(window, true);
    LoggerCategoryEntry* entry = SelectedEntry(window);
    if (entry == nullptr) return;
    m_moduleLevel = entry->level;
    if (window.HasControl(kModuleLevelEditId))
        window.SetItemText(kModuleLevelEditId, std::to_string(m_moduleLevel));
}

void CLoggerControlDialog::OnChangeModuleLevel(ILoggerConsoleWindow& window) {
    DoDataExchange(window, true);
    const int32_t clamped = ClampLogLevel(m_moduleLevel);
    if (clamped != m_moduleLevel) {
        m_moduleLevel = clamped;
        if (window.HasControl(kModuleLevelEditId))
            window.SetItemText(kModuleLevelEditId, std::to_string(clamped));
    }
    if (LoggerCategoryEntry* entry = SelectedEntry(window)) entry->level = m_moduleLevel;
}

bool CLoggerControlDialog::DoDataExchange(ILoggerConsoleWindow& window, bool save) {
    // The module level belongs to the selected category: without one there is
    // nothing to show or take (an empty list must not block OK).
    const bool moduleLevel =
        window.HasControl(kModuleLevelEditId) && SelectedEntry(window) != nullptr;
    if (!save) {
        if (moduleLevel) window.SetItemText(kModuleLevelEditId, std::to_string(m_moduleLevel));
        if (window.HasControl(kLogFileEditId)) window.SetItemText(kLogFileEditId, m_fileText);
        if (window.HasControl(kLoggerLevelEditId))
            window.SetItemText(kLoggerLevelEditId, std::to_string(m_globalLevel));
        return true;
    }
    if (moduleLevel && !TakeLevel(window, kModuleLevelEditId, m_moduleLevel)) return false;
    if (window.HasControl(kLogFileEditId)) {
        m_fileText = window.GetItemText(kLogFileEditId);
        m_fileText.resize(plat::Utf8CutPoint(m_fileText, kLogConsoleFileSize));
    }
    if (window.HasControl(kLoggerLevelEditId) &&
        !TakeLevel(window, kLoggerLevelEditId, m_globalLevel))
        return false;
    return true;
}

void CLoggerControlDialog::OnOK(ILoggerConsoleWindow& window) {
    if (!DoDataExchange(window, true)) return;
    m_settings.level = m_globalLevel;
    CopyField(m_settings.logFile, sizeof m_settings.logFile, m_fileText);
    window.EndDialog(IDOK);
}

void CLoggerControlDialog::OnCancel(ILoggerConsoleWindow& window) { window.EndDialog(IDCANCEL); }

int ShowLoggerControlDialog() {
    LoggerSettings settings;
    settings.level = GetLoggerLevel();
    settings.queueLimit = GetLogQueueLimit();
    settings.fileSizeLimit = GetLogSizeLimit();
    CopyField(settings.logFile, sizeof settings.logFile, GetLogFile());
    GetLoggerRegistry().ForEach([&](CLoggerRegistryItem& item) {
        LoggerCategoryEntry entry;
        entry.category = &item;
        item.GetName(entry.name, kLogConsoleNameSize);
        entry.level = item.GetLevel();
        settings.categories.push_back(entry);
    });

    CLoggerControlDialog dialog;
    if (dialog.EditSettings(settings) != IDOK) return -2;

    // Set and store under the registry's lock, so a category cannot be
    // unregistered (and destroyed) between the check and the call. The name
    // must match too: a category made while the console was open may live at
    // the address of one that went.
    std::map<CLoggerRegistryItem*, const LoggerCategoryEntry*> levels;
    for (const LoggerCategoryEntry& entry : settings.categories) levels[entry.category] = &entry;
    GetLoggerRegistry().ForEach([&](CLoggerRegistryItem& item) {
        const auto found = levels.find(&item);
        if (found == levels.end()) return;
        char name[kLogConsoleNameSize];
        item.GetName(name, kLogConsoleNameSize);
        if (std::strcmp(name, found->second->name) != 0) return;
        item.SetLevel(found->second->level);
        item.SaveLevel();
    });
    SetLoggerLevel(settings.level);
    SetLogQueueLimit(settings.queueLimit);
    SetLogSizeLimit(settings.fileSizeLimit);
    SaveLoggerLevel();
    return 0;
}

ILoggerControlDialog& LoggingConsoleControlDialog() {
    class Console final : public ILoggerControlDialog {
    public:
        int ShowControlDialog() override { return ShowLoggerControlDialog(); }
    };
    static Console console;
    return console;
}

void ResetLoggerSettings() {
    DeleteLoggerCategoriesKey();
    DeleteLoggerRegistryKey();
}

/*
 * Runs the logging console without a window: a test queues actions, the headless UI plays them on
 * the dialog, and the test then compares category levels, the logger level and the registry store.
 * Choices are applied and stored only after the UI has returned with OK, which is why two
 * substitute UIs can destroy categories in between. The show functions answer 0 for OK, -2 for
 * cancel and -1 when no console is installed. The fixture gives each test its own registry folder
 * and puts the logger's settings back.
 */
#include "core/dialogs/logging_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/dialogs/logging_console_ui.h"
#include "core/log/logger.h"
#include "core/log/logger_registry.h"
#include "core/log/tests/logger_test_support.h"
#include "core/messages/message_box.h"
#include "platform/config/registry.h"

namespace {

// Reads the store directly instead of asking a category object, so it tells a saved level from one
// held only in memory. A missing key and a missing value both give nullopt.
std::optional<DWORD> StoredCategoryLevel(const std::string& name) {
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, GetLoggerCategoriesKey(), false);
    if (!key) return std::nullopt;
    return key->GetDword(name);
}

// A registry store of its own in a fresh folder, the logger's settings put
// back afterwards, and a clean console script.
// The headless console running its script; `meanwhile` is what happens in
// the program while the console is open.
class WhileOpen final : public ILoggingConsoleUi {
public:
    explicit WhileOpen(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    int RunLoggerControlDialog(CLoggerControlDialog& dialog) override {
        // The order matters: the whole script, OK included, is played first, and only then does
        // the program change. The dialog therefore already holds the typed levels when a category
        // disappears, but they are not yet applied.
        const int result = HeadlessLoggingConsoleUi().RunLoggerControlDialog(dialog);
        meanwhile_();
        return result;
    }

private:
    std::function<void()> meanwhile_;
};

class LoggingConsole : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops here if there is no folder, before the registry root is pointed at an empty path.
        ASSERT_FALSE(folder_.Path().empty());
        // Has to come before a test creates or saves a category, since both use the registry
        // store.
        plat::SetRegistryRootForTests(folder_.Path());
        level_ = GetLoggerLevel();
        queue_ = GetLogQueueLimit();
        size_ = GetLogSizeLimit();
        HeadlessLoggingConsoleUi().Reset();
        SetLoggerControlDialog(&LoggingConsoleControlDialog());  // as the program's start-up does
    }
    void TearDown() override {
        SetLoggerControlDialog(nullptr);
        // An action left over means the dialog closed earlier than the test expected. The Reset
        // below keeps it from being played in the next test.
        EXPECT_EQ(HeadlessLoggingConsoleUi().PendingScript(), 0u) << "script not used up";
        HeadlessLoggingConsoleUi().Reset();
        SetLoggingConsoleUi(nullptr);
        SetLoggerLevel(level_);
        SetLogQueueLimit(queue_);
        SetLogSizeLimit(size_);
        plat::SetRegistryRootForTests(logger_test::EnvironmentFolder());
    }
    static void Script(LoggingConsoleAction action) {
        // Actions are queued and played in the order of these calls, so a level has to be typed
        // after the Select it belongs to.
        HeadlessLoggingConsoleUi().Script(std::move(action));
    }
    static ShownLoggingConsole LastShown() {
        const auto shown = HeadlessLoggingConsoleUi().Shown();
        // With nothing shown this gives an empty record, so a test fails on its comparison and not
        // by reading an empty list.
        return shown.empty() ? ShownLoggingConsole{} : shown.back();
    }

private:
    logger_test::TempFolder folder_;
    int level_ = 0;
    int queue_ = 0;
    int size_ = 0;
};

TEST_F(LoggingConsole, OkAppliesAndStoresTheLevelsAndTheyLoadAgain) {
    // Held by pointer so that the test can destroy it later and create a category of the same
    // name, as a new start would.
    auto category = std::make_unique<CLoggerRegistryItem>("Console test: import", 1);
    Script(LoggingConsoleAction::Select("Console test: import"));
    Script(LoggingConsoleAction::TypeModuleLevel("9"));
    Script(LoggingConsoleAction::TypeLoggerLevel("2"));
    Script(LoggingConsoleAction::Ok());
    EXPECT_EQ(ShowLoggerControlDialog(), 0);

    const ShownLoggingConsole shown = LastShown();
    EXPECT_EQ(shown.result, IDOK);
    EXPECT_EQ(shown.moduleLevel, "5") << "9 is shown clamped";
    EXPECT_EQ(shown.logFile, GetLogFile());
    // The typed 9 reaches the category and the store as 5, not only the display.
    EXPECT_EQ(category->GetLevel(), 5);
    EXPECT_EQ(GetLoggerLevel(), 2);
    EXPECT_EQ(StoredCategoryLevel("Console test: import"), std::optional<DWORD>(5));

    // The next start: a fresh category of that name and the logger read the store.
    category.reset();
    CLoggerRegistryItem again("Console test: import", 1);
    // The constructor was given 1, so 5 can only come from the stored value.
    EXPECT_EQ(again.GetLevel(), 5);
    // Set to 0 first, so that the 2 below must have been loaded and is not left over from the
    // dialog.
    SetLoggerLevel(0);
    LoadLoggerLevel();
    EXPECT_EQ(GetLoggerLevel(), 2);
}

TEST_F(LoggingConsole, ListItemsKeepTheirOwnCategoriesWhenSorted) {
    // Zeta is made first but listed last. A dialog that took the list position for the creation
    // order would give the typed 3 to the wrong category. The small "c" in the other name would
    // also sort it behind zeta if case counted.
    CLoggerRegistryItem zeta("Console test: zeta", 1);
    CLoggerRegistryItem alpha("console test: Alpha", 4);
    Script(LoggingConsoleAction::Select("Console test: zeta"));
    Script(LoggingConsoleAction::Select("console test: Alpha"));
    Script(LoggingConsoleAction::TypeModuleLevel("3"));
    Script(LoggingConsoleAction::Ok());
    EXPECT_EQ(ShowLoggerControlDialog(), 0);

    const ShownLoggingConsole shown = LastShown();
    int alphaAt = -1, zetaAt = -1;
    for (size_t i = 0; i < shown.listItems.size(); ++i) {
        if (shown.listItems[i] == "console test: Alpha") alphaAt = static_cast<int>(i);
        if (shown.listItems[i] == "Console test: zeta") zetaAt = static_cast<int>(i);
    }
    ASSERT_GE(alphaAt, 0);
    // Also proves that zeta was found, as its position would otherwise be -1.
    EXPECT_LT(alphaAt, zetaAt) << "the list sorts without regard to case";
    // Selecting each showed its own level: zeta 1, then alpha 4 (then 3 was typed).
    const auto& levels = shown.moduleLevelsShown;
    // Guards the subtractions below, which would wrap around on a shorter list. Counting from the
    // end allows for levels shown before the first Select.
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels[levels.size() - 3], "1");
    EXPECT_EQ(levels[levels.size() - 2], "4");
    EXPECT_EQ(levels.back(), "3");
    EXPECT_EQ(alpha.GetLevel(), 3);
    EXPECT_EQ(zeta.GetLevel(), 1);
    EXPECT_EQ(StoredCategoryLevel("console test: Alpha"), std::optional<DWORD>(3));
}

TEST_F(LoggingConsole, CancelChangesNothing) {
    CLoggerRegistryItem category("Console test: cancel", 2);
    const int loggerLevel = GetLoggerLevel();
    Script(LoggingConsoleAction::Select("Console test: cancel"));
    Script(LoggingConsoleAction::TypeModuleLevel("4"));
    Script(LoggingConsoleAction::TypeLoggerLevel("5"));
    Script(LoggingConsoleAction::Cancel());
    EXPECT_EQ(ShowLoggerControlDialog(), -2);
    EXPECT_EQ(category.GetLevel(), 2);
    EXPECT_EQ(GetLoggerLevel(), loggerLevel);
    // Not even the level 2 is stored: creating a category writes nothing by itself.
    EXPECT_EQ(StoredCategoryLevel("Console test: cancel"), std::nullopt);

    // No script at all: nobody is there, the console is cancelled.
    EXPECT_EQ(ShowLoggerControlDialog(), -2);
}

TEST_F(LoggingConsole, OpenedFromTheRegistrySkipsCategoriesThatWentMeanwhile) {
    auto going = std::make_unique<CLoggerRegistryItem>("Console test: going", 1);
    CLoggerRegistryItem staying("Console test: staying", 1);
    Script(LoggingConsoleAction::Select("Console test: going"));
    Script(LoggingConsoleAction::TypeModuleLevel("4"));
    Script(LoggingConsoleAction::Select("Console test: staying"));
    Script(LoggingConsoleAction::TypeModuleLevel("2"));
    Script(LoggingConsoleAction::Ok());
    // The console runs the script; the category goes while it is open.
    WhileOpen ui([&] { going.reset(); });
    SetLoggingConsoleUi(&ui);
    const int result = GetLoggerRegistry().ShowControlDialog();
    // The setter was given a pointer to a local object, so it is taken back before that object
    // goes out of scope.
    SetLoggingConsoleUi(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(staying.GetLevel(), 2);
    // The 4 was typed and confirmed while the category existed, yet it is dropped because the
    // category is gone when levels are applied.
    EXPECT_EQ(StoredCategoryLevel("Console test: going"), std::nullopt);
}

// Without a console in the program the registry says so instead of
// answering as if the user had closed one.
TEST_F(LoggingConsole, RegistryWithoutInstalledConsoleAnswersNotAvailable) {
    // Stays queued during the first call, where no console runs, and is used up by the second one,
    // which then answers 0.
    Script(LoggingConsoleAction::Ok());
    SetLoggerControlDialog(nullptr);
    const int result = GetLoggerRegistry().ShowControlDialog();
    SetLoggerControlDialog(&LoggingConsoleControlDialog());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(GetLoggerRegistry().ShowControlDialog(), 0);
}

// A category made while the console is open may take the place (the
// address) of one that went: it keeps its own level, and nothing is stored
// under its name.
TEST_F(LoggingConsole, ACategoryMadeWhereOneWentKeepsItsLevel) {
    // Reset and emplace build the new category in the same storage, so the address is certain to
    // be reused; with the heap that would be left to chance.
    std::optional<CLoggerRegistryItem> slot;
    slot.emplace("Console test: went", 1);
    Script(LoggingConsoleAction::Select("Console test: went"));
    Script(LoggingConsoleAction::TypeModuleLevel("4"));
    Script(LoggingConsoleAction::Ok());
    int levelAtStart = -1;
    WhileOpen ui([&] {
        slot.reset();
        slot.emplace("Console test: newcomer", 1);
        // Taken before the dialog applies anything, as the value the newcomer must still have
        // afterwards.
        levelAtStart = slot->GetLevel();
    });
    const CLoggerRegistryItem* before = &*slot;
    SetLoggingConsoleUi(&ui);
    const int result = ShowLoggerControlDialog();
    SetLoggingConsoleUi(nullptr);
    ASSERT_EQ(&*slot, before);  // the newcomer lives where the old category did
    EXPECT_EQ(result, 0);
    // A dialog that recognised categories by address alone would give the newcomer the 4 typed for
    // the old one.
    EXPECT_EQ(slot->GetLevel(), levelAtStart);
    EXPECT_EQ(StoredCategoryLevel("Console test: newcomer"), std::nullopt);
    EXPECT_EQ(StoredCategoryLevel("Console test: went"), std::nullopt);
}

TEST_F(LoggingConsole, OpeningWithCategoriesShowsNoDataError) {
    CLoggerRegistryItem category("Console test: opening", 3);
    Script(LoggingConsoleAction::Cancel());
    EXPECT_EQ(ShowLoggerControlDialog(), -2);
    const ShownLoggingConsole shown = LastShown();
    EXPECT_TRUE(shown.dataErrors.empty());
    EXPECT_FALSE(shown.listItems.empty());
    // No Select was scripted, so the dialog must have selected an entry itself on opening.
    EXPECT_GE(shown.selection, 0);
}

TEST_F(LoggingConsole, LoggerLevelOutOfRangeKeepsTheConsoleOpen) {
    // A category is listed and selected, as in a running program.
    CLoggerRegistryItem category("Console test: out of range", 2);
    const int loggerLevel = GetLoggerLevel();
    // The logger level is refused when out of range, while a category level is clamped. Each
    // refused OK adds one data error and leaves the dialog open for the next action.
    Script(LoggingConsoleAction::TypeLoggerLevel("7"));
    Script(LoggingConsoleAction::Ok());
    Script(LoggingConsoleAction::TypeLoggerLevel("x"));
    Script(LoggingConsoleAction::Ok());
    EXPECT_EQ(ShowLoggerControlDialog(), -2);  // the script then ends: cancelled
    const ShownLoggingConsole shown = LastShown();
    ASSERT_EQ(shown.dataErrors.size(), 2u);
    EXPECT_EQ(shown.dataErrors[0], "Please enter an integer between 0 and 5.");
    EXPECT_EQ(shown.dataErrors[1], "Please enter an integer.");
    EXPECT_EQ(GetLoggerLevel(), loggerLevel);
}

TEST_F(LoggingConsole, WithoutCategoriesOkStillAppliesTheLoggerLevel) {
    LoggerSettings settings;
    settings.level = 1;
    // These values have no part in the script and must come back exactly as they went in.
    settings.queueLimit = 1234;
    settings.fileSizeLimit = 5678;
    std::snprintf(settings.logFile, sizeof settings.logFile, "%s", "/var/log/x.log");
    Script(LoggingConsoleAction::TypeModuleLevel("3"));  // no category selected: taken nowhere
    Script(LoggingConsoleAction::TypeLoggerLevel("4"));
    Script(LoggingConsoleAction::Ok());
    CLoggerControlDialog dialog;
    // Called directly, the dialog returns the button id and changes the settings passed to it; the
    // registered categories play no part.
    EXPECT_EQ(dialog.EditSettings(settings), IDOK);
    EXPECT_EQ(settings.level, 4);
    EXPECT_EQ(settings.queueLimit, 1234);
    EXPECT_EQ(settings.fileSizeLimit, 5678);
    EXPECT_STREQ(settings.logFile, "/var/log/x.log");
    const ShownLoggingConsole shown = LastShown();
    EXPECT_TRUE(shown.listItems.empty());
    EXPECT_EQ(shown.selection, -1);
    EXPECT_TRUE(shown.dataErrors.empty());
}

TEST_F(LoggingConsole, EntriesWithoutNameAreNotListed) {
    LoggerSettings settings;
    settings.categories.resize(2);
    std::snprintf(settings.categories[1].name, kLogConsoleNameSize, "%s", "Named");
    settings.categories[1].level = 3;
    // Nothing is selected by the script, so this goes to the entry selected on opening. "Named" is
    // first in the list but second in the settings, so the level has to find its way back to index
    // 1.
    Script(LoggingConsoleAction::TypeModuleLevel("-1"));
    Script(LoggingConsoleAction::Ok());
    CLoggerControlDialog dialog;
    EXPECT_EQ(dialog.EditSettings(settings), IDOK);
    EXPECT_EQ(LastShown().listItems, std::vector<std::string>{"Named"});
    EXPECT_EQ(settings.categories[1].level, 0) << "-1 is clamped to 0";
    EXPECT_EQ(settings.categories[0].level, 0);
}

// Unregisters (and destroys) a category while the console is open.
class UnregisteringUi final : public ILoggingConsoleUi {
public:
    int RunLoggerControlDialog(CLoggerControlDialog& dialog) override {
        // Destroyed before the script runs, the reverse of WhileOpen: the dialog still lists the
        // category, and the script selects and edits an entry whose category is already gone.
        doomed.reset();
        return HeadlessLoggingConsoleUi().RunLoggerControlDialog(dialog);
    }
    std::unique_ptr<CLoggerRegistryItem> doomed;
};

TEST_F(LoggingConsole, CategoryUnregisteredMeanwhileIsSkipped) {
    UnregisteringUi ui;
    ui.doomed = std::make_unique<CLoggerRegistryItem>("Console test: doomed", 1);
    CLoggerRegistryItem kept("Console test: kept", 1);
    SetLoggingConsoleUi(&ui);
    Script(LoggingConsoleAction::Select("Console test: doomed"));
    Script(LoggingConsoleAction::TypeModuleLevel("4"));
    Script(LoggingConsoleAction::Select("Console test: kept"));
    Script(LoggingConsoleAction::TypeModuleLevel("2"));
    Script(LoggingConsoleAction::Ok());
    EXPECT_EQ(ShowLoggerControlDialog(), 0);
    EXPECT_EQ(kept.GetLevel(), 2);
    EXPECT_EQ(StoredCategoryLevel("Console test: doomed"), std::nullopt);
    // Skipping the missing category does not stop the others from being applied and stored.
    EXPECT_EQ(StoredCategoryLevel("Console test: kept"), std::optional<DWORD>(2));
}

TEST_F(LoggingConsole, ResetDeletesTheStoredSettings) {
    CLoggerRegistryItem category("Console test: reset", 3);
    category.SaveLevel();
    SaveLoggerLevel();
    // Makes sure there is something to delete; otherwise the checks below would pass even if the
    // reset did nothing.
    ASSERT_TRUE(StoredCategoryLevel("Console test: reset").has_value());
    ResetLoggerSettings();
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, GetLoggerCategoriesKey(), false)
                     .has_value());
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, GetLoggerRegistryKey(), false)
                     .has_value());
}

}  // namespace

#pragma once
// Named log categories. Each part of the program declares its categories as
// static objects; a category's level (0..5) is the level of its messages, so
// raising it lets them through a higher logger threshold. Levels are kept in
// the per-user registry store under "Software\<CompanyName>\<InternalName>\Logging",
// one value per category named like it.

#include <mutex>
#include <set>
#include <string>
#include <vector>

inline constexpr int kLogCategoryNameMax = 255;

class CLoggerRegistryItem {
public:
    // A null name means "". The stored level is read from the registry store
    // when the category is first asked for its level (not during static
    // construction, when the store itself may not be ready yet).
    explicit CLoggerRegistryItem(const char* name, int defaultLevel = 1);
    virtual ~CLoggerRegistryItem();
    CLoggerRegistryItem(const CLoggerRegistryItem&) = delete;
    CLoggerRegistryItem& operator=(const CLoggerRegistryItem&) = delete;

    // Reads the value named like the category (0 when the key exists without
    // it); nothing changes when the key is missing or the name is empty.
    void LoadLevel();
    // Creates the key when needed and writes the level (0 if negative).
    void SaveLevel();

    int GetLevel();
    void SetLevel(int level);   // clamped to 0..5
    std::string GetName() const;
    // Copies at most min(length - 1, 255) characters and a terminator.
    void GetName(char* buffer, int length) const;

private:
    void LoadOnFirstUse();

    mutable std::mutex lock_;   // guards name_, level_ and loaded_
    std::string name_;
    int level_;
    bool loaded_ = false;
};

// The set of live categories (the logging console lists them).
class CLoggerRegistryImpl {
public:
    bool Add(CLoggerRegistryItem* item);      // false for null or one already present
    bool Remove(CLoggerRegistryItem* item);   // true when it was present
    // Runs fn for every registered category under the registry's lock; fn must
    // not register or unregister categories.
    template <class Fn>
    void ForEach(Fn fn) {
        std::lock_guard<std::mutex> hold(lock_);
        for (CLoggerRegistryItem* item : items_) fn(*item);
    }
    size_t Count();
    // Opens the logging console over the registered categories through the
    // installed control dialog (the program's is the console of
    // core/dialogs/logging_console.h): 0 after OK, -2 after Cancel, -1 when no
    // console is installed (not available).
    int ShowControlDialog();

private:
    std::mutex lock_;   // guards items_
    std::set<CLoggerRegistryItem*> items_;
};

// Created on first use and kept until process exit.
CLoggerRegistryImpl& GetLoggerRegistry();

// The logging console that the registry's ShowControlDialog opens.
class ILoggerControlDialog {
public:
    virtual ~ILoggerControlDialog() = default;
    // 0 after OK, -2 after Cancel. The default has no console: it logs "not
    // available" and answers -1.
    virtual int ShowControlDialog();
};
ILoggerControlDialog& LoggerControlDialog();
// Null puts the default back.
void SetLoggerControlDialog(ILoggerControlDialog* dialog);

// "Software\<CompanyName>\<InternalName>\Logging"; empty when a version text is
// empty. The buffer form is false when there is no key or it does not fit.
std::string GetLoggerCategoriesKey();
bool GetLoggerCategoriesKey(char* buffer, int length);
void DeleteLoggerCategoriesKey();

// Levels are clamped to 0..5 wherever they are set.
int ClampLogLevel(int level);

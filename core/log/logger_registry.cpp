/*
 * Keeps a level for each named category, in memory and in the per-user registry store, together
 * with the set of categories that are alive. A category joins the set when it is built and leaves
 * it when it is destroyed. Its stored level is fetched by the first GetLevel, unless LoadLevel or
 * SetLevel ran before. LoadLevel and SaveLevel work on copies of the name and level, so the item's
 * lock is not held while the store is read or written. The logging console is reached through an
 * exchangeable dialog pointer, with a built-in default behind it.
 */
#include "core/log/logger_registry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "core/log/logger.h"
#include "core/system/version_info.h"
#include "platform/config/registry.h"

int ClampLogLevel(int level) { return std::clamp(level, 0, 5); }

namespace {

// The keys are built from the version texts, which are compiled constants, so
// building them on every call gives the same text the whole run.
std::string LoggingKeyBase() {
    const std::string company = GetProgramVersionString("CompanyName");
    const std::string internal = GetProgramVersionString("InternalName");
    if (company.empty() || internal.empty()) return {};
    return "Software\\" + company + "\\" + internal + "\\Logging";
}

bool CopyKey(const std::string& key, char* buffer, int length) {
    if (key.empty() || buffer == nullptr || length <= 0) return false;
    // The terminator counts: a key of 31 characters fits a buffer of 32, while with 31 the copy is
    // refused and the buffer stays untouched.
    if (key.size() + 1 > static_cast<size_t>(length)) return false;
    std::memcpy(buffer, key.c_str(), key.size() + 1);
    return true;
}

// Constant-initialised, so the console may install its opener during static set-up.
std::atomic<ILoggerControlDialog*> g_controlDialog{nullptr};

}  // namespace

std::string GetLoggerCategoriesKey() { return LoggingKeyBase(); }

bool GetLoggerCategoriesKey(char* buffer, int length) { return CopyKey(LoggingKeyBase(), buffer, length); }

void DeleteLoggerCategoriesKey() {
    const std::string key = LoggingKeyBase();
    if (!key.empty()) plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, key);
}

CLoggerRegistryItem::CLoggerRegistryItem(const char* name, int defaultLevel)
    : name_(name ? std::string(name).substr(0, kLogCategoryNameMax) : std::string()),
      level_(ClampLogLevel(defaultLevel)) {
    // Registration comes last, when the fields are set, because from here on a ForEach on another
    // thread can reach the item.
    GetLoggerRegistry().Add(this);
}

// Remove waits for the registry's lock, so a ForEach under way is done with this item before its
// fields go away.
CLoggerRegistryItem::~CLoggerRegistryItem() { GetLoggerRegistry().Remove(this); }

void CLoggerRegistryItem::LoadLevel() {
    const std::string name = GetName();
    std::optional<int> stored;
    const std::string keyPath = GetLoggerCategoriesKey();
    if (!name.empty() && !keyPath.empty()) {
        if (auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, keyPath, false)) {
            stored = static_cast<int>(key->GetDword(name).value_or(0));
        }
    }
    // With the key missing, stored is empty and level_ keeps its value, yet loaded_ is set all the
    // same: a key created later is picked up by an explicit LoadLevel, not by GetLevel.
    std::lock_guard<std::mutex> hold(lock_);
    loaded_ = true;
    if (stored) level_ = ClampLogLevel(*stored);
}

void CLoggerRegistryItem::SaveLevel() {
    const std::string name = GetName();
    const int level = GetLevel();
    const std::string keyPath = GetLoggerCategoriesKey();
    if (keyPath.empty() || name.empty()) return;
    if (auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, keyPath, true)) {
        key->SetDword(name, static_cast<DWORD>(std::max(level, 0)));
    }
}

// The lock is given up before LoadLevel runs, since that takes lock_ again and a std::mutex must
// not be locked twice by one thread.
void CLoggerRegistryItem::LoadOnFirstUse() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (loaded_) return;
    }
    LoadLevel();
}

int CLoggerRegistryItem::GetLevel() {
    LoadOnFirstUse();
    std::lock_guard<std::mutex> hold(lock_);
    return level_;
}

void CLoggerRegistryItem::SetLevel(int level) {
    std::lock_guard<std::mutex> hold(lock_);
    loaded_ = true;  // a level set by the program is not replaced by a later first load
    level_ = ClampLogLevel(level);
}

std::string CLoggerRegistryItem::GetName() const {
    std::lock_guard<std::mutex> hold(lock_);
    return name_;
}

void CLoggerRegistryItem::GetName(char* buffer, int length) const {
    if (buffer == nullptr || length <= 0) return;
    const std::string name = GetName();
    // A buffer of 5 takes min(length - 1, 255) = 4 characters of a longer name, which leaves room
    // for the terminator.
    const size_t n = std::min(name.size(), static_cast<size_t>(std::min(length - 1, kLogCategoryNameMax)));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

bool CLoggerRegistryImpl::Add(CLoggerRegistryItem* item) {
    if (item == nullptr) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return items_.insert(item).second;
}

bool CLoggerRegistryImpl::Remove(CLoggerRegistryItem* item) {
    std::lock_guard<std::mutex> hold(lock_);
    return items_.erase(item) > 0;
}

size_t CLoggerRegistryImpl::Count() {
    std::lock_guard<std::mutex> hold(lock_);
    return items_.size();
}

int CLoggerRegistryImpl::ShowControlDialog() { return LoggerControlDialog().ShowControlDialog(); }

int ILoggerControlDialog::ShowControlDialog() {
    TraceLevel(4, "Logging console: not available\n");
    return -1;
}

// The installed dialog is not owned and must outlive its use here. The acquire load pairs with the
// release store in SetLoggerControlDialog, so a dialog installed by another thread is seen fully
// built.
ILoggerControlDialog& LoggerControlDialog() {
    static ILoggerControlDialog defaults;
    ILoggerControlDialog* installed = g_controlDialog.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

void SetLoggerControlDialog(ILoggerControlDialog* dialog) { g_controlDialog.store(dialog, std::memory_order_release); }

CLoggerRegistryImpl& GetLoggerRegistry() {
    // Never destroyed: categories of other files unregister during static
    // destruction, in an order relative to this object that nobody controls.
    static CLoggerRegistryImpl* registry = new CLoggerRegistryImpl();
    return *registry;
}

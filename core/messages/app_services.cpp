/*
 * Decides which application services answer a call, and implements the in-memory ones.
 * AppServices() reads one atomic pointer per call: non-null gives the installed object, null falls
 * back to the store, so there is something to call before start-up and after removal. The store
 * keeps settings as text, integers included, and makes a number of them only when GetIniInt reads.
 * Methods that touch its members take m_lock and call no other locking method while holding it,
 * because the mutex is not recursive.
 */
#include "core/messages/app_services.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "core/messages/app_services_memory.h"
#include "platform/text/utf8.h"

namespace {

std::atomic<IAppServices*> g_installed{nullptr};

// Leading decimal number as the profile functions read it: optional sign,
// digits, anything after them ignored; no digits reads as 0.
int ParseProfileInt(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    errno = 0;
    char* end = nullptr;
    // strtoll stops at its own limits when the digits overflow, so the clamps below still hold:
    // "99999999999" gives INT32_MAX, and " -42xyz" gives -42.
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return 0;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<int>(v);
}

}  // namespace

// The acquire load pairs with the release store in SetAppServices: a thread that sees the pointer
// also sees the object set up before it was installed. The reference is not counted, so an
// installed object must outlive its last user, not just its removal.
IAppServices& AppServices() {
    IAppServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : InMemoryAppServices();
}

void SetAppServices(IAppServices* services) { g_installed.store(services, std::memory_order_release); }

CInMemoryAppServices& InMemoryAppServices() {
    // Never destroyed: settings may be read by threads ending at exit.
    static CInMemoryAppServices* const store = new CInMemoryAppServices;
    return *store;
}

// The default stands in for a missing section or key only. A key that exists but holds no number,
// such as "abc", reads as 0.
int CInMemoryAppServices::GetIniInt(const std::string& section, const std::string& key, int def) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto s = m_settings.find(section);
    if (s == m_settings.end()) return def;
    auto k = s->second.find(key);
    if (k == s->second.end()) return def;
    return ParseProfileInt(k->second);
}

// The old value is compared with the new one, not with the store: when they are equal the call
// succeeds even if the key does not exist, and does not create it.
bool CInMemoryAppServices::WriteIniInt(const std::string& section, const std::string& key, int value,
                                       const int* oldValue) {
    if (oldValue != nullptr && *oldValue == value) return true;
    std::lock_guard<std::mutex> hold(m_lock);
    m_settings[section][key] = std::to_string(value);
    return true;
}

std::string CInMemoryAppServices::GetIniText(const std::string& section, const std::string& key,
                                             const std::string& def) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto s = m_settings.find(section);
    if (s == m_settings.end()) return def;
    auto k = s->second.find(key);
    if (k == s->second.end()) return def;
    const std::string& text = k->second;
    // The limit applies on reading only: the stored text stays whole, and a default is returned
    // uncut.
    return text.substr(0, plat::Utf8CutPoint(text, kMaxSettingsText));
}

bool CInMemoryAppServices::WriteIniText(const std::string& section, const std::string& key,
                                        const std::string& text, const std::string* oldText) {
    if (oldText != nullptr && *oldText == text) return true;
    std::lock_guard<std::mutex> hold(m_lock);
    m_settings[section][key] = text;
    return true;
}

bool CInMemoryAppServices::HasApplication() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hasApplication;
}

std::string CInMemoryAppServices::GetProgramTextShort() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_programTextShort;
}

std::string CInMemoryAppServices::GetDefaultProjectName() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_defaultProjectName;
}

void CInMemoryAppServices::SetMainFrameHintText(const std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_hintText = text;
}

void CInMemoryAppServices::SetHasApplication(bool has) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_hasApplication = has;
}

void CInMemoryAppServices::SetProgramTextShort(const std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_programTextShort = text;
}

void CInMemoryAppServices::SetDefaultProjectName(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_defaultProjectName = name;
}

std::string CInMemoryAppServices::LastHintText() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hintText;
}

bool CInMemoryAppServices::HasIniKey(const std::string& section, const std::string& key) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto s = m_settings.find(section);
    return s != m_settings.end() && s->second.count(key) != 0;
}

void CInMemoryAppServices::DeleteIniKey(const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto s = m_settings.find(section);
    // The section stays behind, perhaps empty; lookups then miss on the key and give the same
    // result.
    if (s != m_settings.end()) s->second.erase(key);
}

void CInMemoryAppServices::Reset() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_settings.clear();
    m_hasApplication = false;
    // These two texts repeat the member initialisers in the class and must change with them, or a
    // reset store would differ from a fresh one.
    m_programTextShort = "vidcraft";
    m_defaultProjectName = "Untitled";
    m_hintText.clear();
}

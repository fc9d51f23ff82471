#include "core/config/profile_ini_document.h"

#include <cstring>

#include "core/config/ini_file_text.h"
#include "platform/config/ascii_text.h"
#include "platform/config/stored_file.h"

namespace {

using plat::config_text::AsciiLowerCopy;
using plat::config_text::TrimBlanks;
namespace sf = plat::stored_file;

// The same lock-file prefix as the profile functions: a document saved here
// and a profile write of the same file never run at the same time.
constexpr const char* kWriterMutexPrefix = "ini";

}  // namespace

bool ProfileIniDocument::LoadFromMemory(const char* text, size_t length)
{
    doc_ = plat::IniDocument::Parse(text != nullptr ? std::string_view(text, length) : std::string_view());
    loaded_ = true;
    modified_ = false;
    ClearChanges();
    ResetCursor();
    return true;
}

bool ProfileIniDocument::Load(const char* path)
{
    doc_ = plat::IniDocument();
    loaded_ = false;
    modified_ = false;
    ClearChanges();
    ResetCursor();
    if (path == nullptr || *path == '\0') {
        return false;
    }
    path_ = path;
    std::string text;
    sf::Stamp stamp;
    int err = 0;
    if (!sf::ReadFile(path_, text, stamp, err)) {
        return false;
    }
    doc_ = plat::IniDocument::Parse(text);
    loaded_ = true;
    return true;
}

bool ProfileIniDocument::MergeFrom(const ProfileIniDocument& other)
{
    if (&other == this) {
        return true;
    }
    if (!loaded_) {
        // Merging into nothing starts an empty document of this path.
        doc_ = plat::IniDocument();
        loaded_ = true;
    }
    for (const std::string& section : other.doc_.SectionNames()) {
        for (const std::string& key : other.doc_.KeyNames(section)) {
            const std::string* value = other.doc_.FindValue(section, key);
            if (value != nullptr && doc_.SetValue(section, key, *value)) {
                MarkKey(section, key);
            }
        }
    }
    return true;
}

plat::IniDocument ProfileIniDocument::MergedInto(const std::string* current) const
{
    plat::IniDocument merged = current != nullptr ? plat::IniDocument::Parse(*current) : plat::IniDocument();
    for (const auto& [lower, section] : changedSections_) {
        if (doc_.HasSection(section)) {
            merged.ReplaceSection(section, doc_.SectionLines(section));
        } else {
            merged.DeleteSection(section);
        }
    }
    for (const auto& [lower, names] : changedKeys_) {
        if (changedSections_.count(lower.first) != 0) {
            continue;  // the whole section was taken above
        }
        const std::string* value = doc_.FindValue(names.first, names.second);
        if (value != nullptr) {
            merged.SetValue(names.first, names.second, *value);
        } else {
            merged.DeleteKey(names.first, names.second);
        }
    }
    return merged;
}

bool ProfileIniDocument::Save()
{
    if (!loaded_ || !modified_ || path_.empty()) {
        return false;
    }
    sf::RewriteOptions options;
    options.mutexPrefix = kWriterMutexPrefix;
    plat::IniDocument merged;
    sf::Stamp stamp;
    int err = 0;
    const bool ok = sf::Rewrite(
        path_, options,
        [&](const std::string* current, std::string& next) {
            merged = MergedInto(current);
            next = merged.Serialize();
            return sf::Edit::Changed;
        },
        stamp, err);
    if (!ok) {
        return false;
    }
    // The file now holds what other writers saved as well: so does the copy.
    doc_ = std::move(merged);
    modified_ = false;
    ClearChanges();
    return true;
}

void ProfileIniDocument::MarkKey(std::string_view section, std::string_view key)
{
    modified_ = true;
    auto names = std::make_pair(std::string(section), std::string(key));
    changedKeys_[{AsciiLowerCopy(section), AsciiLowerCopy(key)}] = std::move(names);
}

void ProfileIniDocument::MarkSection(std::string_view section)
{
    modified_ = true;
    changedSections_[AsciiLowerCopy(section)] = std::string(section);
}

void ProfileIniDocument::ClearChanges()
{
    changedKeys_.clear();
    changedSections_.clear();
}

bool ProfileIniDocument::FindValue(const char* section, const char* key, std::string& value) const
{
    if (!loaded_ || section == nullptr || key == nullptr) {
        return false;
    }
    const std::string* v = doc_.FindValue(TrimBlanks(section), TrimBlanks(key));
    if (v == nullptr) {
        return false;
    }
    value = ini_text::Unquote(*v);
    return true;
}

DWORD ProfileIniDocument::GetString(const char* section, const char* key, const char* def, char* buffer,
                                  DWORD size) const
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    if (section == nullptr || key == nullptr) {
        if (!loaded_) {
            return ini_text::CopyList({}, buffer, size);
        }
        return ini_text::CopyList(section != nullptr ? doc_.KeyNames(TrimBlanks(section)) : doc_.SectionNames(),
                                  buffer, size);
    }
    std::string value;
    if (!FindValue(section, key, value)) {
        return ini_text::CopyValue(ini_text::DefaultText(def), buffer, size);
    }
    return ini_text::CopyValue(value, buffer, size);
}

int ProfileIniDocument::GetInt(const char* section, const char* key, int def) const
{
    std::string value;
    if (!FindValue(section, key, value)) {
        return def;
    }
    return ini_text::ParseLeadingInt(value, def);
}

bool ProfileIniDocument::SetString(const char* section, const char* key, const char* value)
{
    if (section == nullptr || !ini_text::ValidSection(section) || (key != nullptr && !ini_text::ValidKey(key)) ||
        (key != nullptr && value != nullptr && !ini_text::ValidValue(value))) {
        return false;
    }
    if (!loaded_) {
        return false;
    }
    const std::string_view sec = TrimBlanks(section);
    if (key == nullptr) {
        if (doc_.DeleteSection(sec)) {
            MarkSection(sec);
        }
        return true;
    }
    const std::string_view k = TrimBlanks(key);
    const bool changed = value == nullptr ? doc_.DeleteKey(sec, k) : doc_.SetValue(sec, k, value);
    if (changed) {
        MarkKey(sec, k);
    }
    return true;
}

DWORD ProfileIniDocument::GetSectionNames(char* buffer, DWORD size) const
{
    return GetString(nullptr, nullptr, nullptr, buffer, size);
}

DWORD ProfileIniDocument::GetSection(const char* section, char* buffer, DWORD size) const
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    if (!loaded_ || section == nullptr) {
        return ini_text::CopyList({}, buffer, size);
    }
    return ini_text::CopyList(doc_.SectionLines(TrimBlanks(section)), buffer, size);
}

bool ProfileIniDocument::WriteSection(const char* section, const char* list)
{
    if (!loaded_ || section == nullptr || list == nullptr || !ini_text::ValidSection(section)) {
        return false;
    }
    std::vector<std::string> lines;
    for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) {
        if (!ini_text::ValidSectionLine(p)) {
            return false;
        }
        lines.emplace_back(p);
    }
    const std::string_view sec = TrimBlanks(section);
    doc_.ReplaceSection(sec, lines);
    MarkSection(sec);
    return true;
}

std::vector<std::pair<std::string, std::string>> ProfileIniDocument::GetSectionEntries(const char* section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (!loaded_ || section == nullptr) {
        return entries;
    }
    const std::string_view sec = TrimBlanks(section);
    for (const std::string& key : doc_.KeyNames(sec)) {
        const std::string* value = doc_.FindValue(sec, key);
        entries.emplace_back(key, value != nullptr ? std::string(ini_text::Unquote(*value)) : std::string());
    }
    return entries;
}

bool ProfileIniDocument::CopyKeyValueAt(size_t index, char* key, char* value, DWORD size) const
{
    if (index >= cursorKeys_.size() || key == nullptr || value == nullptr || size == 0) {
        return false;
    }
    const std::string& name = cursorKeys_[index];
    const std::string* v = doc_.FindValue(cursorSection_, name);
    const std::string_view text = v != nullptr ? ini_text::Unquote(*v) : std::string_view();
    if (name.size() >= size || text.size() >= size) {
        return false;  // a cut key or value would name something else
    }
    ini_text::CopyValue(name, key, size);
    ini_text::CopyValue(text, value, size);
    return true;
}

void ProfileIniDocument::ResetCursor()
{
    cursorSection_.clear();
    cursorKeys_.clear();
    cursorIndex_ = 0;
}

bool ProfileIniDocument::GetFirstKeyValue(const char* section, char* key, char* value, DWORD size)
{
    ResetCursor();
    if (!loaded_ || section == nullptr) {
        return false;
    }
    cursorSection_ = TrimBlanks(section);
    cursorKeys_ = doc_.KeyNames(cursorSection_);
    return CopyKeyValueAt(0, key, value, size);
}

bool ProfileIniDocument::GetNextKeyValue(const char* section, char* key, char* value, DWORD size)
{
    if (!loaded_ || section == nullptr ||
        !plat::config_text::EqualsNoCase(TrimBlanks(section), cursorSection_) ||
        cursorIndex_ >= cursorKeys_.size()) {
        return false;
    }
    ++cursorIndex_;
    return CopyKeyValueAt(cursorIndex_, key, value, size);
}

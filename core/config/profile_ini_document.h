#pragma once
// The document of a program settings file (CQZIniFile): an INI document held
// in memory, read once, looked up and changed in memory, written back as a whole. It follows the private-profile rules of
// platform/config (names without regard to ASCII case, first key wins, values
// trimmed, a value in matching quotes loses them when read), so that a value
// reads the same whether it comes from here or from the profile functions.
//
// Writing back merges: the file is read again under its writer lock and only
// the keys and sections changed through this document are put into it, so a
// change another process saved in the meantime to other keys is kept.
//
// Not locked: an owner that shares a document between threads locks around it.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/config/ini_document.h"

class ProfileIniDocument {
public:
    ProfileIniDocument() = default;
    ~ProfileIniDocument() = default;
    ProfileIniDocument(const ProfileIniDocument&) = delete;
    ProfileIniDocument& operator=(const ProfileIniDocument&) = delete;

    // Takes the text as the document (replacing any); the path stays as it was.
    bool LoadFromMemory(const char* text, size_t length);
    // Clears any document and reads the file; true when it was read.
    bool Load(const char* path);
    bool IsLoaded() const { return loaded_; }
    std::string GetPath() const { return path_; }
    // Copies every section and key of the other reader into this document.
    bool MergeFrom(const ProfileIniDocument& other);
    // Writes the changes back when the document is loaded and modified, and
    // clears the modified flag; false when there was nothing to write or the
    // write failed (the changes are then kept for the next try).
    bool Save();

    bool IsModified() const { return modified_; }

    // Private-profile semantics: a null section lists the section names, a
    // null key the key names of the section (double-zero terminated); a value
    // that does not fit is cut to size-1 characters. The default when the
    // document is not loaded or the key is missing.
    DWORD GetString(const char* section, const char* key, const char* def, char* buffer,
                    DWORD size) const;
    // Leading sign and digits of the value; the default when missing or empty.
    int GetInt(const char* section, const char* key, int def) const;
    // Creates section and key when missing. A null key deletes the section, a
    // null value the key. Refuses names and values that would break the
    // file's structure (line breaks, '=' in a key, brackets in a section name).
    bool SetString(const char* section, const char* key, const char* value);
    DWORD GetSectionNames(char* buffer, DWORD size) const;
    // The "key=value" lines of the section, double-zero terminated.
    DWORD GetSection(const char* section, char* buffer, DWORD size) const;
    // Replaces the entries of the section by a double-zero-terminated list.
    bool WriteSection(const char* section, const char* list);

    // Walk over the keys of one section: the first pair (and a fresh cursor),
    // then the next ones; false when there is none (or the value or key does
    // not fit the size).
    bool GetFirstKeyValue(const char* section, char* key, char* value, DWORD size);
    bool GetNextKeyValue(const char* section, char* key, char* value, DWORD size);

    // The whole value as read (quotes removed); false when absent.
    bool FindValue(const char* section, const char* key, std::string& value) const;
    // The section names, in file order.
    std::vector<std::string> SectionNames() const { return doc_.SectionNames(); }
    // Every key and value of the section, in file order.
    std::vector<std::pair<std::string, std::string>> GetSectionEntries(const char* section) const;

    void SetPathOnly(std::string path) { path_ = std::move(path); }

private:
    bool CopyKeyValueAt(size_t index, char* key, char* value, DWORD size) const;
    void MarkKey(std::string_view section, std::string_view key);
    void MarkSection(std::string_view section);
    void ClearChanges();
    void ResetCursor();
    // The file's current document with this document's changes put into it.
    plat::IniDocument MergedInto(const std::string* current) const;

    plat::IniDocument doc_;
    bool loaded_ = false;
    std::string path_;
    bool modified_ = false;
    // What was changed since the last load or save, by lower-cased name: keys
    // (with their spelling) and whole sections (deleted or rewritten).
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> changedKeys_;
    std::map<std::string, std::string> changedSections_;
    // Key cursor of GetFirstKeyValue/GetNextKeyValue.
    std::string cursorSection_;
    std::vector<std::string> cursorKeys_;
    size_t cursorIndex_ = 0;
};

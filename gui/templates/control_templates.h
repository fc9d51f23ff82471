#pragma once
// Control template files: INI files whose sections describe how kinds of
// skinned controls look. A section with "controlClass" is a template, read
// by its class's reader into a design record; "baseTemplate" inherits the
// record of another template of the same file (bases listed later are
// resolved by further passes). The "general" section names the file's
// bitmaps, loaded lazily through the shared bitmap list.
//
// Loaded files are kept in one cache, keyed by the canonical path of the
// file opened. Every request counts a user and every release drops one, so
// an entry (its records and bitmaps) lives while anybody uses it. Each
// entry keeps its reader pinned in the INI reader cache. User-interface
// thread only (checked in debug builds).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQZIniFileReader;
class CQZ_DIB;
class CQZControlTemplateCacheEntry;

// The state bitmaps of "general".
inline constexpr int kTemplateDibStandard = 1;
inline constexpr int kTemplateDibPressed = 2;
inline constexpr int kTemplateDibHilite = 4;
inline constexpr int kTemplateDibDisabled = 8;
// Template names are at most this long.
inline constexpr size_t kTemplateNameMax = 511;

// One class of templates: how its design record is made, read, copied and freed.
struct QZTemplateClass {
    const char* name;
    void* (*create)();
    // Reads the section into the record; answers whether every template it
    // refers to was found.
    bool (*read)(CQZIniFileReader* reader, const char* section, void* record, CQZControlTemplateCacheEntry* entry);
    void (*copy)(void* target, const void* source);
    void (*destroy)(void* record);
};

struct QZControlTemplate {
    void* design = nullptr;  // owned by the entry; null for classes without a reader
    std::string name;
    std::string className;
    uint8_t resolved = 1;
};

class CQZControlTemplateCacheEntry {
public:
    CQZControlTemplateCacheEntry();
    virtual ~CQZControlTemplateCacheEntry();
    CQZControlTemplateCacheEntry(const CQZControlTemplateCacheEntry&) = delete;
    CQZControlTemplateCacheEntry& operator=(const CQZControlTemplateCacheEntry&) = delete;

    // Folder (ending with "/") and file name; false without a reader or when
    // a state bitmap of "general" cannot be read.
    bool Load(const std::string& folder, const std::string& fileName);

    int FindTemplateIndex(const char* name) const;
    // {null, "", "", 1} for a bad index.
    QZControlTemplate GetTemplate(int index) const;
    int GetTemplateCount() const { return static_cast<int>(templates_.size()); }
    CQZ_DIB* GetGeneralDIB(int state);
    CQZ_DIB* GetNamedDIB(const std::string& name);
    // The bitmap the section's key names, else the fallback name's.
    CQZ_DIB* GetDIB(const char* section, const char* key, const char* fallbackName);
    const std::string& GetStatePath(int state) const;

    // The base copy of every class reader: when "baseTemplate" is present the
    // record becomes a copy of that template's (same class only); false when
    // it is missing or of another class.
    bool CopyBaseTemplate(const char* section, const char* className, void* record);
    // The record of the template the key names when it is of the class
    // expected (a reference to another class counts as not found); null
    // with *present telling whether the key was there at all.
    void* FindReference(const char* section, const char* key, const char* className, bool* present);
    // Passes the register pass and the resolution passes took (for measuring).
    int Passes() const { return passes_; }
    CQZIniFileReader* Reader() const { return reader_.get(); }
    const std::string& Folder() const { return folder_; }
    // Bitmaps this entry loaded.
    size_t LoadedBitmaps() const;

    int users = 0;

private:
    void AddTemplate(const char* section, const std::string& className);
    std::string JoinPath(const std::string& value) const;

    std::shared_ptr<CQZIniFileReader> reader_;
    std::vector<QZControlTemplate> templates_;
    std::string statePaths_[4];
    std::string folder_;
    std::string fileName_;
    struct Bitmap {
        std::string path;
        CQZ_DIB* dib = nullptr;
        bool asked = false;
    };
    std::map<std::string, Bitmap> bitmaps_;
    int passes_ = 0;
};

// The readers of the classes known so far, by name.
const QZTemplateClass* FindTemplateClass(const std::string& name);
// Frees a record by its class: true for the classes with records and for
// "unknown" (nothing to free), false for any other class.
bool DeleteTemplateRecord(const std::string& className, void* record);

// The entry of the file, loaded on first request; one more user either way.
// Null when it cannot be loaded (nothing cached).
CQZControlTemplateCacheEntry* GetControlTemplateFile(const std::string& folder, const std::string& fileName);
// One user fewer; the entry goes with its last user. False for an entry not cached.
bool ReleaseControlTemplateFile(CQZControlTemplateCacheEntry* entry);
// Every entry, whatever its users (the library's shut-down).
void ReleaseAllControlTemplateFiles();
size_t GetControlTemplateFileCount();

#pragma once
// The reader of skin, control-template and dialog-layout INI files: the whole
// file is read into memory (with the files its "$include<name>" lines pull in),
// looked up without regard to ASCII case, changed in memory and written back
// with every section header and key on the line where it stood.
//
// Sections and keys are kept sorted by name without regard to case and found
// by binary search; the last section found is remembered by its exact name, so
// a run of lookups in one section searches the sections once. Two headers that
// differ in case are two sections; a header written twice continues its
// section. Files are UTF-8; a file that is not valid UTF-8 is read as CP1252.
//
// Save writes a temporary file beside the original and renames it over it, so
// a failed write leaves the old file as it was.
//
// Not locked: a reader is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

class CQZIniFileReader {
public:
    // Lines are read in pieces of at most this many characters, line end included.
    static constexpr size_t kMaxLine = 10239;
    // The deepest include level that is read (the top file is level 0).
    static constexpr int kMaxIncludeLevel = 5;
    // The most files one load reads, the top file and every include counted
    // (a file may include itself or another more than once, so the reads
    // could otherwise grow by a power of the include level); their bytes
    // together are held to the limit of one file.
    static constexpr int kMaxFilesPerLoad = 256;

    CQZIniFileReader();
    virtual ~CQZIniFileReader();
    CQZIniFileReader(const CQZIniFileReader&) = delete;
    CQZIniFileReader& operator=(const CQZIniFileReader&) = delete;

    // Parses the text (up to length or its first zero) as the document; no
    // include lines, no path. False for null text.
    virtual bool LoadFromMemory(const char* text, size_t length);
    // Reads the file with its includes; false (path emptied, not loaded) when
    // it cannot be opened. An empty file loads as a document without sections.
    virtual bool Load(const char* path);
    virtual bool IsLoaded() const;
    // The path of the last Load; empty when not loaded or read from memory.
    virtual std::string GetPath() const;
    // Sets every key of the other reader here, section by section in stored order.
    virtual bool MergeFrom(const CQZIniFileReader& other);
    // Writes the document back to its path when loaded and modified.
    virtual bool Save();

    // The value (quotes around it removed) cut to the buffer at a UTF-8
    // boundary; the stored length, one less for a quoted value; the default
    // (null: empty) when the reader is not loaded or the key is missing.
    virtual DWORD GetString(const char* section, const char* key, const char* def, char* buffer, DWORD size,
                            const char* file = nullptr);
    // The leading signed decimal number of the value (0 without digits,
    // clamped to 32 bits); the default when missing or empty.
    virtual int GetInt(const char* section, const char* key, int def, const char* file = nullptr);
    // 1 when something changed. A null key removes the section, a null value
    // the key. Refuses (0) a key with "=" or a line break or one that would
    // read back as a section header, and a value with a line break.
    virtual BOOL SetString(const char* section, const char* key, const char* value, const char* file = nullptr);
    // The section names in file order, each zero-terminated; size - 2 when
    // they do not fit.
    virtual DWORD GetSectionNames(char* buffer, DWORD size, const char* file = nullptr);
    // "key=value" entries of the section, each zero-terminated, then a zero;
    // 0 when the section is missing, size - 2 when it does not fit (buffer
    // untouched in both cases).
    virtual DWORD GetSection(const char* section, char* buffer, DWORD size, const char* file = nullptr);
    // Sets each "key=value" entry of a zero-terminated list ended by an empty
    // entry; stops at the first entry refused (no "=", or SetString refuses).
    virtual bool WriteSection(const char* section, const char* list, const char* file = nullptr);

    bool HasSection(const char* name) const;
    // Walk over the keys of a section (exact name) in stored order, values as
    // stored (quotes kept), each cut to size.
    bool GetFirstKeyValue(const char* section, char* key, char* value, DWORD size);
    bool GetNextKeyValue(const char* section, char* key, char* value, DWORD size);

    bool IsModified() const { return modified_; }
    // Every key with its stored value, section by section in stored order.
    virtual void VisitKeys(const std::function<void(const std::string& section, const std::string& key,
                                            const std::string& value)>& visit) const;
    // How many section searches lookups have made (for measuring).
    uint64_t SectionSearches() const { return sectionSearches_; }

private:
    struct Key {
        std::string name;
        std::string value;
        int32_t line = 0;
    };
    struct Section {
        std::vector<Key> keys;
        std::string name;
        int32_t line = 0;
    };

    void Reset();
    void ResetCurrentSection();
    // The lines of a load, pointing into the texts of its files.
    struct LineSource {
        std::deque<std::string> texts;
        std::vector<std::string_view> lines;
        int files = 0;     // read so far
        size_t bytes = 0;  // their bytes
    };
    void ReadFileLines(const std::string& path, int level, LineSource& source) const;
    void AddFileLines(const std::string& bytes, int level, LineSource& source) const;
    void ParseLines(const std::vector<std::string_view>& lines);
    int FindSection(std::string_view name) const;
    int FindSectionExact(std::string_view headerName) const;
    Section* LookUpSection(const char* name);
    static int FindKey(const Section& section, std::string_view name);
    void SortSections();
    static void SortKeys(Section& section);
    void ShiftLines(int32_t from, int32_t by, bool sectionsAtFrom);
    BOOL SetStringHere(const char* section, const char* key, const char* value);
    bool WriteDocument(std::string& text) const;

    bool modified_ = false;
    bool loaded_ = false;
    int32_t currentSection_ = 0;
    bool haveCurrentSection_ = false;
    uint32_t keyCursor_ = 0;
    std::vector<Section> sections_;
    std::string lastSectionName_;
    std::string path_;
    uint64_t sectionSearches_ = 0;
};

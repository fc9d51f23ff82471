#pragma once
// The program's access objects for its configuration INI files.
//
// Each INI file has at most one in-memory copy per process (a "shared copy"),
// found by the file's canonical path (so two spellings of one file share it;
// names are compared exactly, as the file system does). Every other object on
// that file is a handle that forwards to the copy. Reads and writes of keys
// work on the copy without touching the disk; the copy is written back by
// Save, when its last reference goes, when the copies are cleared and at
// shut-down. Writing back re-reads the file and puts only this process's
// changes into it (see CQZIniFileReader), so programs that change different
// keys of one file keep each other's changes.
//
// Locks, in the order they nest: the list lock (the list of copies and the
// last-reference step), the cross-process INI mutex (loading and writing
// back), the file lock (reference counts and every access to a copy's
// document).
//
// Lifetime: a shared copy lives while it is referenced. GetSharedIniFile
// hands out a counted reference, which the caller releases (CQZIniFilePtr
// does it). Handles (objects made by the caller and Open-ed) release their
// copy when destroyed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "core/config/profile_ini_document.h"
#include "core/config/security_attributes.h"
#include "platform/base/function_ref.h"
#include "platform/base/wintypes.h"

class CQZIniFile : public CQZIniFileReader {
public:
    CQZIniFile();
    ~CQZIniFile() override;

    bool IsLoaded() const override;
    std::string GetPath() const override;
    bool MergeFrom(const CQZIniFileReader& other) override;
    // True without writing when the object never writes back.
    bool Save() override;

    // Access, routed: a file argument naming another file goes to that file's
    // copy (or the profile functions when there is none); a shared copy with
    // a document works on it under the file lock; a handle forwards to its
    // copy; anything else uses the private-profile functions on the file.
    DWORD GetString(const char* section, const char* key, const char* def, char* buffer, DWORD size,
                    const char* file = nullptr) override;
    int GetInt(const char* section, const char* key, int def, const char* file = nullptr) override;
    BOOL SetString(const char* section, const char* key, const char* value, const char* file = nullptr) override;
    DWORD GetSectionNames(char* buffer, DWORD size, const char* file = nullptr) override;
    // Clears the buffer first.
    DWORD GetSection(const char* section, char* buffer, DWORD size, const char* file = nullptr) override;
    bool WriteSection(const char* section, const char* list, const char* file = nullptr) override;
    void VisitKeys(const std::function<void(const std::string& section, const std::string& key,
                                            const std::string& value)>& visit) const override;

    // Makes this object a handle on the other's copy.
    void AttachShared(CQZIniFile& other);
    LONG AddRef();
    // The new count; a shared copy whose count reaches 0 is written back and deleted.
    LONG Release();
    // Makes this object a handle for the file (created empty, with the
    // attributes' mode, when missing). When no copy can be had, a substitute
    // that reads and writes the file through the profile functions (and never
    // writes back) takes its place. False only when not even that is possible.
    bool Open(const char* path, const CSecurityAttributes* attributes = nullptr);

    int GetIntValue(const char* section, const char* key, int def, const char* file = nullptr);
    // Whole 64-bit range, parsed exactly; the default for a value that does not parse.
    int64_t GetInt64(const char* section, const char* key, int64_t def, const char* file = nullptr);
    double GetDouble(const char* section, const char* key, double def, const char* file = nullptr);
    // At most 1023 characters.
    std::string GetStringText(const char* section, const char* key, const char* def, const char* file = nullptr);
    // A byte block kept as lower-case hexadecimal text: one key for up to 500
    // bytes, else numbered keys "<key>_0", "<key>_1", ... of up to 1000 digits.
    // With a null buffer *size receives the value's length; with a buffer,
    // bytes beyond *size are ignored. An absent value copies the default (true)
    // or gives false; a malformed one gives false.
    bool GetBlob(const char* section, const char* key, void* buffer, DWORD* size, const void* defData,
                 DWORD defSize, const char* file = nullptr);
    bool WriteUInt(const char* section, const char* key, UINT value, const char* file = nullptr);
    bool WriteInt64(const char* section, const char* key, int64_t value, const char* file = nullptr);
    bool WriteInt(const char* section, const char* key, int value, const char* file = nullptr);
    bool WriteDouble(const char* section, const char* key, double value, const char* file = nullptr);
    // Replaces the whole value: a shorter or longer block leaves nothing of
    // the old one behind (no stale plain key, no stale trailing pieces).
    bool WriteBlob(const char* section, const char* key, const void* data, DWORD length,
                   const char* file = nullptr);

    // A snapshot of the section's keys and values (empty when none).
    std::vector<std::pair<std::string, std::string>> GetSectionEntries(const char* section,
                                                                       const char* file = nullptr);
    // The whole value, however long; false when absent.
    bool FindValue(const char* section, const char* key, std::string& value, const char* file = nullptr);
    // The key walk of the copy's document (one cursor per copy).
    bool GetFirstKeyValue(const char* section, char* key, char* value, DWORD size);
    bool GetNextKeyValue(const char* section, char* key, char* value, DWORD size);
    // Whether the copy holds changes not yet written back.
    bool IsModified();
    // True when this object holds a copy itself (not a handle).
    bool IsSharedCopy() const { return owned_; }
    bool IsNoWriteBack() const { return noWriteBack_; }
    // The copy this handle forwards to (this object for a copy).
    const CQZIniFile* SharedObject() const { return owned_ ? this : shared_; }

private:
    friend class SharedIniList;
    // Runs docOp on the document the access goes to (under the file lock), or
    // sysOp with the path for the profile functions; gives their result. The
    // operations are called, not copied: every read routes its lambdas here.
    bool Route(const char* file, plat::FunctionRef<bool(ProfileIniDocument& doc)> docOp,
               plat::FunctionRef<bool(const std::string& path)> sysOp);
    // Creates a missing file and loads the document; for copies.
    bool LoadFile(const std::string& path, bool owned, const CSecurityAttributes* attributes);
    void DropShared();
    bool NamesOtherFile(const char* file) const;
    bool SaveCopy();

    bool owned_ = false;
    CQZIniFile* shared_ = nullptr;  // counted reference, for a handle
    std::string filePath_;          // as given (profile rules: no folder = settings folder)
    std::string canonical_;         // identity of the file
    std::atomic<int32_t> refs_{1};
    bool noWriteBack_ = false;
    // The document of a copy; the reader's own document stays empty.
    ProfileIniDocument profile_;
};

// Counted reference to a CQZIniFile copy; releases it when it goes.
class CQZIniFilePtr {
public:
    CQZIniFilePtr() = default;
    // Adopts a reference the caller already holds.
    explicit CQZIniFilePtr(CQZIniFile* adopted) : p_(adopted) {}
    CQZIniFilePtr(const CQZIniFilePtr& other);
    CQZIniFilePtr(CQZIniFilePtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    CQZIniFilePtr& operator=(CQZIniFilePtr other) noexcept;
    ~CQZIniFilePtr();

    CQZIniFile* get() const { return p_; }
    CQZIniFile* operator->() const { return p_; }
    CQZIniFile& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset();

private:
    CQZIniFile* p_ = nullptr;
};

// Creates the locks and the list (also made on first use); false when the
// cross-process lock folder cannot be used.
bool InitSharedIniFiles();
// Writes back every copy and empties the list; copies still referenced stay
// alive (and found) until their holders release them.
void ShutdownSharedIniFiles();
// Writes back every changed copy and forgets copies nobody holds.
void ClearSharedIniFiles();
// The copy of the file, loaded (and the file created empty) on first request,
// as a counted reference; empty when the file cannot be created or read.
CQZIniFilePtr GetSharedIniFile(const char* path, const CSecurityAttributes* attributes = nullptr);
// The copy of the file when one is alive in this process (nothing is loaded).
CQZIniFilePtr FindSharedIniFile(const char* path);
// Makes sure a copy of the file is in the list; with create it is loaded when
// missing. True when a copy is there afterwards.
bool RegisterSharedIniFile(const char* path, bool create, const CSecurityAttributes* attributes = nullptr);
// Lower-cased path hashed (h = h * 33 + byte from 5381), top bit cleared.
int32_t HashIniPath(const char* path);
// How many copies are alive (for tests).
int CountSharedIniCopies();

// Absent-key marker passed as a read's default.
inline constexpr const char* kIniNoEntry = "{16E00D9A-89AF-4a95-BD86-1DFB9D9FCA7D}_noEntry";

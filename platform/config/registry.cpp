/*
 * Keeps registry-like keys and typed values in one file per hive and lets callers reach only keys
 * at or below the program's own root. Reads find their key by hive and path in a fresh snapshot on
 * each call instead of using data kept since Open. Edits go through Change, which always works on
 * the current-user file; the machine hive can only be read here. The cache and the optional test
 * folder are shared by all keys through State().
 */
#include "platform/config/registry.h"

#include <cerrno>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/config/ascii_text.h"
#include "platform/config/document_cache.h"
#include "platform/config/registry_document.h"
#include "platform/fs/special_folders.h"

namespace plat {
namespace {

namespace sf = stored_file;

// Made on first use and never destroyed: static objects of other files (the
// log categories) read their settings while the program starts and ends.
struct RegistryState {
    std::mutex rootLock;  // guards testRoot
    std::string testRoot;
    sf::DocumentCache<RegistryDocument> cache{4};
};

RegistryState& State() {
    static auto* state = new RegistryState;
    return *state;
}

std::string HiveFile(Hive hive) {
    const char* name = hive == Hive::CurrentUser ? "registry-user.ini" : "registry-machine.ini";
    {
        // The test folder, while set, stands in for the folders of both hives, and the two file
        // names keep them apart. The path is built under the lock, which is released before the
        // real folders are asked for.
        std::lock_guard<std::mutex> lock(State().rootLock);
        if (!State().testRoot.empty()) return State().testRoot + "/" + name;
    }
    return (hive == Hive::CurrentUser ? ProgramConfigFolder() : ProgramDataFolder()) + "/" + name;
}

// The normalised path when it names one of the program's own keys.
bool OwnKeyPath(std::string_view path, std::string& out) {
    if (!RegistryDocument::NormalisePath(path, out)) return false;
    constexpr std::string_view kRoot = "software\\tovek";
    // The character after the root must be a separator or the end, so a sibling key whose name
    // merely begins like the root is refused. That character is looked at only once the root
    // itself has matched.
    return config_text::EqualsNoCase(std::string_view(out).substr(0, kRoot.size()), kRoot) &&
           (out.size() == kRoot.size() || out[kRoot.size()] == '\\');
}

// The hive as it is now; a missing or unreadable file is an empty hive.
std::shared_ptr<const RegistryDocument> Snapshot(Hive hive) {
    static const auto empty = std::make_shared<const RegistryDocument>();
    int err = 0;
    auto doc = State().cache.Get(HiveFile(hive), err);
    // The result is never null, so the getters use it without a check.
    return doc ? doc : empty;
}

// Runs one edit on the current-user hive file. edit returns whether it
// changed the document and sets accepted to false to refuse the call.
bool Change(const std::function<bool(RegistryDocument&, bool& accepted)>& edit) {
    const std::string file = HiveFile(Hive::CurrentUser);
    // HiveFile always joins folder and name with '/', so rfind finds one. The folder has to exist
    // before the file can be created in it.
    sf::MakePrivateFolders(file.substr(0, file.rfind('/')));
    bool accepted = true;
    sf::RewriteOptions options;
    options.mutexPrefix = "registry";
    options.forcedMode = 0600;  // settings may be private: never readable by others
    int err = 0;
    const bool ok = State().cache.Change(
        file, options,
        [&](RegistryDocument& doc, bool exists) {
            // Only a new file gets the heading, before the edit runs; an existing file keeps its
            // own.
            if (!exists) doc.SetPreamble({"; vidcraft settings of the current user"});
            const bool changed = edit(doc, accepted);
            // Refusal is tested before the edit's result, so it wins even if the edit reports a
            // change.
            if (!accepted) return sf::Edit::Refused;
            return changed ? sf::Edit::Changed : sf::Edit::Unchanged;
        },
        err);
    if (!ok) {
        // After a refusal the last error is left to the caller that refused, which knows the
        // reason; err is translated only for a real failure.
        if (accepted) SetLastError(Win32ErrorFromErrno(err));
        return false;
    }
    return true;
}

}  // namespace

std::optional<RegistryKey> RegistryKey::Open(Hive hive, std::string path, bool create) {
    std::string normal;
    if (!OwnKeyPath(path, normal)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    // An existing key is returned without any write, even when create is set, so this works for
    // both hives.
    if (Snapshot(hive)->KeyExists(normal)) return RegistryKey(hive, normal);
    if (!create || hive != Hive::CurrentUser) {
        SetLastError(create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    // Another process may have added the key since the snapshot was taken, so EnsureKey decides on
    // the document being edited.
    if (!Change([&](RegistryDocument& doc, bool&) { return doc.EnsureKey(normal); }))
        return std::nullopt;
    return RegistryKey(hive, normal);
}

bool RegistryKey::DeleteKey(Hive hive, const std::string& path) {
    std::string normal;
    if (hive != Hive::CurrentUser || !OwnKeyPath(path, normal)) {
        SetLastError(hive != Hive::CurrentUser ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return false;
    }
    bool existed = false;
    const bool ok = Change([&](RegistryDocument& doc, bool&) {
        existed = doc.DeleteKey(normal);
        return existed;
    });
    // ok tells whether the edit went through, existed whether there was anything to delete. The
    // error is set only when ok is true, so that a file error reported by Change is not
    // overwritten.
    if (ok && !existed) SetLastError(ERROR_FILE_NOT_FOUND);
    return ok && existed;
}

std::optional<std::string> RegistryKey::GetString(const std::string& name) const {
    const auto doc = Snapshot(hive_);
    const RegValue* v = doc->FindValue(path_, name);
    // A value of another type reads as missing and is not converted: one stored by SetDword gives
    // nothing here. v points into doc, which is held until the text is copied.
    if (!v || v->type != RegType::String) return std::nullopt;
    return v->text;
}

std::optional<DWORD> RegistryKey::GetDword(const std::string& name) const {
    const auto doc = Snapshot(hive_);
    const RegValue* v = doc->FindValue(path_, name);
    if (!v || v->type != RegType::Dword) return std::nullopt;
    return v->dword;
}

std::optional<std::vector<uint8_t>> RegistryKey::GetBinary(const std::string& name) const {
    const auto doc = Snapshot(hive_);
    const RegValue* v = doc->FindValue(path_, name);
    if (!v || v->type != RegType::Binary) return std::nullopt;
    return v->bytes;
}

namespace {

bool SetValue(Hive hive, const std::string& path, const RegValue& value) {
    if (hive != Hive::CurrentUser) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    bool deleted = false;
    const bool ok = Change([&](RegistryDocument& doc, bool& accepted) {
        // A key deleted since it was opened stays deleted.
        accepted = !(deleted = !doc.KeyExists(path));
        // A refused edit stops at the first operand, so SetValue is not run on a missing key and
        // cannot bring it back.
        return accepted && doc.SetValue(path, value);
    });
    // This must follow Change, since deleted is set inside the edit.
    if (deleted) SetLastError(ERROR_FILE_NOT_FOUND);
    return ok;
}

}  // namespace

// The type says which of text, dword and bytes counts; the other fields keep their defaults.
bool RegistryKey::SetString(const std::string& name, const std::string& value) {
    RegValue v;
    v.name = name;
    v.type = RegType::String;
    v.text = value;
    return SetValue(hive_, path_, v);
}

bool RegistryKey::SetDword(const std::string& name, DWORD value) {
    RegValue v;
    v.name = name;
    v.type = RegType::Dword;
    v.dword = value;
    return SetValue(hive_, path_, v);
}

bool RegistryKey::SetBinary(const std::string& name, const std::vector<uint8_t>& value) {
    RegValue v;
    v.name = name;
    v.type = RegType::Binary;
    v.bytes = value;
    return SetValue(hive_, path_, v);
}

bool RegistryKey::DeleteValue(const std::string& name) {
    if (hive_ != Hive::CurrentUser) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    bool existed = false;
    const bool ok = Change([&](RegistryDocument& doc, bool&) {
        existed = doc.DeleteValue(path_, name);
        return existed;
    });
    if (ok && !existed) SetLastError(ERROR_FILE_NOT_FOUND);
    return ok && existed;
}

// The temporary snapshot lives to the end of the statement, long enough for the list to be built.
std::vector<std::string> RegistryKey::SubKeys() const { return Snapshot(hive_)->SubKeys(path_); }

std::vector<std::string> RegistryKey::ValueNames() const {
    return Snapshot(hive_)->ValueNames(path_);
}

void SetRegistryRootForTests(std::string folder) {
    std::lock_guard<std::mutex> lock(State().rootLock);
    // HiveFile asks for the folder on each call, so keys already open also move to the new one. An
    // empty folder brings back the real ones.
    State().testRoot = std::move(folder);
}

}  // namespace plat

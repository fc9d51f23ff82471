#pragma once
// The program's registry: keys with string, 32-bit and binary values, kept
// in one text file per hive.
//
// - CurrentUser: ProgramConfigFolder() + "/registry-user.ini" (file mode
//   0600, folders made with 0700). Readable and writable.
// - LocalMachine: ProgramDataFolder() + "/registry-machine.ini", written by
//   the installation; read-only here (every change is refused).
//
// Only the program's own keys exist: a path that is not "Software\Tovek" or
// below it reads as absent and cannot be created, so callers asking for other
// programs' settings take their defaults.
//
// Key paths use '\' between names ('/' is accepted too); key and value names
// match without regard to ASCII case and keep the spelling they were created
// with. The value name "" is the key's default (unnamed) value.
//
// File format (the same for both hives; UTF-8, LF or CRLF, readable and
// editable by hand):
//
//   ; comment lines start with ';'
//   [Software\Tovek\vidcraft\Logging]
//   @=dword:00000005                      default value, 32-bit, 8 hex digits
//   "Trace logging"=dword:00000001        named 32-bit value
//   "LastFile"="C:\\clips\\a \"b\".avi"   string value
//   "Blob"=hex:00,ff,10                   binary value (may be hex: when empty)
//
// A key exists when its [header] is present or a key below it exists.
// Inside quotes '\\', '\"', '\n', '\r', '\t' and '\xHH' (any other byte
// below 0x20 and 0x7F) are escapes; names use the same quoting. Lines that
// cannot be parsed are kept as they are when the file is rewritten.
//
// Changes are written at once: the file is replaced atomically (temporary
// file + rename) under a named mutex made from its path, so that processes
// changing different values all keep their changes. Reads use an in-memory
// copy that is checked against the file's identity (one stat()) per call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat {

enum class Hive { CurrentUser, LocalMachine };

class RegistryKey {
public:
    // Opens the key; with create, makes it and its missing parents (not in
    // LocalMachine, which only opens existing keys). nullopt when the key is
    // absent, outside the program's keys, or cannot be made.
    static std::optional<RegistryKey> Open(Hive hive, std::string path, bool create);
    // Deletes the key with every key below it; false when it did not exist,
    // is outside the program's keys, is in LocalMachine or the file could not
    // be written.
    static bool DeleteKey(Hive hive, const std::string& path);

    // nullopt when the value is missing or of another type.
    std::optional<std::string> GetString(const std::string& name) const;
    std::optional<DWORD> GetDword(const std::string& name) const;
    std::optional<std::vector<uint8_t>> GetBinary(const std::string& name) const;

    // false for LocalMachine, for a key deleted since it was opened, and when
    // the file cannot be written.
    bool SetString(const std::string& name, const std::string& value);
    bool SetDword(const std::string& name, DWORD value);
    bool SetBinary(const std::string& name, const std::vector<uint8_t>& value);
    // true when the value existed and is gone.
    bool DeleteValue(const std::string& name);

    // Names of the direct subkeys (sorted without regard to case) and of the
    // values (in file order; the default value is listed as "").
    std::vector<std::string> SubKeys() const;
    std::vector<std::string> ValueNames() const;

    Hive GetHive() const { return hive_; }
    const std::string& Path() const { return path_; }

private:
    RegistryKey(Hive hive, std::string path) : hive_(hive), path_(std::move(path)) {}
    Hive hive_;
    std::string path_;  // normalised: names joined by '\', as first spelled by the caller
};

// Puts both hive files into the given folder ("registry-user.ini",
// "registry-machine.ini"); an empty folder returns to the normal places.
void SetRegistryRootForTests(std::string folder);

}  // namespace plat

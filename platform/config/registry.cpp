#include "platform/config/registry.h"

namespace plat {
std::optional<RegistryKey> RegistryKey::Open(Hive, std::string, bool) { return std::nullopt; }
bool RegistryKey::DeleteKey(Hive, const std::string&) { return false; }
std::optional<std::string> RegistryKey::GetString(const std::string&) const { return std::nullopt; }
std::optional<DWORD> RegistryKey::GetDword(const std::string&) const { return std::nullopt; }
std::optional<std::vector<uint8_t>> RegistryKey::GetBinary(const std::string&) const { return std::nullopt; }
bool RegistryKey::SetString(const std::string&, const std::string&) { return false; }
bool RegistryKey::SetDword(const std::string&, DWORD) { return false; }
bool RegistryKey::SetBinary(const std::string&, const std::vector<uint8_t>&) { return false; }
bool RegistryKey::DeleteValue(const std::string&) { return false; }
std::vector<std::string> RegistryKey::SubKeys() const { return {}; }
std::vector<std::string> RegistryKey::ValueNames() const { return {}; }
void SetRegistryRootForTests(std::string) {}
}  // namespace plat

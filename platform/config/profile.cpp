#include "platform/config/profile.h"

#include <cstring>

DWORD GetPrivateProfileStringA(const char*, const char*, const char* def, char* out, DWORD size,
                               const char*) {
  if (out == nullptr || size == 0) return 0;
  std::string d = def ? def : "";
  if (d.size() > size - 1) d.resize(size - 1);
  std::memcpy(out, d.c_str(), d.size() + 1);
  return static_cast<DWORD>(d.size());
}
UINT GetPrivateProfileIntA(const char*, const char*, INT def, const char*) { return static_cast<UINT>(def); }
BOOL WritePrivateProfileStringA(const char*, const char*, const char*, const char*) { return FALSE; }
DWORD GetPrivateProfileSectionA(const char*, char* out, DWORD size, const char*) {
  if (out && size) out[0] = 0;
  return 0;
}
DWORD GetPrivateProfileSectionNamesA(char* out, DWORD size, const char*) {
  if (out && size) out[0] = 0;
  return 0;
}
BOOL WritePrivateProfileSectionA(const char*, const char*, const char*) { return FALSE; }

namespace plat {
std::string ProfileGetString(const std::string&, const std::string&, const std::string&,
                             const std::string& def) {
  return def;
}
int ProfileGetInt(const std::string&, const std::string&, const std::string&, int def) { return def; }
bool ProfileWriteString(const std::string&, const std::string&, const std::string&,
                        const std::string&) {
  return false;
}
std::string ProfilePath(const std::string& file) { return file; }
uint64_t ProfileDiskReads() { return 0; }
}  // namespace plat

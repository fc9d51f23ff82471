#pragma once
// Shared helpers of the settings-store tests: a fresh temporary folder per
// test, whole-file text access and writers in child processes.

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/tests/test_folder.h"

namespace config_test {

// A fresh temporary folder, removed afterwards, with names of files in it.
class TempFolder : public TestFolder {
 public:
  using TestFolder::TestFolder;
  std::string File(const std::string& name) const { return Path() + "/" + name; }
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// "p3_17" style names of the keys that concurrent writers make.
inline std::string KeyName(const char* prefix, int writer, int index) {
  std::string name = prefix;
  name += std::to_string(writer);
  name += '_';
  name += std::to_string(index);
  return name;
}

// Runs body(i) in `count` child processes at once; true when every child
// exited with status 0 (body returns true).
inline bool RunInChildren(int count, const std::function<bool(int)>& body) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body(i) ? 0 : 1);
    if (pid < 0) return false;
    children.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : children) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok;
}

}  // namespace config_test

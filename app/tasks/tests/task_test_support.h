#pragma once
// Temporary trees, files, zip archives and a recording host for the task
// script tests.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tasks/task_script.h"
#include "platform/config/registry.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace task_test {

class TempTree {
public:
    TempTree() {
        std::string pattern = plat::TempFolder() + "/vidcraft-tasks-XXXXXX";
        // mkdtemp replaces the X's in the buffer itself, so the pattern holds the real name
        // afterwards. On failure the path stays empty, and the destructor then deletes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempTree() {
        if (!path_.empty()) plat::DeleteFolderTree(path_);
    }
    // A copy would delete the same tree a second time, while the other object still uses it.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& text) {
    plat::CreateFolders(path.substr(0, path.find_last_of('/')));
    // The temporary stream closes at the end of this statement, so the text can be read back as
    // soon as the function returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ZipItem {
    std::string name;
    std::string data;
    bool executable = false;
};

inline void WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // A failed assertion leaves only this helper; the calling test runs on with the failure
    // recorded.
    ASSERT_NE(zf, nullptr);
    for (const ZipItem& item : items) {
        zip_fileinfo zi{};
        // The Unix mode sits in the upper 16 bits: an executable item has 0100755, which is
        // 0x81ED, giving 0x81ED0000.
        zi.external_fa = static_cast<uLong>(S_IFREG | (item.executable ? 0755 : 0644)) << 16;
        // The 3 in the high byte of the version argument marks the entry as made on Unix, which
        // tells readers to take the upper attribute bits as a file mode. Negative window bits
        // select raw deflate, as zip entries need.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zf, item.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, 3 << 8 | 20, 0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zf, item.data.data(), static_cast<unsigned>(item.data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Records what the tasks ask; starts nothing.
class RecordingHost : public ITaskHost {
public:
    bool StartProgram(const std::vector<std::string>& argv, int show, bool wait, bool) override {
        started.push_back(argv);
        lastShow = show;
        lastWait = wait;
        return true;
    }
    bool Ask(const std::string& question, const std::string&, const std::string&, bool twoButtons) override {
        questions.push_back(question);
        // A message with one button returns false whatever answerOk says.
        return twoButtons && answerOk;
    }
    bool SendCommand(unsigned id) override {
        commands.push_back(id);
        return true;
    }
    bool ImportFile(const std::string& path) override {
        imported.push_back(path);
        return true;
    }
    bool OpenProject(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    // An unknown name returns false and leaves value as the caller had it.
    bool GetSetting(const std::string& name, std::string& value) override {
        for (const auto& [n, v] : settings)
            if (n == name) {
                value = v;
                return true;
            }
        return false;
    }
    bool SetSetting(const std::string& name, const std::string& value) override {
        for (auto& [n, v] : settings)
            if (n == name) {
                v = value;
                return true;
            }
        settings.emplace_back(name, value);
        return true;
    }
    std::string ContentProductId() override { return productId; }
    uint64_t ProgramVersion() override { return version; }

    std::vector<std::vector<std::string>> started;
    int lastShow = 0;
    bool lastWait = false;
    bool answerOk = false;
    std::vector<std::string> questions;
    std::vector<unsigned> commands;
    std::vector<std::string> imported, opened;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string productId = "vidcraft_plus_2027";
    // 8 in the top 16 bits and 1 in the lowest: 0x0008000000000001.
    uint64_t version = (8ull << 48) | 1;
};

// The program's places inside one temporary tree, with the registry there too.
struct Places {
    TempTree tree;
    TaskPlaces places;
    Places() {
        places.contentFolder = tree / "content/";
        places.userDataFolder = tree / "user";
        places.mediaFolders = {tree / "media"};
        places.tempFolder = tree / "tmp/";
        places.documentsFolder = tree / "docs";
        places.registryKey = "Software\\Tovek\\vidcraft";
        for (const char* folder : {"content", "user", "media", "tmp", "docs", "outside", "registry"})
            plat::CreateFolders(tree / folder);
        // The folder exists by now, made by the loop above.
        plat::SetRegistryRootForTests(tree / "registry");
    }
    // This body runs before the members are destroyed, so the registry root is reset before its
    // folder is deleted with the tree.
    ~Places() { plat::SetRegistryRootForTests({}); }
};

// A parser over script lines "section|key|value" with a run of one product
// "p" whose tasks are the given sections.
inline std::vector<std::string> Product(const std::vector<std::string>& tasks) {
    // For tasks a and b the result is "start|count|1", "|item1|p", "p|count|2", "|task1|a",
    // "|task2|b". The sections a and b are only named here, not defined.
    std::vector<std::string> lines{"start|count|1", "|item1|p", "p|count|" + std::to_string(tasks.size())};
    for (size_t i = 0; i < tasks.size(); ++i) lines.push_back("|task" + std::to_string(i + 1) + "|" + tasks[i]);
    return lines;
}

}  // namespace task_test

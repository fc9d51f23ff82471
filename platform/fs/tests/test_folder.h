#pragma once
// A fresh mkdtemp folder for one test, removed with everything in it.

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TestFolder {
public:
    // Memory: a folder in /dev/shm where that is a memory file system (else in
    // the temporary folder, as Disk). For tests whose writers sync every save
    // (the atomic writer's fdatasync and folder fsync) but that check no
    // durability, only what other writers or readers see: the same calls run,
    // and each sync returns at once instead of waiting behind a shared disk.
    enum class Place { Disk, Memory };

    explicit TestFolder(Place place = Place::Disk) {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        struct statfs fs {};
        if (place == Place::Memory && ::statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC &&
            ::access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        std::string pattern = (base / "vidcraft-fs-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TestFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

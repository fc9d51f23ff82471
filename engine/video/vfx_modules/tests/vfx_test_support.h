#pragma once
// A temporary program set-up for the effect module tests: plug-in folders,
// a "RegModule" folder and a media folder, removed with everything in them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/vfx_modules/vfx_description.h"

class VfxTestFolders {
public:
    VfxTestFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-vfx-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
        for (const char* sub : {"plugins", "common", "RegModule", "media"})
            std::filesystem::create_directories(root_ + "/" + sub);
        SetVfxPluginFolders({Plugins(), RegModule(), Common()});
        SetVfxRegModuleFolder(RegModule());
    }
    ~VfxTestFolders() {
        SetVfxPluginFolders({});
        SetVfxRegModuleFolder("");
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    VfxTestFolders(const VfxTestFolders&) = delete;
    VfxTestFolders& operator=(const VfxTestFolders&) = delete;

    std::string Root() const { return root_; }
    std::string Plugins() const { return root_ + "/plugins"; }
    std::string Common() const { return root_ + "/common"; }
    std::string RegModule() const { return root_ + "/RegModule"; }
    std::string Media() const { return root_ + "/media"; }

    // Copies a module the build made (named from the test program's folder);
    // an existing file is kept: it may be loaded, and rewriting it would
    // change the code under the loader.
    static std::string Install(const char* builtFile, const std::string& path) {
        std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe").parent_path() / builtFile, path,
                                   std::filesystem::copy_options::skip_existing);
        return path;
    }
    static std::string Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::string root_;
};

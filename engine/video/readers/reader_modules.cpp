/*
 * Loads reader modules by file name from one folder and has them make reader objects. A factory
 * from OutsideReaderModuleFactory looks up its row in the module table and calls
 * CreateReaderModuleObject, which finds the file, loads it on first use and asks it for the class.
 * Loaded modules stay in a map, failures add a line to the skipped list, and one mutex guards
 * folder, map and list.
 */
#include "engine/video/readers/reader_modules.h"

#include <map>
#include <memory>
#include <mutex>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "platform/com/module_class_object.h"

namespace {

std::mutex g_lock;  // guards everything below
std::string g_folder;
// Loaded modules by file path: kept for the run, as objects they made may
// live as long as the program.
std::map<std::string, std::unique_ptr<plat::Module>> g_modules;
std::vector<std::string> g_skipped;

// The caller must hold g_lock, as the list grows here without locking.
void Skip(const char* name, const std::string& why) {
    const std::string line = std::string(name) + ": " + why;
    TraceLine("reader module %s\n", line.c_str());
    g_skipped.push_back(line);
}

struct OutsideModule {
    int row;
    const char* name;
    CLSID clsid;
    const IID* iid;
};

const OutsideModule kOutsideModules[] = {
    {9, "qzmpeg2.dll", {0x56D398DF, 0xF37D, 0x4D6D, {0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39}}, &IID_IQZVideoImportPlugIn},
    {10, "qzx3dread.dll", {0x2F7553C7, 0xA047, 0x4DE1, {0x92, 0x6F, 0xB4, 0xA8, 0xF0, 0xF2, 0xD9, 0x7F}}, &IID_IQZVideoImportPlugIn},
    {18, "qzavireader.dll", {0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}}, &IID_IQZVideoImportPlugIn},
    {23, "qzwmsync.dll", {0x4439EA2B, 0x9E84, 0x40BA, {0xB4, 0xA0, 0x3D, 0x79, 0xD5, 0xA5, 0xF0, 0x54}}, &IID_IQZVideoImportPlugIn},
    {25, "qzqtm.dll", {0x9959C85D, 0x67A9, 0x4290, {0xBF, 0xFD, 0x57, 0xB4, 0xA7, 0xCD, 0x9F, 0x0B}}, &IID_IQZVideoStream},
    {28, "Qz3dModeler.dll", {0xA8B1A80C, 0xA5D4, 0x45F6, {0x9A, 0xE1, 0x26, 0x7C, 0xA9, 0x9A, 0x2E, 0x9B}}, &IID_IQZVideoImportPlugIn},
};

// A factory takes no arguments, so the row number is built into the function itself. A new row
// therefore needs both a table entry and a case in OutsideReaderModuleFactory.
template <int Row>
IUnknown* MakeOutsideReader() {
    for (const OutsideModule& m : kOutsideModules)
        if (m.row == Row) return CreateReaderModuleObject(m.name, m.clsid, *m.iid);
    return nullptr;
}

}  // namespace

void SetReaderModuleFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_folder = folder;
}

std::string ReaderModuleFolder() {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_folder.empty()) return g_folder;
    }
    return GetProgramFolder() + "RegModule";
}

ReaderModuleFactory OutsideReaderModuleFactory(int row) {
    switch (row) {
        case 9: return MakeOutsideReader<9>;
        case 10: return MakeOutsideReader<10>;
        case 18: return MakeOutsideReader<18>;
        case 23: return MakeOutsideReader<23>;
        case 25: return MakeOutsideReader<25>;
        case 28: return MakeOutsideReader<28>;
        default: return nullptr;
    }
}

std::vector<std::string> SkippedReaderModules() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_skipped;
}

void ClearSkippedReaderModules() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_skipped.clear();
}

IUnknown* CreateReaderModuleObject(const char* name, const CLSID& clsid, const IID& iid) {
    // Asked for before the lock is taken: ReaderModuleFolder locks the same mutex, which is not
    // recursive, so the other order would deadlock.
    const std::string folder = ReaderModuleFolder();
    std::lock_guard<std::mutex> hold(g_lock);
    DWORD error = 0;
    std::string message;
    const std::string path = plat::FindModuleFile(folder, name, &error, &message);
    if (path.empty()) {
        Skip(name, message);
        return nullptr;
    }
    // Indexing makes an empty slot for a new path, hence the erase when the load fails. The next
    // call then tries the file again.
    std::unique_ptr<plat::Module>& module = g_modules[path];
    if (module == nullptr) {
        auto loaded = std::make_unique<plat::Module>();
        if (!loaded->LoadFile(path)) {
            Skip(name, loaded->ErrorText());
            g_modules.erase(path);
            return nullptr;
        }
        module = std::move(loaded);
    }
    void* object = nullptr;
    const HRESULT hr = plat::CreateModuleObject(*module, clsid, iid, &object);
    // The module stays loaded even when it makes no object, so a later request for it skips the
    // load.
    if (FAILED(hr) || object == nullptr) {
        Skip(name, module->ErrorText().empty() ? "its reader class is not made" : module->ErrorText());
        return nullptr;
    }
    return static_cast<IUnknown*>(object);
}

/*
 * Finds an audio codec module in a list of folders, registers its entry point as a compression
 * driver and undoes both on unload. The folder list is shared and guarded by a mutex, and callers
 * get a copy. The loader holds the module and the driver identifier together: the module must be
 * in place before the driver is added and must stay until the driver is removed.
 */
#include "engine/video/media/l3codec_loader.h"

#include <cstdarg>
#include <mutex>

#include "core/config/program_folders.h"
#include "engine/video/frames/trace_sink.h"
#include "platform/module/module.h"

namespace {

std::mutex g_foldersLock;  // guards g_folders
std::vector<std::string> g_folders;
TraceSink g_trace;

void LoaderTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LoaderTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_trace.Print(format, args);
    va_end(args);
}

}  // namespace

void SetCodecModuleFolders(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> hold(g_foldersLock);
    g_folders = std::move(folders);
}

std::vector<std::string> GetCodecModuleFolders() {
    {
        std::lock_guard<std::mutex> hold(g_foldersLock);
        // An empty list means none was set, so the defaults below apply.
        if (!g_folders.empty()) return g_folders;
    }
    // Trailing slashes are cut so the joined path has a single one: "/opt/app/" gives
    // "/opt/app/Plugins". A lone "/" is kept.
    std::string program = GetProgramFolder();
    while (program.size() > 1 && program.back() == '/') program.pop_back();
    return {program, program + "/Plugins"};
}

const char* AcmDriverAddResultText(MMRESULT result) {
    switch (result) {
    case MMSYSERR_NOTENABLED: return "The driver is not enabled.\n";
    case MMSYSERR_INVALHANDLE: return "The specified handle is invalid.\n";
    case MMSYSERR_NOMEM: return "The system is unable to allocate resources.\n";
    case MMSYSERR_INVALFLAG: return "At least one flag is invalid.\n";
    case MMSYSERR_INVALPARAM: return "At least one parameter is invalid.\n";
    // Null covers success and unlisted errors alike, so Load logs no line for the latter.
    default: return nullptr;
    }
}

void SetL3CodecTraceSink(std::function<void(const std::string&)> sink) { g_trace.Set(std::move(sink)); }

CL3CodecPLoader::CL3CodecPLoader() { Load(); }

CL3CodecPLoader::~CL3CodecPLoader() { Unload(); }

bool CL3CodecPLoader::Load() {
    Unload();
    // Held locally until a folder yields the module, so a failed search leaves the loader empty.
    auto module = std::make_unique<plat::Module>();
    bool found = false;
    for (const std::string& folder : GetCodecModuleFolders()) {
        if (module->Load(folder, kL3CodecModuleName)) {
            found = true;
            break;
        }
    }
    if (!found) {
        LoaderTrace("%s not found in the module folders: MPEG Layer-3 codec not loaded\n", kL3CodecModuleName);
        return false;
    }
    // Stored before registration, so the pointer given to acmDriverAdd stays valid and Unload can
    // release the module if registration fails.
    module_ = std::move(module);
    const auto proc = reinterpret_cast<LPARAM>(module_->Symbol("DriverProc"));
    const MMRESULT result =
        acmDriverAdd(&driverId_, module_.get(), proc, 0, ACM_DRIVERADDF_FUNCTION | ACM_DRIVERADDF_GLOBAL);
    if (result == MMSYSERR_NOERROR) return true;
    if (const char* text = AcmDriverAddResultText(result)) LoaderTrace("%s", text);
    // Cleared so that Unload frees the module without trying to remove a driver that was not
    // added.
    driverId_ = nullptr;
    Unload();
    return false;
}

int CL3CodecPLoader::Unload() {
    if (module_ == nullptr) return 0;
    // The driver goes first, because its entry point lies in the module released below.
    if (driverId_ != nullptr) acmDriverRemove(driverId_, 0);
    driverId_ = nullptr;
    module_.reset();
    return 1;
}

CL3CodecPLoader& ProgramL3CodecLoader() {
    static CL3CodecPLoader loader;
    return loader;
}

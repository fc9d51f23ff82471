/*
 * Creates audio effects from shared libraries through a cache with one entry per effect type. The
 * first request for a type maps its number to a library name, loads the file and calls its entry
 * function; later requests call the kept function directly. A first attempt that yields no effect
 * marks the type as failed, and requests then return null until the cache is cleared. The failure
 * code goes to the report function, which builds a short text for the user and a long one for the
 * log. One mutex guards folder and cache.
 */
#include "engine/audio/plugins/dsp_plugin_loader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "engine/audio/trace/audio_trace.h"
#include "core/messages/message_box.h"
#include "engine/audio/effect/effect_type_names.h"
#include "platform/module/module.h"

namespace {

// One more than the highest accepted type, because the type number itself indexes the cache and
// the failed flags: 1000 is the last valid index.
constexpr int32_t kCacheTypes = 1001;

// Gives a string literal and never null, so callers test the first character for "no library".
// Several types can share a file, yet each keeps its own cache entry: 400 and 401 both load
// DSP_DLL_01, once per type.
const char* LibraryOf(int32_t type) {
    switch (type) {
        case 237:
        case 400:
        case 401: return "DSP_DLL_01";
        case 234:
        case 238: return "DSP_DLL_02";
        case 235: return "DSP_DLL_03";
        case 193: return "DSP_DLL_04";
        case 194: return "DSP_DLL_05";
        case 363: return "DSP_DLL_06";
        case 203: return "DSP_DLL_07";
        case 353: return "DSP_DLL_08";
        case 239: return "DSP_DLL_09";
        case 242: return "DSP_DLL_10";
        case 240: return "DSP_DLL_11";
        case 241: return "DSP_DLL_12";
        case 236: return "DSP_DLL_13";
        case 102: return "DSP_DLL_14";
        case 142:
        case 143:
        case 144:
        case 150:
        case 156:
        case 158: return "DSP_DLL_15";
        case 151: return "DSP_DLL_16";
        case 101: return "DSP_DLL_18";  // there is no library 17
        default: return "";
    }
}

// State of one effect type. With both module and main set, the library is ready for further calls.
// A library without the entry function keeps its module here too, but is marked failed and stays
// loaded until UnloadDspPlugins.
struct CacheEntry {
    std::unique_ptr<plat::Module> module;
    DspDllMainFn main = nullptr;
    void* messageFilter = nullptr;  // resolved and kept, never called
    int32_t loadCount = 0;
    bool failed = false;
};

// The cache is touched only by the factory's callers; the mutex keeps two
// threads creating effects from loading a library twice.
std::mutex g_cacheLock;
// Null until the first load attempt that passes the early checks; UnloadDspPlugins resets the
// entries but keeps the array.
std::unique_ptr<std::array<CacheEntry, kCacheTypes>> g_cache;
// Each entry's failed flag, also readable without the mutex: an effect file
// of thousands of chains asks once per effect for libraries that are not
// installed, and that answer stays until UnloadDspPlugins. Written under the
// mutex together with the entry's own flag.
std::array<std::atomic<bool>, kCacheTypes> g_knownFailed{};
// Empty means "not chosen yet": the next load attempt then fills in the default. Guarded by
// g_cacheLock.
std::string g_folder;

std::string DefaultFolder() {
    char path[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    // For a program at /opt/app/bin the result is /opt/app/DspDll; if the link cannot be read, the
    // folder is relative to the working directory.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "DspDll";
    std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/DspDll";
}

// The attribute lets the compiler check the arguments against the format string. The result is cut
// at 511 characters, the buffer less its terminating zero.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// The primary language id of the system's language (LANG, e.g. "de_DE.UTF-8");
// 0 when unknown.
int32_t PrimaryLanguageId() {
    // Only the first two letters count, in lower case: "de_DE.UTF-8" gives 0x07, while "C" is too
    // short and gives 0.
    const char* lang = std::getenv("LANG");
    if (lang == nullptr || std::strlen(lang) < 2) return 0;
    static const struct {
        const char* code;
        int32_t id;
    } kLanguages[] = {{"ar", 0x01}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
                      {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
                      {"he", 0x0D}, {"hu", 0x0E}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
                      {"nl", 0x13}, {"nb", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ru", 0x19},
                      {"sv", 0x1D}, {"tr", 0x1F}};
    for (const auto& l : kLanguages) {
        if (std::strncmp(lang, l.code, 2) == 0) return l.id;
    }
    return 0;
}

}  // namespace

const char* DspLibraryName(int32_t type) { return LibraryOf(type); }

// Quiet types still get marked as failed when loading fails; only the message box, the log entry
// and the trace line are left out.
bool IsQuietDspType(int32_t type) {
    switch (type) {
        case 158:
        case 194:
        case 234:
        case 239:
        case 240:
        case 241:
        case 242:
        case 244:
        case 363: return true;
        default: return false;
    }
}

// Affects only libraries loaded afterwards. Types already loaded or failed keep their state until
// UnloadDspPlugins, and an empty string brings back the default folder at the next load attempt.
void SetDspPluginFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_cacheLock);
    g_folder = folder;
}

std::string DspFileTimeText(int64_t seconds, int64_t nanoseconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm utc {};
    // gmtime_r fills the caller's own struct, so threads do not share a buffer. It counts months
    // from 0 and years from 1900, hence the additions below: 0 seconds and 5000000 nanoseconds
    // give "01.01.1970-00:00:00:0005".
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%.2d.%.2d.%.4d-%.2d:%.2d:%.2d:%.4d", utc.tm_mday,
                  utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(nanoseconds / 1000000));
    return text;
}

// Builds both texts from the code, then shows and logs them. LoadDspPlugin sets 1, 9, 10, 11 and
// 15 itself and passes on other non-zero codes from the library. A code without a case, such as 3,
// gives an empty report and no output.
DspErrorReport ReportDspPluginError(int32_t code, const char* libraryName, int32_t type,
                                    const DspErrorInfo* info) {
    DspErrorReport report;
    const char* n = GetAudioEffectTypeName(type, false);
    const bool named = libraryName != nullptr && libraryName[0] != '\0';
    const std::string h = named ? Format("%s (%s)", libraryName, n) : std::string(n);
    const std::string l = named ? Format("%s.dll (%s)", libraryName, n) : std::string(n);
    std::string box;
    std::string error;
    char line[512];
    switch (code) {
        case 1:
            box = Format("Wrong %s version.", h.c_str());
            error = Format(
                "Interfaces between host and %s are not compatible -> use a compatible dll version",
                h.c_str());
            break;
        case 2:
            box = Format("Wrong %s minor version.", h.c_str());
            error =
                Format("The minor interfaces between host and %s is not compatible.", h.c_str());
            break;
        case 4:
            box = Format("Could not load: %s.", h.c_str());
            error = Format("DspDll_ErrorCode_WrongHostHandshakeExecute %s", h.c_str());
            break;
        case 5:
        case 6:
            box = Format("Could not load: %s.", h.c_str());
            error = Format("DspDll_ErrorCode_EffectCouldNotCreated %s", h.c_str());
            break;
        case 7: box = error = Format("The effect %s is not allowed to load.", h.c_str()); break;
        case 8:
            // The library name is part of h, so the search limits this message to two libraries.
            // The box text stays empty here, so the failure is only logged.
            if (h.find("DSP_DLL_16") == std::string::npos &&
                h.find("DSP_DLL_15") == std::string::npos)
                return report;
            error = Format("Language-Dll missing for %s.", h.c_str());
            break;
        case 9:
            box = Format("Could not find: %s.", l.c_str());
            error = Format("Could not find: %s - Effect: \"%s\" [%d].", l.c_str(), n, type);
            break;
        case 10:
            box = Format("Could not load: %s.", l.c_str());
            error = Format("LoadLibraryFailed for: %s - Effect: \"%s\" [%d].", l.c_str(), n, type);
            break;
        case 11:
            box = Format("Could not load: %s.", l.c_str());
            error = Format("MainProcMissing in: %s - Effect: \"%s\" [%d].", l.c_str(), n, type);
            break;
        case 12:
        case 13:
        case 14:
            box = Format("Internal DSP error: Effect \"%s\" will be ignored.", n);
            error = code == 12 ? Format("The effect: \"%s\" [%d] is not handled.", n, type)
                    : code == 13
                        ? Format("Neither DSPDLL nor HOST effect was instantiated: \"%s\" [%d]", n,
                                 type)
                        : Format(
                              "Internal DSP error: Effect will be ignored. DLL-ONLY creation. "
                              "\"%s\" [%d]",
                              n, type);
            break;
        case 15:
            box = Format("Could not load: %s.", l.c_str());
            error = Format("Unknown Internal DSP error: \"%s\" [%d]", l.c_str(), type);
            break;
        default: return report;
    }
    // Checked before the report is filled in, so a quiet type returns both texts empty.
    if (IsQuietDspType(type)) return report;
    report.box = box;
#ifdef VIDCRAFT_VERSION
    const char* version = VIDCRAFT_VERSION;
#else
    const char* version = "";
#endif
    std::snprintf(
        line, sizeof line,
        "Name:%s\nVersion:%s\nBaseID:%d\nMainID:%d\nFileVer:%d\nLangID:%d\nIMaj:%d\nIMin:%d\n",
        "vidcraft", version, 2, 2, 0, PrimaryLanguageId(), kDspHostMajor, kDspHostMinor);
    std::string log = "Host Information:\n\n" + std::string(line) + "\n\n";
    if (info != nullptr) {
        std::string library = "Fullpath:" + info->path + "\n";
        struct stat st {};
        // For a file that cannot be examined, such as an absent library, the date and size lines
        // are left out and the rest of the section is still written.
        if (!info->path.empty() && stat(info->path.c_str(), &st) == 0) {
            library += "Date: " + DspFileTimeText(st.st_mtim.tv_sec, st.st_mtim.tv_nsec) + "\n";
            library +=
                "Size: " + std::to_string(static_cast<int32_t>(st.st_size & 0xFFFFFFFF)) + "\n";
        }
        std::snprintf(line, sizeof line, "FileVersion: %s\nIMaj:%d\nIMin:%d\nWin32 Error Code:%d\n",
                      "", info->major, info->minor, info->systemError);
        library += line;
        log += "Library Information:\n\n" + library + "\n\n";
    }
    log += "Error message:\n\n" + error + "\n";
    log += "\n----------------------------------------------------------------------\n";
    report.log = log;
    // An absent library is the normal state of an installation without the
    // plug-in modules: it is logged, and the built-in effect (where there is
    // one) takes its place. A library that is there but fails is shown.
    if (!report.box.empty() && code != 9) ShowMessage(report.box.c_str());
    AudioEngineLog(report.log);
    AudioTrace("%s", report.log.c_str());
    return report;
}

// False also for types out of range or never tried. The acquire load pairs with the release store
// in LoadDspPlugin and takes no mutex.
bool DspPluginFailed(int32_t type) {
    return type >= 0 && type < kCacheTypes && g_knownFailed[static_cast<size_t>(type)].load(std::memory_order_acquire);
}

IAudioEffect* LoadDspPlugin(int32_t type, AudioEffectInitData* initData, int32_t flags) {
    // Must come before any array access, since the type is used as an index unchecked from here
    // on.
    if (type < 0 || type >= kCacheTypes) return nullptr;
    if (g_knownFailed[static_cast<size_t>(type)].load(std::memory_order_acquire)) return nullptr;
    std::unique_lock<std::mutex> hold(g_cacheLock);
    if (g_cache == nullptr) g_cache = std::make_unique<std::array<CacheEntry, kCacheTypes>>();
    CacheEntry& entry = (*g_cache)[static_cast<size_t>(type)];
    // Asked again under the mutex: another thread may have failed on this type while this one was
    // waiting.
    if (entry.failed) return nullptr;
    int32_t major = kDspHostMajor;
    int32_t minor = kDspHostMinor;
    int32_t errorCode = 0;
    if (entry.module != nullptr && entry.main != nullptr) {
        DspDllMainFn main = entry.main;
        // The mutex is released before the call, so creating effects from loaded libraries does
        // not hold up other threads.
        hold.unlock();
        return main(type, initData, &major, &minor, flags, &errorCode);
    }
    if (g_folder.empty()) g_folder = DefaultFolder();
    const char* name = LibraryOf(type);
    const std::string path = g_folder + "/" + name + ".so";
    auto module = std::make_unique<plat::Module>();
    int32_t code = 0;
    DspErrorInfo info;
    info.path = path;
    IAudioEffect* effect = nullptr;
    // The name is tested first, so a type without a library never reaches LoadFile with the
    // meaningless path "folder/.so".
    if (name[0] != '\0' && module->LoadFile(path)) {
        // The cache entry owns the module from here and the local pointer is null, so this branch
        // reads errors from entry.module, the other one from module.
        entry.module = std::move(module);
        ++entry.loadCount;
        entry.main = entry.module->Function<DspDllMainFn>("DspDllMain");
        entry.messageFilter = entry.module->Symbol("FilterDspDllMsg");
        if (entry.main == nullptr) {
            code = 11;
            info.systemError = static_cast<int32_t>(entry.module->Error());
        } else {
            // The first creation runs with the mutex held; other threads that need the cache wait
            // until it returns.
            effect = entry.main(type, initData, &major, &minor, flags, &errorCode);
            if (effect == nullptr) {
                // The library may overwrite major, and a changed value outranks its own error
                // code: with host major 3, a library that writes 2 and error 5 is reported as 1.
                // An unchanged major with error 0 becomes 15.
                code = major != kDspHostMajor ? 1 : (errorCode != 0 ? errorCode : 15);
                info.major = major;
                info.minor = minor;
            }
        }
    } else {
        struct stat st {};
        // 9 means no library name or no such file, 10 a file that is there but does not load. The
        // report shows a box for 10 but not for 9.
        code = name[0] == '\0' || stat(path.c_str(), &st) != 0 ? 9 : 10;
        info.systemError = static_cast<int32_t>(module->Error());
    }
    if (effect != nullptr) return effect;
    // Both flags are set before the mutex is released, so threads waiting for this type give up
    // instead of loading again. The report comes after the release, because a message box would
    // otherwise block them.
    entry.failed = true;
    g_knownFailed[static_cast<size_t>(type)].store(true, std::memory_order_release);
    hold.unlock();
    ReportDspPluginError(code, name, type, &info);
    return nullptr;
}

// Effects made by the libraries must be gone before this call, as their code is unloaded with the
// modules.
void UnloadDspPlugins() {
    std::lock_guard<std::mutex> hold(g_cacheLock);
    // Without a cache no failed flag can be set either, so there is nothing to clear.
    if (g_cache == nullptr) return;
    for (CacheEntry& entry : *g_cache) {
        // One module object per successful load: unloading it frees the library once.
        entry.module.reset();
        entry.main = nullptr;
        entry.messageFilter = nullptr;
        entry.loadCount = 0;
        entry.failed = false;
    }
    // With these flags cleared, types that failed before are tried again, for example after a
    // library has been installed.
    for (std::atomic<bool>& failed : g_knownFailed) failed.store(false, std::memory_order_release);
}

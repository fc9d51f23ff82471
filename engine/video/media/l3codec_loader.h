#pragma once
// The loader of the outside MPEG Layer-3 codec "l3codecp.acm": looked for
// only in the program's module folders, its entry point "DriverProc" added
// to the process's table of audio compression drivers for this run, and
// removed again at the end. Absence is the normal state: the loader stays
// empty, nothing is shown and MP3 audio is decoded by the media layer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/acm_drivers.h"

namespace plat {
class Module;
}

inline constexpr const char* kL3CodecModuleName = "l3codecp.acm";

// The folders the codec is looked for in (default: the program's folder and
// its "Plugins" folder); tests set their own, empty restores the default.
void SetCodecModuleFolders(std::vector<std::string> folders);
std::vector<std::string> GetCodecModuleFolders();

// The text logged for a failed registration (ending in a new line), or null
// for results that are not logged.
const char* AcmDriverAddResultText(MMRESULT result);

// Lines the loader logs also go to the receiver while one is set (tests).
void SetL3CodecTraceSink(std::function<void(const std::string&)> sink);

class CL3CodecPLoader {
public:
    // Empty, then Load.
    CL3CodecPLoader();
    virtual ~CL3CodecPLoader();
    CL3CodecPLoader(const CL3CodecPLoader&) = delete;
    CL3CodecPLoader& operator=(const CL3CodecPLoader&) = delete;

    // Unloads, then loads the codec from the first module folder that holds
    // it and adds its driver; false (the loader empty) when it is missing or
    // the driver is not taken, the reason logged.
    bool Load();
    // Removes the driver and unloads the codec: 1 when one was loaded, else 0.
    int Unload();
    int IsLoaded() const { return module_ != nullptr ? 1 : 0; }
    HACMDRIVERID DriverId() const { return driverId_; }

private:
    std::unique_ptr<plat::Module> module_;
    HACMDRIVERID driverId_ = nullptr;
};

// The program-wide loader, made (and loading) on first use at start-up and
// unloading when static objects are destroyed at exit.
CL3CodecPLoader& ProgramL3CodecLoader();

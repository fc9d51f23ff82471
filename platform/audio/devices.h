// Output devices: the ALSA default device and every PCM device of every card,
// each with a GUID derived from the card's id and the device number, so a
// device stored by GUID in the settings is found again after a restart or
// when other cards come and go.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/pcm_sink.h"
#include "platform/base/guid.h"

namespace plat::audio {

struct OutputDevice {
    GUID guid;
    std::string alsaName;     // "default" or "hw:CARD=<id>,DEV=<n>"
    std::string description;  // for the device list
};

// The stable GUID of an ALSA device name.
GUID DeviceGuid(const std::string& alsaName);

// Every playback device ALSA knows; empty on a machine without sound. The
// default device is listed first when it can be opened.
std::vector<OutputDevice> EnumerateOutputDevices();

// The ALSA name of a listed GUID; nothing when that device is absent now.
std::optional<std::string> FindOutputDevice(const GUID& guid);

// GUIDs of our own devices, which every machine has.
GUID NullDeviceGuid();

// The sink for a GUID: the null device, or the ALSA device when present;
// nullptr when the device is absent.
std::unique_ptr<PcmSink> MakeSinkFor(const GUID& guid);

struct OutputChoice {
    std::unique_ptr<PcmSink> sink;
    bool isNull = false;
    std::string notice;  // why the null device is used; empty when told before
};

// The device to play on: the one wanted (GUID_NULL: the default device) when
// it is present, otherwise the null device. The program keeps one chooser, so
// the user hears of a missing sound device once, when asking for playback.
class OutputChooser {
public:
    OutputChoice Choose(const GUID& wanted);

private:
    std::atomic<bool> told_{false};
};

}  // namespace plat::audio

/*
 * Lists ALSA playback devices, gives each a GUID hashed from its name, and turns a GUID back into
 * a sink. The hash cannot be reversed, so a lookup enumerates the devices afresh and compares
 * GUIDs. The chooser builds on that lookup and falls back to the null sink. Sinks are only
 * constructed here, not opened, so a device that was found may still refuse a format later.
 */
#include "platform/audio/devices.h"

#include <alsa/asoundlib.h>

#include "platform/audio/alsa_pcm.h"

namespace plat::audio {

namespace {

// 64-bit FNV-1a: the byte is mixed in before the multiplication, which wraps modulo 2^64. Changing
// it would change the GUIDs of all devices and orphan stored ones.
uint64_t Fnv1a(const std::string& s, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

bool CanOpen(const std::string& name) {
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a busy device makes the open fail at once instead of waiting for it to come
    // free.
    if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(pcm);
    return true;
}

}  // namespace

GUID DeviceGuid(const std::string& alsaName) {
    const uint64_t a = Fnv1a(alsaName, 0xCBF29CE484222325ull);
    // The second seed is the first with its 32-bit halves swapped, which gives another 64 bits
    // from the same name.
    const uint64_t b = Fnv1a(alsaName, 0x84222325CBF29CE4ull);
    GUID g;
    g.Data1 = static_cast<uint32_t>(a >> 32);
    g.Data2 = static_cast<uint16_t>(a >> 16);
    // Version 8 (name-based, own hash) and the RFC variant bits.
    g.Data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x8000);
    // Stores b with its highest byte first: i = 0 shifts by 56, i = 7 by 0.
    for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<uint8_t>(b >> (8 * (7 - i)));
    g.Data4[0] = static_cast<uint8_t>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

GUID NullDeviceGuid() { return DeviceGuid("vidcraft:null"); }

std::vector<OutputDevice> EnumerateOutputDevices() {
    QuietAlsaErrors();
    std::vector<OutputDevice> out;
    if (CanOpen("default")) out.push_back({DeviceGuid("default"), "default", "Default output"});
    int card = -1;
    // Starting from -1 yields the first card; after the last one, card becomes -1 again and ends
    // the loop.
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const std::string hw = "hw:" + std::to_string(card);
        if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) continue;
        snd_ctl_card_info_t* cardInfo;
        snd_ctl_card_info_alloca(&cardInfo);
        if (snd_ctl_card_info(ctl, cardInfo) < 0) {
            snd_ctl_close(ctl);
            continue;
        }
        const std::string cardId = snd_ctl_card_info_get_id(cardInfo);
        const std::string cardName = snd_ctl_card_info_get_name(cardInfo);
        int dev = -1;
        while (snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0) {
            snd_pcm_info_t* pcmInfo;
            snd_pcm_info_alloca(&pcmInfo);
            snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(dev));
            snd_pcm_info_set_subdevice(pcmInfo, 0);
            snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_PLAYBACK);
            if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;  // no playback on this device
            // By the card's id, not its index, which changes with plugging order.
            const std::string name = "hw:CARD=" + cardId + ",DEV=" + std::to_string(dev);
            out.push_back({DeviceGuid(name), name, cardName + ": " + snd_pcm_info_get_name(pcmInfo)});
        }
        snd_ctl_close(ctl);
    }
    return out;
}

std::optional<std::string> FindOutputDevice(const GUID& guid) {
    for (const OutputDevice& d : EnumerateOutputDevices())
        if (d.guid == guid) return d.alsaName;
    return std::nullopt;
}

std::unique_ptr<PcmSink> MakeSinkFor(const GUID& guid) {
    // Tested first because the null device is not in the enumerated list and would be taken for
    // absent.
    if (guid == NullDeviceGuid()) return MakeNullSink();
    const std::optional<std::string> name = FindOutputDevice(guid);
    if (!name) return nullptr;
    return MakeAlsaSink(*name);
}

OutputChoice OutputChooser::Choose(const GUID& wanted) {
    OutputChoice c;
    const GUID guid = wanted == GUID_NULL ? DeviceGuid("default") : wanted;
    c.sink = MakeSinkFor(guid);
    if (c.sink) {
        c.isNull = guid == NullDeviceGuid();
        return c;
    }
    c.sink = MakeNullSink();
    c.isNull = true;
    // The exchange is atomic, so of several concurrent callers only the first gets the notice.
    if (!told_.exchange(true))
        c.notice = wanted == GUID_NULL ? "No sound device was found; playback continues without sound."
                                       : "The chosen sound device is not present; playback continues without sound.";
    return c;
}

}  // namespace plat::audio

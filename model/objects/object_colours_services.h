#pragma once
// What object colours and media kinds ask of the subsystems around the
// model: the skin's colour table, the music part's instrument colours, the
// program's video effect folder, the plug-in folder test of the title and
// transition code, and the media reader's description of a media project.
// The owners install their implementation at start-up; until then, and in
// tests, the defaults answer as a program without those parts would.

#include <cstdint>
#include <string>

struct ProjektInfo;

// What a media reader learnt about a video's fields.
struct MediaFieldDescription {
    uint32_t mfd_Flags;           // bit 0 progressive, bit 1 top field first, bit 2 bottom field first
    uint32_t mfd_FieldStructure;  // bits 1..3: the frames are made of fields
};

inline constexpr uint32_t kSynthDefaultColor = 0xB4B4B4;

class IObjectColourServices {
public:
    virtual ~IObjectColourServices() = default;

    // A colour of the skin's colour table (index 39: title objects).
    virtual uint32_t GetSkinColor(int32_t /*index*/) { return 0xC0C0C0; }
    // The colour of a synthesizer instrument by its name (without regard to case).
    virtual uint32_t SynthColorFromName(const std::string& /*name*/) { return kSynthDefaultColor; }
    // The program's video effect folder, ending with '/' (empty: none).
    virtual std::string VideoEffectFolder() { return std::string(); }
    // 1 when a "Plugins" folder among the path's components holds ".vfx" files.
    virtual int HasVfxFilesInPluginsFolder(const char* /*path*/) { return 0; }
    // The media description of a media project; false when it has none.
    virtual bool GetMediaFieldDescription(const ProjektInfo* /*pi*/, MediaFieldDescription* /*out*/) {
        return false;
    }
};

// The installed services, or the process-wide defaults.
IObjectColourServices& ObjectColourServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectColourServices(IObjectColourServices* services);

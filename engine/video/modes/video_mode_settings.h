#pragma once
// The persistent settings of the video modes: per kind and usage the
// de-interlace mode and flags, the connection subtype, the capabilities and
// the property flags, kept in one process-wide map of texts that is loaded
// from the program's section "VideoOptiMode" at start-up and written back
// with the program's settings. The map and the settings objects belong to
// the user-interface thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/video/modes/video_mode_table.h"

using VideoModeSettingsMap = std::map<std::string, std::string>;
VideoModeSettingsMap& VideoModeSettingsValues();

inline constexpr const char* kVideoOptiModeSection = "VideoOptiMode";
// The section is read into a buffer of this many bytes; what lies beyond is not read.
inline constexpr uint32_t kVideoOptiModeSectionBytes = 32766;

// Copies `source` (when given) into the map, then adds every "key=value" of
// the INI file's section "VideoOptiMode" (a later key replaces an earlier one).
void LoadVideoModeSettings(const std::string& iniPath, const VideoModeSettingsMap* source = nullptr);
// Writes every entry with a value through the application's settings store.
void SaveVideoModeSettings();
// Replaces the map by the defaults: capture de-interlace flags 133 and the
// capture de-interlace modes of the overlay and VMR9 kinds.
void ResetVideoModeSettings();

struct tDeinterlaceModeEntry {
    GUID mode;
    char name[256];
};
static_assert(sizeof(tDeinterlaceModeEntry) == 272);

class CQzVideoModeSettings {
public:
    CQzVideoModeSettings() = default;
    // Binds with save-on-destroy and loads.
    CQzVideoModeSettings(int32_t kind, int32_t usage);
    virtual ~CQzVideoModeSettings();
    CQzVideoModeSettings(const CQzVideoModeSettings&) = default;
    CQzVideoModeSettings& operator=(const CQzVideoModeSettings&) = default;

    void Bind(int32_t kind, int32_t usage, bool saveOnDestroy);
    void Load();
    // Only when bound to a kind: the de-interlace values when capability bit 0
    // is set, the subtype when not null, always the capabilities and property flags.
    void Save();

    int32_t Kind() const { return kind_; }
    int32_t Usage() const { return usage_; }
    bool IsLoaded() const { return loaded_; }
    const GUID& GetDeinterlaceMode() const { return deinterlaceMode_; }
    void SetDeinterlaceMode(const GUID& mode) { deinterlaceMode_ = mode; }
    uint32_t GetDeinterlaceFlags() const { return deinterlaceFlags_; }
    void SetDeinterlaceFlags(uint32_t flags) { deinterlaceFlags_ = flags; }
    uint32_t GetPropertyFlags() const { return propertyFlags_; }
    void SetPropertyFlags(uint32_t flags) { propertyFlags_ = flags & kVideoPropertyPersistMask; }
    void SetConnectionSubtype(const GUID& subtype) { subtype_ = subtype; }
    // Asks a temporary mode of the kind when nothing is stored yet.
    GUID GetConnectionSubtype();
    uint32_t GetCaps();
    // Appends the kind's de-interlace modes with their names.
    void GetDeinterlaceModes(std::vector<tDeinterlaceModeEntry>* entries);
    bool Equals(const CQzVideoModeSettings& other) const;

    // The key of a value of this binding, as the map holds it.
    std::string Key(const char* valueName) const;

private:
    int32_t kind_ = kVideoModeNone;
    int32_t usage_ = 0;
    bool loaded_ = false;
    bool saveOnDestroy_ = false;
    uint32_t deinterlaceFlags_ = 0;
    GUID deinterlaceMode_{};
    GUID subtype_{};
    uint32_t caps_ = 0;
    uint32_t propertyFlags_ = 0;
};

// The table's rows whose capabilities have the bit, in table order (bit 2
// asks with usage "Capture", any other with "Playback").
std::vector<VideoModeTableRow> ListModes(uint32_t capabilityBit);
std::vector<VideoModeTableRow> GetCaptureModeList();
std::vector<VideoModeTableRow> GetPlaybackModeList();

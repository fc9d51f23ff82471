#pragma once
// The chain presets of the video plug-in manager: ".vdp" files (any letter
// case) of two folders. The program ships presets in its data folder
// ("Default/VideoPluginPresets"); the user's are written to the same name in
// the content folder ($XDG_DATA_HOME/Tovek/vidcraft/ by default). A name
// found in both is the user's. Files whose header does not read are not
// listed.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vidcraft::video::vfx {

struct VideoPluginPresetInfo {
    int32_t reserved = 0;
    int32_t width = 0;   // of the object's source picture when saved
    int32_t height = 0;
    std::string text;    // not used
    std::string path;    // the file the preset was listed from
};

// The folder user presets are written to, with its closing '/'.
std::string UserVideoPluginPresetFolder();
// The folder of the program's own presets, with its closing '/'.
std::string ShippedVideoPluginPresetFolder();

class VideoPluginPresetList {
public:
    // Rebuilds the table from the user's folder, then the program's.
    void Scan();
    const std::map<std::string, VideoPluginPresetInfo>& Table() const { return table_; }
    const VideoPluginPresetInfo* Find(const std::string& name) const;
    // "User defined:" then the names in byte order.
    std::vector<std::string> ComboEntries() const;

private:
    void ScanFolder(const std::string& folder);
    std::map<std::string, VideoPluginPresetInfo> table_;
};

}  // namespace vidcraft::video::vfx

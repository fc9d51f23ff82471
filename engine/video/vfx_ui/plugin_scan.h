#pragma once
// The plug-in scan of the video plug-in manager: lists the plug-in files of
// each search folder (and, when asked, of its sub-folders at any depth),
// probes each through the plug-in registry unless only extensions are to be
// tested, and keeps the search folders that still exist. While scanning, one
// waiting message is dispatched per folder and per probed file so windows
// repaint; the scan never waits for a message.

#include <cstdint>
#include <string>
#include <vector>

namespace vidcraft::video::vfx {

struct FoundVideoPluginRecord {
    std::string fileName;  // with its extension
    std::string path;
    std::string displayName;
    int32_t type = 0;  // 1 VirtualDub filter, 2 VirtualDub script filter
};

struct PluginExtension {
    int32_t type;
    std::string extension;  // lower case, with its dot
};
// ".vdf" (type 1) and ".vsx" (type 2).
std::vector<PluginExtension> DefaultPluginExtensions();

// The registry's probe of one plug-in file (the plug-in registry implements it).
class IVideoPluginProbe {
public:
    virtual ~IVideoPluginProbe() = default;
    // True when the file loads as a plug-in of the type; its display name.
    virtual bool ProbePluginFile(const std::string& path, int32_t type, std::string& displayName) = 0;
};

// The probe scans use when their caller names none; the program installs the
// registry's at start-up. Without one, only extension-only scans accept files.
void SetVideoPluginProbe(IVideoPluginProbe* probe);
IVideoPluginProbe* GetVideoPluginProbe();

// Takes one message of the calling thread's queue and dispatches it when one
// is waiting: 1 then, 0 when none was. A quit request stays for the message
// loop (it is posted again) and counts as none.
int DispatchOneWaitingMessage();

class VideoPluginScanProgressDlg {
public:
    // Works on the caller's found list and folder list. Without a probe only
    // extension-only scans accept files.
    VideoPluginScanProgressDlg(std::vector<FoundVideoPluginRecord>& found, std::vector<std::string>& folders,
                               bool subFolders, bool extensionOnly, std::vector<PluginExtension> extensions,
                               IVideoPluginProbe* probe);

    // Scans every folder in order; the folder list keeps those whose scan succeeded.
    void RunScan();
    // Appends the folder's accepted files. False when the path is no existing
    // folder (or is longer than the system's path limit), unless it is the
    // program's "VideoPlugins" folder.
    bool ScanFolder(const std::string& folder, bool subFolders, bool extensionOnly);
    bool CheckPluginFile(FoundVideoPluginRecord& record, const std::string& fileName, const std::string& path,
                         const std::string& extension, bool extensionOnly);
    // 1 for the type-1 extension, 2 for the type-2 one (any case), else 0.
    int32_t GetTypeOfExtension(const std::string& extension) const;

    // The folder or file being examined.
    const std::string& ProgressText() const { return progress_; }
    int32_t DispatchedMessages() const { return dispatched_; }

private:
    void ShowProgress(const std::string& text);

    std::vector<FoundVideoPluginRecord>& found_;
    std::vector<std::string>& folders_;
    bool subFolders_;
    bool extensionOnly_;
    std::vector<PluginExtension> extensions_;
    IVideoPluginProbe* probe_;
    std::string progress_;
    int32_t dispatched_ = 0;
};

}  // namespace vidcraft::video::vfx

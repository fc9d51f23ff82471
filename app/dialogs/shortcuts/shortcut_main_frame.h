#pragma once
// What the keyboard shortcuts ask of the main frame: its shortcut table, its
// window and active accelerator table, the current main screen mode and the
// transport window's control table. The main frame installs itself when it
// exists; without one every shortcut operation that needs it does nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources/resources.h"

// The main frame's shortcuts: an ordered, growable table of accelerator entries.
using ShortcutTable = std::vector<ACCEL>;

// A row of the transport window's control table: ends at the first row with
// an empty name.
struct TransportControlRow {
    std::string name;
    uint32_t controlId = 0;
    uint32_t commandId = 0;
    uint32_t alternativeCommandId = 0;
};

class IShortcutMainFrame {
public:
    virtual ~IShortcutMainFrame() = default;
    virtual ShortcutTable& GetShortcutTable() = 0;
    // The frame's window, null while it has none.
    virtual HWND GetFrameWindow() = 0;
    // The active accelerator table (m_hAccelTable); the frame owns it.
    virtual HACCEL GetAcceleratorTable() = 0;
    virtual void SetAcceleratorTable(HACCEL table) = 0;
    // LAYOUT_NUM_EDIT, LAYOUT_NUM_BURN, LAYOUT_NUM_IMPORT, ...
    virtual int GetMainScreenMode() = 0;
    // The transport window's controls; empty until that window exists.
    virtual std::vector<TransportControlRow> GetTransportControlTable() { return {}; }
};

// The main frame, or null while there is none.
IShortcutMainFrame* ShortcutMainFrame();
// The caller keeps ownership; null takes it away again.
void SetShortcutMainFrame(IShortcutMainFrame* frame);

// Feature use ("group", "key", flags) as the settings subsystem records it;
// nothing is recorded until it installs its recorder.
using ShortcutFeatureUseRecorder = std::function<void(const std::string&, const std::string&, uint32_t)>;
void SetShortcutFeatureUseRecorder(ShortcutFeatureUseRecorder recorder);
void RecordShortcutFeatureUse(const std::string& group, const std::string& key, uint32_t flags);

// The shortcut lookup and its maps belong to the user-interface thread: the
// first caller is taken as that thread, any other caller is a fault.
void AssertShortcutUiThread();

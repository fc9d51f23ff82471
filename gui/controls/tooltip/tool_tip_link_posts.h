#pragma once
// The link clicks a rich tooltip posts to its owner. A click carries the
// link's action flag (wParam) and its action (lParam): 0 for flag 0, the
// action string for flags 1 to 3, the action read as a decimal number above
// 3 (0 when it is none). The owner may read a posted string long after the
// tip has replaced the tool's text, so every posted string is kept here until
// the tip goes; then the posts still waiting are withdrawn from the owner's
// queue before the strings are freed.

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/tooltip/tool_tip_records.h"
#include "platform/ui/ui_types.h"

class ToolTipLinkPosts {
public:
    ToolTipLinkPosts() = default;
    ~ToolTipLinkPosts();
    ToolTipLinkPosts(const ToolTipLinkPosts&) = delete;
    ToolTipLinkPosts& operator=(const ToolTipLinkPosts&) = delete;

    // The lParam of a click on the link (a kept string's address for flags 1 to 3).
    LPARAM ActionParameter(const ToolTipLink& link);
    // Posts the click to the owner window (null: the calling thread); false when the post failed.
    bool Post(HWND owner, UINT message, const ToolTipLink& link);
    // Withdraws the posts still waiting that carry a kept string, then frees the strings.
    void Release();
    size_t KeptStrings() const { return kept_.size(); }

private:
    struct Target {
        HWND window;
        UINT message;
    };
    std::vector<std::unique_ptr<std::string>> kept_;
    std::vector<Target> targets_;
};

/*
 * Posts link clicks to a window and keeps the strings they point to alive. Post builds the lParam
 * through ActionParameter, which may store a string in kept_, and notes the window and message in
 * targets_. Release uses both lists to withdraw waiting posts before it frees the strings.
 */
#include "gui/controls/tooltip/tool_tip_link_posts.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/message_queue.h"

ToolTipLinkPosts::~ToolTipLinkPosts() { Release(); }

LPARAM ToolTipLinkPosts::ActionParameter(const ToolTipLink& link) {
    if (link.actionFlag == 0) return 0;
    if (link.actionFlag >= 1 && link.actionFlag <= 3) {
        // Each string has its own allocation, so its address stays valid when the vector grows.
        kept_.push_back(std::make_unique<std::string>(link.action));
        return reinterpret_cast<LPARAM>(kept_.back()->c_str());
    }
    // A number written as text: its leading decimal digits, 0 without any.
    size_t i = 0;
    const std::string& a = link.action;
    while (i < a.size() && (a[i] == ' ' || a[i] == '\t')) ++i;
    const bool negative = i < a.size() && a[i] == '-';
    if (i < a.size() && (a[i] == '-' || a[i] == '+')) ++i;
    int64_t value = 0;
    while (i < a.size() && a[i] >= '0' && a[i] <= '9') {
        // Capping at every digit keeps a long number from overflowing: 99999999999 gives
        // 2147483647.
        value = std::min<int64_t>(value * 10 + (a[i++] - '0'), INT32_MAX);
    }
    return static_cast<LPARAM>(negative ? -value : value);
}

bool ToolTipLinkPosts::Post(HWND owner, UINT message, const ToolTipLink& link) {
    const LPARAM lParam = ActionParameter(link);
    const bool keptString = link.actionFlag >= 1 && link.actionFlag <= 3;
    if (!::PostMessage(owner, message, static_cast<WPARAM>(link.actionFlag), lParam)) {
        // The last entry is the one ActionParameter has just added; no message carries its
        // address, so it can go at once.
        if (keptString) kept_.pop_back();
        return false;
    }
    if (keptString) {
        const bool known = std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) {
            return t.window == owner && t.message == message;
        });
        if (!known) targets_.push_back(Target{owner, message});
    }
    return true;
}

void ToolTipLinkPosts::Release() {
    for (const Target& target : targets_) {
        plat::ui::RemovePostedMessages(target.window, target.message, [this](WPARAM, LPARAM lParam) {
            for (const auto& s : kept_) {
                // Matching by address leaves posts of the same message that carry a plain number
                // in the queue, unless the number equals a kept address.
                if (reinterpret_cast<LPARAM>(s->c_str()) == lParam) return true;
            }
            return false;
        });
    }
    targets_.clear();
    kept_.clear();
}

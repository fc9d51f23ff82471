#pragma once
// Message boxes of the title tests: the texts shown, every box answered OK.

#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"

namespace title_test {

class RecordingMessageBoxes final : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        shown.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        shown.push_back(text);
        return IDOK;
    }
    std::vector<std::string> shown;
};

}  // namespace title_test

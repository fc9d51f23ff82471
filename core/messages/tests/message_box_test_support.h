#pragma once
// A message-box seam for tests: records every box and answers with a set value.

#include <string>
#include <vector>

#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"

namespace message_box_test {

struct ShownBox {
    bool plain;          // the framework's plain box (else the skinned one)
    std::string text;
    std::string caption; // plain boxes only
    unsigned type;
    unsigned flags;      // skinned boxes only
};

class RecordingMessageBoxUi : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string& caption, unsigned type) override {
        shown.push_back({true, text, caption, type, 0});
        return answer;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned type, unsigned flags) override {
        shown.push_back({false, text, "", type, flags});
        return answer;
    }
    std::vector<ShownBox> shown;
    int answer = IDOK;
};

// Installs a recorder for the life of the object.
class ScopedMessageBoxRecorder {
public:
    ScopedMessageBoxRecorder() { SetMessageBoxUi(&ui); }
    ~ScopedMessageBoxRecorder() { SetMessageBoxUi(nullptr); }
    ScopedMessageBoxRecorder(const ScopedMessageBoxRecorder&) = delete;
    ScopedMessageBoxRecorder& operator=(const ScopedMessageBoxRecorder&) = delete;
    RecordingMessageBoxUi ui;
};

}  // namespace message_box_test

#pragma once
// Message boxes answered from a script (Cancel once it ran out), their texts
// kept: the questions a document asks on closing.

#include <string>
#include <vector>

#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"

namespace documents_test {

class ScriptedBoxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override { return Next(text); }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override { return Next(text); }
    std::vector<int> answers;
    std::vector<std::string> texts;

private:
    int Next(const std::string& text) {
        texts.push_back(text);
        if (answers.empty()) return IDCANCEL;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

}  // namespace documents_test

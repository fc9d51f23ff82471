#pragma once
// A scriptable user-interface callback for tests: records progress and
// status messages and answers questions from a script (yes when the script
// runs out).

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/export/user_interface_callback.h"

namespace video_export_test {

class FakeUserInterface : public video_export::IQZUserInterfaceCallback2 {
public:
    // Answers of Question in order: 0 yes, > 0 no, < 0 refuse.
    std::deque<int32_t> answers;
    std::vector<uint32_t> questions;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> messages;
    std::vector<std::string> progressTexts;
    std::vector<int32_t> progressValues;
    int progressOpen = 0;
    bool offersQuestions = true;

    void OpenProgress(const char* text, int32_t, int32_t) override {
        progressTexts.emplace_back(text != nullptr ? text : "");
        ++progressOpen;
    }
    void SetProgress(int32_t value) override { progressValues.push_back(value); }
    void CloseProgress() override { --progressOpen; }
    void StatusMessage(uint32_t code, const void* data, size_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        messages.emplace_back(code, std::vector<uint8_t>(bytes, bytes + size));
    }
    video_export::IQZUserInterfaceCallback2* QueryCallback2() override { return offersQuestions ? this : nullptr; }
    int32_t Question(uint32_t code, int32_t, int32_t) override {
        questions.push_back(code);
        if (answers.empty()) return 0;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace video_export_test

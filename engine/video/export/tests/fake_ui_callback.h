/*
 * Serves three interfaces from one object whose public fields steer the answers and hold the
 * records. QueryInterface hands out the two callback interfaces, while the level sink is not
 * offered there and has to be passed as a pointer. The continue result is shared state:
 * CheckContinue can turn it into a cancel, and SetMode can overwrite it or read it back.
 */
#pragma once
// A scriptable user-interface callback for tests: records progress and
// status messages and answers host questions from a script (S_OK, yes, when
// the script runs out). Lives on the stack: the reference count is not kept.

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/export/user_interface_callback.h"

namespace video_export_test {

class FakeUserInterface : public video_export::IQZUserInterfaceCallback,
                          public video_export::IQZUserInterfaceCallback2,
                          public video_export::ILevelStatusSink {
public:
    // Answers of QueryHost in order: S_OK yes, S_FALSE no, a failure refuses.
    std::deque<HRESULT> answers;
    std::vector<uint32_t> questions;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> messages;
    std::vector<std::string> progressTexts;
    std::vector<int32_t> progressValues;
    std::vector<std::string> statusTexts;
    int progressOpen = 0;
    // When false, QueryInterface answers E_NOINTERFACE for the second callback, as a host without
    // questions would.
    bool offersQuestions = true;
    HRESULT continueResult = S_OK;
    int checks = 0;
    int cancelAtCheck = -1;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Both ids give the same pointer, so a caller comparing identities through IUnknown sees
        // one object.
        if (iid == IID_IUnknown || iid == IID_IQZUserInterfaceCallback)
            *out = static_cast<video_export::IQZUserInterfaceCallback*>(this);
        else if (iid == IID_IQZExportUserInterfaceCallback2 && offersQuestions)
            *out = static_cast<video_export::IQZUserInterfaceCallback2*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT SetStatusText(const char* text, int32_t) override {
        statusTexts.emplace_back(text != nullptr ? text : "");
        return S_OK;
    }
    HRESULT OpenProgress(const char* text, int32_t, int32_t) override {
        progressTexts.emplace_back(text != nullptr ? text : "");
        ++progressOpen;
        return S_OK;
    }
    HRESULT SetProgress(int32_t value) override {
        progressValues.push_back(value);
        return S_OK;
    }
    HRESULT Refresh() override {
        // Refresh, not CloseUI, takes one off the count, so progressOpen is back at 0 when each
        // OpenProgress has had one Refresh.
        --progressOpen;
        return S_OK;
    }
    HRESULT CloseUI() override { return S_OK; }
    // Escape "pressed" at the given check (counted from 1).
    HRESULT CheckContinue() override {
        // With cancelAtCheck 3, two checks return continueResult as it stands, the third sets the
        // cancel code, and later checks keep returning it until SetMode or the test writes
        // another. Counting up from 1 does not meet the default of -1.
        if (++checks == cancelAtCheck) continueResult = video_export::kExportCancelledByUser;
        return continueResult;
    }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t flags, void* data, uint32_t size) override {
        // Four bytes is the width of the HRESULT copied below. If both flags are set, the write is
        // done and data is not filled.
        if (data == nullptr || size != 4) return S_OK;
        if ((flags & video_export::kUiModeSetContinueResult) != 0) std::memcpy(&continueResult, data, 4);
        else if ((flags & video_export::kUiModeReadContinueResult) != 0) std::memcpy(data, &continueResult, 4);
        return S_OK;
    }

    HRESULT QueryHost(uint32_t code, void*, uint32_t) override {
        // Noted before the script is consulted, so questions also holds those answered by the
        // default yes.
        questions.push_back(code);
        if (answers.empty()) return S_OK;
        const HRESULT answer = answers.front();
        answers.pop_front();
        return answer;
    }
    HRESULT GetHostText(uint32_t, char*, uint32_t*, uint32_t) override { return E_FAIL; }

    void OnPeakLevels(const video_export::PeakLevelMessage& message) override {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&message);
        // Kept as raw bytes, so the record outlives the sender's message and a test can check its
        // size as well as its peaks.
        messages.emplace_back(video_export::kStatusPeakLevels, std::vector<uint8_t>(bytes, bytes + sizeof message));
    }
};

}  // namespace video_export_test

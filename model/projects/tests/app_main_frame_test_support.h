#pragma once
// The in-memory program settings together with a main window: remembered
// two-button questions go through the main window, and without one they
// answer with their second button at once. Tests of such questions install
// this with SetAppServices.

#include <string>

#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"

namespace app_test {

class AppWithMainFrame : public IAppServices {
public:
    int GetIniInt(const std::string& s, const std::string& k, int d) override {
        return InMemoryAppServices().GetIniInt(s, k, d);
    }
    bool WriteIniInt(const std::string& s, const std::string& k, int v, const int* o) override {
        return InMemoryAppServices().WriteIniInt(s, k, v, o);
    }
    std::string GetIniText(const std::string& s, const std::string& k,
                           const std::string& d) override {
        return InMemoryAppServices().GetIniText(s, k, d);
    }
    bool WriteIniText(const std::string& s, const std::string& k, const std::string& t,
                      const std::string* o) override {
        return InMemoryAppServices().WriteIniText(s, k, t, o);
    }
    bool HasApplication() const override { return true; }
    std::string GetProgramTextShort() override {
        return InMemoryAppServices().GetProgramTextShort();
    }
    std::string GetDefaultProjectName() override { return "My Movie"; }
    bool HasMainFrame() override { return true; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string&) override {}
};

}  // namespace app_test

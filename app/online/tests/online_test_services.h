/*
 * Replaces the program behind IOnlineServices for as long as the object lives. Settings are read
 * from the INI file and profile values from a map keyed "section/key", while opens, launches,
 * counts and commands only add to public members that a test compares and clears. What is not
 * overridden here keeps the base class's behaviour, so a test that needs more derives from this
 * class.
 */
#pragma once
// Online services for tests: installation settings in an INI file of a test
// folder, the profile in a map, the fetch trusting the local test server, and
// every question, launch, open, count and command recorded.

#include <map>
#include <string>
#include <vector>

#include "app/online/online_services.h"
#include "platform/config/profile.h"

class RecordingOnlineServices : public IOnlineServices {
public:
    explicit RecordingOnlineServices(std::string iniPath) : ini(std::move(iniPath)) { SetOnlineServices(this); }
    // Restores the defaults even if another object was installed before this one, so two of them
    // do not nest.
    ~RecordingOnlineServices() override { SetOnlineServices(nullptr); }

    // The kind is ignored: every kind reads the same file, and a value is cut at 2047 characters.
    std::string ReadInstallSetting(uint32_t, const char* section, const char* key, const char* def) override {
        char value[2048] = {};
        GetPrivateProfileString(section, key, def, value, sizeof value, ini.c_str());
        return value;
    }
    std::string InstallationIniPath(uint32_t) override { return ini; }
    plat::HttpsGetOptions FetchOptions() override {
        plat::HttpsGetOptions options;
        options.caFile = caFile;
        options.connectTimeoutMs = 3000;
        return options;
    }
    std::optional<int> ProfileInt(const char* section, const char* key) override {
        const auto it = profile.find(std::string(section) + "/" + key);
        if (it == profile.end()) return std::nullopt;
        return it->second;
    }
    void WriteProfileInt(const char* section, const char* key, int value) override {
        profile[std::string(section) + "/" + key] = value;
    }
    bool AskToUpdate() override {
        ++questions;
        return answer;
    }
    void LaunchSoftwareUpdate() override { ++updates; }
    bool OpenWithDesktop(const std::string& target) override {
        opened.push_back(target);
        return true;
    }
    void RecordFeatureUse(const char* section, const char* key) override {
        uses.push_back(std::string(section) + "/" + key);
    }
    bool PostCommand(UINT command) override {
        posted.push_back(command);
        return true;
    }
    void OpenHelpTopic(uint32_t topic) override { helpTopics.push_back(topic); }
    std::string ProgramFile(const char* folder, const char* name) override {
        return programFolder + "/" + folder + "/" + name;
    }

    std::string ini;
    std::string caFile;
    std::string programFolder;
    std::map<std::string, int> profile;
    // The user's reply to the update question; false declines it.
    bool answer = true;
    int questions = 0;
    int updates = 0;
    std::vector<std::string> opened;
    std::vector<std::string> uses;
    std::vector<UINT> posted;
    std::vector<uint32_t> helpTopics;
};

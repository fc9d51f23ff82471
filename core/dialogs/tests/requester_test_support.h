/*
 * Lets dialog code run in a test without a real window or settings file. RequesterFixture installs
 * its own FakeAppServices and FakeMessageBoxes members behind the interfaces that the dialog code
 * calls, and takes them out again when it is destroyed. Calls made in between end up in the public
 * fields of the fakes, where the test reads them or sets them up beforehand. The fixture doesn't
 * install FixedFont.
 */
#pragma once
// Fakes shared by the requester tests: application services with settings in
// memory and a main window that can be there or not, a fixed-metric font, and
// message boxes with scripted answers. Each fixture installs and removes them.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialogs/requester_layout.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "platform/text/utf8.h"

class FakeAppServices final : public IAppServices {
public:
    int GetIniInt(const std::string& section, const std::string& key, int def) override
    {
        // Counts lookups whether or not the key is found; GetIniText doesn't count its own.
        ++reads;
        auto it = settings.find({section, key});
        // Values are kept as text, so std::stoi throws here if a test stored something that isn't
        // a number.
        return it == settings.end() ? def : std::stoi(it->second);
    }
    bool WriteIniInt(const std::string& section, const std::string& key, int value,
                     const int* oldValue) override
    {
        // If the caller's old value equals the new one, say 2 and 2, nothing is stored or counted,
        // but the call still succeeds.
        if (oldValue != nullptr && *oldValue == value) {
            return true;
        }
        ++writes;
        settings[{section, key}] = std::to_string(value);
        return true;
    }
    std::string GetIniText(const std::string& section, const std::string& key,
                           const std::string& def) override
    {
        auto it = settings.find({section, key});
        return it == settings.end() ? def : it->second;
    }
    bool WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                      const std::string*) override
    {
        settings[{section, key}] = text;
        return true;
    }
    bool HasApplication() const override { return hasApplication; }
    std::string GetProgramTextShort() override { return "vidcraft"; }
    std::string GetDefaultProjectName() override { return "Untitled"; }
    bool HasMainFrame() override { return hasMainFrame; }
    void FocusMainFrame() override { ++focusCount; }
    void SetMainFrameHintText(const std::string& text) override { hint = text; }

    bool Has(const std::string& key) const { return settings.count({"Hidden Dialogs", key}) != 0; }
    // Throws std::out_of_range for a missing key, so use Has where the key may be absent.
    int Hidden(const std::string& key) const { return std::stoi(settings.at({"Hidden Dialogs", key})); }
    // Stores directly, so `writes` doesn't change.
    void SetHidden(const std::string& key, int value) { settings[{"Hidden Dialogs", key}] = std::to_string(value); }

    std::map<std::pair<std::string, std::string>, std::string> settings;
    bool hasApplication = true;
    bool hasMainFrame = true;
    int reads = 0;
    int writes = 0;
    int focusCount = 0;
    std::string hint;
};

// Every character (tab: four) is `charWidth` wide and `height` tall.
class FixedFont final : public ITextMetrics {
public:
    FixedFont(int charWidth = 7, int height = 13) : charWidth_(charWidth), height_(height) {}
    bool MeasureLine(std::string_view line, bool expandTabs, int& width, int& height) const override
    {
        ++calls;
        // A failed measurement is still counted and leaves width and height untouched.
        if (failAll) {
            return false;
        }
        int characters = 0;
        // Steps by whole UTF-8 characters, so a letter of several bytes counts once. With the
        // default width 7, "A", a tab and "B" measure (1 + 4 + 1) * 7 = 42 with expandTabs and 3 *
        // 7 = 21 without.
        for (size_t pos = 0; pos < line.size();) {
            char32_t cp = 0;
            pos += plat::DecodeUtf8Char(line, pos, cp);
            characters += (cp == U'\t' && expandTabs) ? 4 : 1;
        }
        width = characters * charWidth_;
        height = height_;
        return true;
    }
    bool failAll = false;
    // Mutable because MeasureLine is const but still has to count.
    mutable int calls = 0;

private:
    int charWidth_;
    int height_;
};

class FakeMessageBoxes final : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned type) override
    {
        shown.push_back({text, type, 0});
        return answer;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned type, unsigned flags) override
    {
        shown.push_back({text, type, flags});
        return answer;
    }
    struct Box {
        std::string text;
        unsigned type;
        unsigned flags;
    };
    std::vector<Box> shown;
    // Stays in force for later boxes until the test changes it.
    int answer = IDOK;
};

// Installs the fakes and the headless requesters for one test.
class RequesterFixture {
public:
    RequesterFixture()
    {
        SetAppServices(&app);
        SetMessageBoxUi(&boxes);
        SetRequesterUi(nullptr);
        HeadlessRequesters().Reset();
    }
    // The body of the destructor runs before the members are destroyed, so the fakes are taken out
    // while `app` and `boxes` still exist.
    ~RequesterFixture()
    {
        HeadlessRequesters().Reset();
        SetRequesterUi(nullptr);
        SetMessageBoxUi(nullptr);
        SetAppServices(nullptr);
    }
    // A copy's destructor would take out the fakes while the first fixture is still using them.
    RequesterFixture(const RequesterFixture&) = delete;
    RequesterFixture& operator=(const RequesterFixture&) = delete;

    HeadlessRequesterUi& ui() { return HeadlessRequesters(); }

    FakeAppServices app;
    FakeMessageBoxes boxes;
};

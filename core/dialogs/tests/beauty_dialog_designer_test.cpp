// The designer's two notifications: masks, registration order, listeners
// that do not implement the interface, and nested notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/beauty_dialog_designer.h"

namespace beauty_dialog_designer_test {

// Writes each notification into a log shared by several recorders, so one vector shows the order
// of calls across listeners. The arguments of the latest call are kept as raw pointers for
// comparing addresses. An optional hook runs last, after the entry is logged, so whatever a nested
// notification adds comes after the entry of its cause.
class Recorder : public CQZ_BeautyDialogDesignerListener {
public:
    Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void qzbddDialogSectionRead(const CQZ_Sender& sender, const char* dialogName, void* reader) override {
        log_->push_back(name_ + ":section:" + dialogName);
        lastSender = sender.args[0];
        lastReader = reader;
        if (onSection) onSection();
    }
    void qzbddTemplatesOpened(const CQZ_Sender& sender, void* layout, void* controls, void* dialogControls) override {
        log_->push_back(name_ + ":templates");
        lastSender = sender.args[0];
        lastReader = layout;
        lastControls = controls;
        lastDialogControls = dialogControls;
        if (onTemplates) onTemplates();
    }
    std::function<void()> onSection, onTemplates;
    void* lastSender = nullptr;
    void* lastReader = nullptr;
    void* lastControls = nullptr;
    void* lastDialogControls = nullptr;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Can be registered like the others but lacks the designer's two methods; the test expects it to
// be passed over without upsetting the listeners after it.
class NotADesignerListener : public CQZ_Listener {};

TEST(BeautyDialogDesigner, ListenersGetTheEventsOfTheirMaskInOrder) {
    CQZ_BeautyDialogDesigner designer;
    std::vector<std::string> log;
    int layout = 0, controls = 0, dialogControls = 0;
    // Notifying with an empty listener list has to be harmless. The log is still empty when it is
    // compared further down, after the later calls.
    designer.NotifyTemplatesOpened(designer.MakeSender(), &layout, &controls, &dialogControls);  // nobody listens

    Recorder all("all", &log), sections("sections", &log), templates("templates", &log), other("other", &log);
    NotADesignerListener plain;
    // Mask 0 selects both events, as the two "all" entries in the expected log show.
    designer.AddListener(&all, 0);
    designer.AddListener(&plain, 0);
    designer.AddListener(&sections, kDesignerEventDialogSectionRead);
    // One matching bit is enough; the unrelated 0x1 neither blocks the event nor adds another.
    designer.AddListener(&templates, kDesignerEventTemplatesOpened | 0x1);
    designer.AddListener(&other, 0x1);  // neither event
    designer.NotifyDialogSectionRead(designer.MakeSender(), "IDD_DSPFX", &layout);
    designer.NotifyTemplatesOpened(designer.MakeSender(), &layout, &controls, &dialogControls);
    // Within each notification the entries follow the order of registration: "all" was added first
    // and is called first.
    EXPECT_EQ(log, (std::vector<std::string>{"all:section:IDD_DSPFX", "sections:section:IDD_DSPFX", "all:templates",
                                             "templates:templates"}));
    EXPECT_EQ(all.lastSender, &designer);
    EXPECT_EQ(all.lastReader, &layout);
    EXPECT_EQ(all.lastControls, &controls);
    EXPECT_EQ(all.lastDialogControls, &dialogControls);

    log.clear();
    EXPECT_TRUE(designer.RemoveListener(&all));
    // The second removal finds nothing, so it reports false.
    EXPECT_FALSE(designer.RemoveListener(&all));
    // Of the two listeners with designer bits still registered, "sections" lacks the templates
    // bit, so a single entry results.
    designer.NotifyTemplatesOpened(designer.MakeSender(), nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"templates:templates"}));
}

TEST(BeautyDialogDesigner, NoNestedDeliveryOfTheSameNotification) {
    CQZ_BeautyDialogDesigner designer;
    std::vector<std::string> log;
    Recorder first("first", &log), second("second", &log);
    designer.AddListener(&first, 0);
    designer.AddListener(&second, 0);
    // The hook runs while the templates notification is still being delivered. The same
    // notification is dropped, which also keeps this hook from calling itself without end, but the
    // other kind goes out to both listeners at once. That is why both "inner" entries stand before
    // "second:templates", which belongs to the outer call.
    first.onTemplates = [&] {
        designer.NotifyTemplatesOpened(designer.MakeSender(), nullptr, nullptr, nullptr);  // dropped
        designer.NotifyDialogSectionRead(designer.MakeSender(), "inner", nullptr);           // delivered
    };
    designer.NotifyTemplatesOpened(designer.MakeSender(), nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:templates", "first:section:inner", "second:section:inner",
                                             "second:templates"}));

    // Once delivered, the notification goes out again; a handler that
    // removes a later listener keeps it from being called.
    log.clear();
    // The list changes during delivery here: "second" is removed before its turn, so only "first"
    // is logged.
    first.onTemplates = [&] { designer.RemoveListener(&second); };
    designer.NotifyTemplatesOpened(designer.MakeSender(), nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:templates"}));
}

}  // namespace beauty_dialog_designer_test

// The designer's two notifications: masks, registration order, listeners
// that do not implement the interface, and nested notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/beauty_dialog_designer.h"

namespace beauty_dialog_designer_test {

// Several recorders write into one shared log under their own names, so a single comparison checks
// both who was called and in which order. The log has to outlive them.
class Recorder : public CQZ_BeautyDialogDesignerListener {
public:
    Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void qzbddDialogSectionRead(CQZ_Sender* sender, const char* dialogName, void* reader) override {
        log_->push_back(name_ + ":section:" + dialogName);
        lastSender = sender->owner;
        lastReader = reader;
        // The callback runs after the entry is written, so whatever a nested notification logs
        // comes after the entry that caused it.
        if (onSection) onSection();
    }
    void qzbddTemplateFilesLoaded(CQZ_Sender* sender, void* layout, void* controls, void* dialogControls) override {
        log_->push_back(name_ + ":templates");
        lastSender = sender->owner;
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

// Shares only the base interface, so the designer has to pass over it instead of calling it as a
// designer listener.
class NotADesignerListener : public CQZ_Listener {};

// Mask 0 subscribes to both notifications, and a mask needs only one fitting bit: "templates" is
// called in spite of its extra 0x1, while 0x1 alone gets nothing. Within one notification the
// order is that of registration.
TEST(BeautyDialogDesigner, ListenersGetTheEventsOfTheirMaskInOrder) {
    CQZ_BeautyDialogDesigner designer;
    CQZ_Sender sender = designer.MakeSender();
    std::vector<std::string> log;
    // Only the addresses of these three matter; being distinct, they show that no argument is
    // swapped on the way.
    int layout = 0, controls = 0, dialogControls = 0;
    designer.NotifyTemplateFilesLoaded(&sender, &layout, &controls, &dialogControls);  // nobody listens

    Recorder all("all", &log), sections("sections", &log), templates("templates", &log), other("other", &log);
    NotADesignerListener plain;
    designer.AddListenerForEvents(&all, 0);
    designer.AddListenerForEvents(&plain, 0);
    designer.AddListenerForEvents(&sections, kDesignerEventDialogSectionRead);
    designer.AddListenerForEvents(&templates, kDesignerEventTemplateFilesLoaded | 0x1);
    designer.AddListenerForEvents(&other, 0x1);  // neither event
    designer.NotifyDialogSectionRead(&sender, "IDD_DSPFX", &layout);
    designer.NotifyTemplateFilesLoaded(&sender, &layout, &controls, &dialogControls);
    EXPECT_EQ(log, (std::vector<std::string>{"all:section:IDD_DSPFX", "sections:section:IDD_DSPFX", "all:templates",
                                             "templates:templates"}));
    EXPECT_EQ(all.lastSender, &designer);
    EXPECT_EQ(all.lastReader, &layout);
    EXPECT_EQ(all.lastControls, &controls);
    EXPECT_EQ(all.lastDialogControls, &dialogControls);

    log.clear();
    designer.RemoveListener(&all);
    // Removing a listener that is already gone must change nothing; "templates" still gets the
    // next call.
    designer.RemoveListener(&all);
    designer.NotifyTemplateFilesLoaded(&sender, nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"templates:templates"}));
}

// The guard against re-entry is kept per notification: inside a templates call another templates
// call is lost, but a section call reaches both listeners before the outer one goes on to
// "second".
TEST(BeautyDialogDesigner, NoNestedDeliveryOfTheSameNotification) {
    CQZ_BeautyDialogDesigner designer;
    CQZ_Sender sender = designer.MakeSender();
    std::vector<std::string> log;
    Recorder first("first", &log), second("second", &log);
    designer.AddListenerForEvents(&first, 0);
    designer.AddListenerForEvents(&second, 0);
    first.onTemplates = [&] {
        designer.NotifyTemplateFilesLoaded(&sender, nullptr, nullptr, nullptr);  // dropped
        designer.NotifyDialogSectionRead(&sender, "inner", nullptr);           // delivered
    };
    designer.NotifyTemplateFilesLoaded(&sender, nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:templates", "first:section:inner", "second:section:inner",
                                             "second:templates"}));

    // Once delivered, the notification goes out again; a handler that
    // removes a later listener keeps it from being called.
    log.clear();
    // The removal happens while the templates notification is on its way, so the designer must not
    // call a listener from a list it copied beforehand without checking it again.
    first.onTemplates = [&] { designer.RemoveListener(&second); };
    designer.NotifyTemplateFilesLoaded(&sender, nullptr, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:templates"}));
}

}  // namespace beauty_dialog_designer_test

#pragma once
// The layout designer of skinned dialogs tells its listeners what it reads:
// once the "dialog" section of a layout is read, and once the control
// template files it names are open, before any control is made. Listeners
// register with an event mask (0: all events) and receive only the events in
// it. A notification that is being delivered is not delivered again from
// inside a listener's handler; the designer's other notification still is.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CQZ_BeautyDialogDesigner;

// The sender of a notification; the designer is its first argument.
struct CQZ_Sender {
    void* args[4] = {};
};

// Anything that can be registered with a designer; only those that also
// implement the designer listener interface receive its notifications.
class CQZ_Listener {
public:
    virtual ~CQZ_Listener() = default;
};

class CQZ_BeautyDialogDesignerListener : public virtual CQZ_Listener {
public:
    virtual void qzbddDialogSectionRead(const CQZ_Sender& /*sender*/, const char* /*dialogName*/,
                                        void* /*layoutReader*/) {}
    virtual void qzbddTemplatesOpened(const CQZ_Sender& /*sender*/, void* /*layoutReader*/,
                                      void* /*controlTemplateReader*/, void* /*dialogControlTemplateReader*/) {}
};

inline constexpr uint32_t kDesignerEventDialogSectionRead = 0x4000;
inline constexpr uint32_t kDesignerEventTemplatesOpened = 0x80;

class CQZ_BeautyDialogDesigner {
public:
    // A listener registered twice is called once (the later mask counts).
    void AddListener(CQZ_Listener* listener, uint32_t mask);
    bool RemoveListener(CQZ_Listener* listener);
    CQZ_Sender MakeSender() {
        CQZ_Sender s;
        s.args[0] = this;
        return s;
    }

    void NotifyDialogSectionRead(const CQZ_Sender& sender, const char* dialogName, void* layoutReader);
    void NotifyTemplatesOpened(const CQZ_Sender& sender, void* layoutReader, void* controlTemplateReader,
                               void* dialogControlTemplateReader);

private:
    struct Entry {
        CQZ_Listener* listener;
        uint32_t mask;
    };
    // Visits the listeners of the event (registration order, without the
    // list's lock held) unless none is registered or the event is being
    // delivered already.
    template <typename Call>
    void Deliver(uint32_t event, Call call);
    bool StillRegistered(CQZ_Listener* listener);

    std::mutex lock_;
    std::vector<Entry> listeners_;
    std::atomic<uint32_t> delivering_{0};
};

#pragma once
// Program-wide objects that the model's root record creates and owns. The
// 3D effect manager is not part of this build yet: it is an empty object
// now, so the root holds a live pointer and frees it at exit like the
// finished objects. The video effect plug-in host is in vfx_plugin_host.h.

#include <cstddef>
#include <functional>
#include <set>

// The link to the 3D effect manager (a listener of that manager).
class QZ3dManagerCommunicator {
public:
    virtual ~QZ3dManagerCommunicator() = default;
};
// Where the root gets its communicator: the effect hosts install their own;
// the default makes the empty one above.
class IRoot3dManagerServices {
public:
    virtual ~IRoot3dManagerServices() = default;
    // A new communicator the root owns.
    virtual QZ3dManagerCommunicator* NewCommunicator() { return new QZ3dManagerCommunicator; }
};
// Null restores the default. The caller keeps ownership.
void SetRoot3dManagerServices(IRoot3dManagerServices* services);
QZ3dManagerCommunicator* NewRoot3dManager();

// The pages, the effect view and its control bar are declared with the effect
// user interface; the register only keeps their addresses.
class IEffectPage;
class IEffectOverviewPage;
class IEffectControlToolbar;

// The register of open effect pages, the effect view and its control bar,
// through which each reaches the others. It owns nothing it points to.
// User-interface thread only.
//
// A broadcast walks GetFirstRegistered, then GetNextRegistered of the page
// just handled: the next page is the lowest registered address above it, so
// a page may register or unregister pages (itself included) while it is
// handled and the walk goes on with the pages still registered.
class EffectPageMessagingCenter {
public:
    virtual ~EffectPageMessagingCenter() = default;

    void Register(IEffectPage* page);    // once; null is ignored
    void Unregister(IEffectPage* page);  // nothing when not registered
    IEffectPage* GetFirstRegistered() const;
    IEffectPage* GetNextRegistered(IEffectPage* page) const;
    size_t RegisteredCount() const { return pages_.size(); }

    void SetOverviewPage(IEffectOverviewPage* page) { overview_ = page; }
    IEffectOverviewPage* GetOverviewPage() const { return overview_; }
    void ClearOverviewPage() { overview_ = nullptr; }
    void SetControlToolbar(IEffectControlToolbar* bar) { toolbar_ = bar; }
    IEffectControlToolbar* GetControlToolbar() const { return toolbar_; }
    void ClearControlToolbar() { toolbar_ = nullptr; }

private:
    std::set<IEffectPage*, std::less<>> pages_;
    IEffectOverviewPage* overview_ = nullptr;
    IEffectControlToolbar* toolbar_ = nullptr;
};

/*
 * Keeps a list of listeners with event masks and calls the matching ones for each notification.
 * Both Notify methods wrap their arguments in a lambda and hand it to Deliver, which walks a copy
 * of the list. lock_ guards the list alone and is free while a handler runs, so handlers may add
 * or remove listeners. delivering_ holds one bit per event in progress.
 */
#include "core/dialogs/beauty_dialog_designer.h"

#include <algorithm>

void CQZ_BeautyDialogDesigner::AddListener(CQZ_Listener* listener, uint32_t mask) {
    if (listener == nullptr) return;
    std::lock_guard<std::mutex> hold(lock_);
    for (Entry& e : listeners_) {
        if (e.listener == listener) {
            e.mask = mask;
            return;
        }
    }
    listeners_.push_back({listener, mask});
}

bool CQZ_BeautyDialogDesigner::RemoveListener(CQZ_Listener* listener) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [listener](const Entry& e) { return e.listener == listener; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

// Compares addresses without dereferencing, so the pointer may belong to a listener already
// removed and destroyed.
bool CQZ_BeautyDialogDesigner::StillRegistered(CQZ_Listener* listener) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(listeners_.begin(), listeners_.end(), [listener](const Entry& e) { return e.listener == listener; });
}

template <typename Call>
void CQZ_BeautyDialogDesigner::Deliver(uint32_t event, Call call) {
    std::vector<Entry> visit;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (listeners_.empty()) return;
        // Listeners added by a handler are not in this copy and wait for the next notification.
        visit = listeners_;
    }
    // Sets the bit and reads the old bits in one step. While 0x80 is being delivered, a nested
    // 0x80 returns here, but 0x4000 goes on.
    if ((delivering_.fetch_or(event) & event) != 0) return;
    for (const Entry& e : visit) {
        if (e.mask != 0 && (e.mask & event) == 0) continue;
        // A handler may remove listeners that are still to come.
        if (!StillRegistered(e.listener)) continue;
        // CQZ_Listener is a virtual base, so static_cast could not make this downcast.
        if (auto* l = dynamic_cast<CQZ_BeautyDialogDesignerListener*>(e.listener)) call(*l);
    }
    delivering_.fetch_and(~event);
}

void CQZ_BeautyDialogDesigner::NotifyDialogSectionRead(const CQZ_Sender& sender, const char* dialogName,
                                                       void* layoutReader) {
    Deliver(kDesignerEventDialogSectionRead, [&](CQZ_BeautyDialogDesignerListener& l) {
        l.qzbddDialogSectionRead(sender, dialogName, layoutReader);
    });
}

void CQZ_BeautyDialogDesigner::NotifyTemplatesOpened(const CQZ_Sender& sender, void* layoutReader,
                                                     void* controlTemplateReader, void* dialogControlTemplateReader) {
    Deliver(kDesignerEventTemplatesOpened, [&](CQZ_BeautyDialogDesignerListener& l) {
        l.qzbddTemplatesOpened(sender, layoutReader, controlTemplateReader, dialogControlTemplateReader);
    });
}

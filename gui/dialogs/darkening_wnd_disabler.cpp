/*
 * Reads the provider's enabled state before switching it off, so the destructor restores that very
 * value, on or off.
 */
#include "gui/dialogs/darkening_wnd_disabler.h"

#include "gui/dialogs/darken_wnd_provider.h"

CQZDarkeningWndDisabler::CQZDarkeningWndDisabler(CQZ_DarkenWndProvider* provider) : provider_(provider) {
    if (provider_ == nullptr) return;
    wasEnabled_ = provider_->IsEnabled();
    provider_->Enable(false);
}

CQZDarkeningWndDisabler::~CQZDarkeningWndDisabler() {
    if (provider_ != nullptr) provider_->Enable(wasEnabled_);
}

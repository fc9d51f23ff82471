#pragma once
// A scope guard that switches a dialog's darkening overlay off while it
// lives and puts back the state it found.

class CQZ_DarkenWndProvider;

class CQZDarkeningWndDisabler {
public:
    // Remembers whether the provider darkens and switches it off; a null provider is left alone.
    explicit CQZDarkeningWndDisabler(CQZ_DarkenWndProvider* provider);
    // The remembered state back.
    virtual ~CQZDarkeningWndDisabler();
    CQZDarkeningWndDisabler(const CQZDarkeningWndDisabler&) = delete;
    CQZDarkeningWndDisabler& operator=(const CQZDarkeningWndDisabler&) = delete;

private:
    CQZ_DarkenWndProvider* provider_;
    bool wasEnabled_ = true;
};

#pragma once
// The tempo and key page of the object properties dialog as logic: how a
// sound object's playback tempo comes about (the sample's own tempo, the
// adjustment when it was loaded into the arrangement, the arrangement's
// tempo and the user's tempo change) as the page's texts, and the three
// buttons that change it at once, each as its own undo step: half tempo,
// double tempo, and reset to the tempo the page opened with.

#include <cstdint>
#include <map>
#include <string>

#include "model/arrangement/riff_info/tempo_info.h"

struct PlayListEntry;
struct ProjektInfo;

class ObjectTempo {
public:
    // `arrangement` is the current project, ple the edited object. The
    // source's tempo record and tempo are kept for the reset.
    ObjectTempo(ProjektInfo* arrangement, PlayListEntry* ple);

    // Computes the texts and the buttons' states.
    void Update();
    // The text of a display control ("" when empty).
    std::string Text(int id) const;
    const std::map<int, std::string>& Texts() const { return texts_; }
    bool HalfEnabled() const { return halfEnabled_; }
    bool DoubleEnabled() const { return doubleEnabled_; }
    bool ResetEnabled() const { return resetEnabled_; }
    double HalfFactor() const { return halfFactor_; }
    double DoubleFactor() const { return doubleFactor_; }
    // The source's tempo may be rewritten (not on a CD/DVD, no tempo set by hand).
    bool Patchable() const { return patchable_; }

    // The buttons; false when they did nothing (no object, a factor outside [0.25, 4)).
    bool HalfTempo();
    bool DoubleTempo();
    bool ResetTempoAndKey();

    // A factor a button may set.
    static bool IsFactorAllowed(double factor) { return factor >= 0.25 && factor < 4.0; }

private:
    ProjektInfo* Source() const;
    double UserFactor() const;
    double UserPitch() const;
    // The ratios by which loading and the arrangement changed the object's tempo.
    double LoadRatio() const;
    double ArrangementRatio() const;
    bool ChangeTempo(double base, double adapt, double factor, bool halve);
    void Finish();

    ProjektInfo* arrangement_;
    PlayListEntry* ple_;
    std::map<int, std::string> texts_;
    double halfFactor_ = 0, halfBase_ = 0, halfAdapt_ = 0;
    double doubleFactor_ = 0, doubleBase_ = 0, doubleAdapt_ = 0;
    bool patchable_ = false;
    bool halfEnabled_ = false, doubleEnabled_ = false, resetEnabled_ = false;
    uint8_t savedTempoInfo_[kTempoInfoBytes] = {};
    double savedBPM_ = 0;
};

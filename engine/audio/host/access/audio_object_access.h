#pragma once
// Audio objects for DSP plug-ins (host directory slot 10): the plug-in holds
// a CAudioObject and changes its effects through the host. Null objects give
// the neutral answers (0, false, null, nothing done).

#include <cstdint>

class CAudioObject;
class IAudioEffect;

class IAudioObjectAccess {
public:
    virtual ~IAudioObjectAccess() = default;
    // Kinds 0..4: the object's GetValue; other kinds 0 (no synthesizer or
    // MIDI media and no beat-marker source reach audio objects here).
    virtual double GetAudioObjectValue(CAudioObject* object, int32_t kind) = 0;
    virtual bool RefreshTempoDisplay(CAudioObject* object) = 0;
    virtual bool RefreshAudioObject(CAudioObject* object, int32_t index, bool flag) = 0;
    virtual bool OpenFindBpmDialog() = 0;
    virtual double ConvertTempoValue(IAudioEffect* effect, double value) = 0;
    virtual double ConvertTempoValue2(IAudioEffect* effect, double value) = 0;
    // SetEffectParameter; for the tempo index the tempo container of the
    // combined chain also hears of the change (UserCloneHook with 2).
    virtual bool SetAudioObjectParameter(CAudioObject* object, int32_t index, int32_t parameter, float value,
                                         int32_t notify) = 0;
    virtual void SetAudioObjectAuxValue(CAudioObject* object, int32_t index, int32_t aux, float value,
                                        int32_t notify) = 0;
    virtual void SwitchAudioObjectEffect(CAudioObject* object, int32_t index, bool on) = 0;
    virtual void BypassAudioObjectEffect(CAudioObject* object, int32_t index, bool on) = 0;
    virtual bool PlayAudioObject(CAudioObject* object) = 0;
    virtual void MarkCombinedChainChanged(CAudioObject* object) = 0;
    virtual IAudioEffect* GetCombinedChain(CAudioObject* object) = 0;
    // Null for the all-effects index 23.
    virtual IAudioEffect* GetAudioObjectEffect(CAudioObject* object, int32_t index) = 0;
    // Flag clear: binds the tempo toggle range with the value and answers the
    // object; flag set: null.
    virtual CAudioObject* RebindTempoEffect(bool flag, CAudioObject* object, int32_t a, int32_t b,
                                            int32_t value) = 0;
};

class CAudioObjectAccess final : public IAudioObjectAccess {
public:
    double GetAudioObjectValue(CAudioObject* object, int32_t kind) override;
    bool RefreshTempoDisplay(CAudioObject* object) override;
    bool RefreshAudioObject(CAudioObject* object, int32_t index, bool flag) override;
    // No tempo detection dialog exists in this program: false.
    bool OpenFindBpmDialog() override { return false; }
    double ConvertTempoValue(IAudioEffect* /*effect*/, double value) override { return value; }
    double ConvertTempoValue2(IAudioEffect* /*effect*/, double value) override { return value; }
    bool SetAudioObjectParameter(CAudioObject* object, int32_t index, int32_t parameter, float value,
                                 int32_t notify) override;
    void SetAudioObjectAuxValue(CAudioObject* object, int32_t index, int32_t aux, float value,
                                int32_t notify) override;
    void SwitchAudioObjectEffect(CAudioObject* object, int32_t index, bool on) override;
    void BypassAudioObjectEffect(CAudioObject* object, int32_t index, bool on) override;
    bool PlayAudioObject(CAudioObject* object) override;
    void MarkCombinedChainChanged(CAudioObject* object) override;
    IAudioEffect* GetCombinedChain(CAudioObject* object) override;
    IAudioEffect* GetAudioObjectEffect(CAudioObject* object, int32_t index) override;
    CAudioObject* RebindTempoEffect(bool flag, CAudioObject* object, int32_t a, int32_t b, int32_t value) override;
};

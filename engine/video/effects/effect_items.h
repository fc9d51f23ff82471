#pragma once
// Effect items: the one object through which the effect user interface edits
// one effect parameter of one object (SimpleFxItem: a built-in effect id;
// PluginFxItem: a parameter of the colour-correction plug-in, effect 109) or
// the size/position group of an object (SizePosFxItem). Items keep no copy
// of any value: every query reads the object. A null object makes queries
// answer false or 0 and changes do nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/effects/effect_curves.h"
#include "engine/video/effects/marker_data.h"

struct PlayListEntry;
struct ProjektInfo;

class IEffectItem {
public:
    virtual ~IEffectItem() = default;
    virtual bool IsSameItem(IEffectItem* item) = 0;
    virtual bool HasKeyframes() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsModified() = 0;
    virtual bool IsGroup() = 0;
    virtual bool HasCurveControls() = 0;
    virtual bool IsAnimatable() = 0;
    virtual int32_t GetCurveColor() = 0;
    virtual std::string GetName() = 0;
    virtual std::string GetToolTipText() = 0;
    virtual void SetActive(bool on) = 0;
    virtual bool ShowCurve(bool on) = 0;
    virtual bool IsCurveShown() = 0;
    virtual bool SelectCurve(bool on) = 0;
    virtual void SetCurveColor(int32_t colour) = 0;
    // The key-frame row, with one more reference.
    virtual std::shared_ptr<ITimeLineMarkerData> GetSharedObject() { return row_; }
    virtual void SetRowVisible(bool on) {
        if (row_) row_->SetVisible(on);
    }
    virtual bool IsRowVisible() { return row_ ? row_->IsVisible() : false; }
    virtual void Reset() = 0;
    virtual void RemoveKeyframes() = 0;
    virtual uint32_t GetMaterialKinds() = 0;
    virtual int SaveCurve(const std::string& path) = 0;
    virtual void LoadCurve(const std::string& path, int mode) = 0;
    virtual void SetSmoothed(bool on) = 0;
    virtual bool IsSmoothed() = 0;
    virtual void SetAutoSmooth(bool on) = 0;
    virtual bool IsAutoSmooth() = 0;
    virtual void SetBoundToLength(bool on) = 0;
    virtual bool IsBoundToLength() = 0;
    // Replaces the object pointer; nothing else is updated.
    virtual void SetObject(PlayListEntry* object) { object_ = object; }
    virtual PlayListEntry* GetObject() { return object_; }

protected:
    IEffectItem(PlayListEntry* object, int32_t effectId) : object_(object), effectId_(effectId) {}
    // Marks the object for redraw and redraws its tracks.
    void Redraw();

    std::shared_ptr<ITimeLineMarkerData> row_;
    PlayListEntry* object_;
    int32_t effectId_;
};

// The value record of SetValueAt.
struct EffectValueRecord {
    int32_t position = 0;  // arrangement samples
    const double* value = nullptr;
    bool force = false;
};

class SimpleFxItem : public IEffectItem {
public:
    SimpleFxItem(PlayListEntry* object, int32_t effectId);

    bool IsSameItem(IEffectItem* item) override;
    bool HasKeyframes() override;
    bool IsActive() override;
    bool IsModified() override;
    bool IsGroup() override { return false; }
    bool HasCurveControls() override { return true; }
    bool IsAnimatable() override;
    int32_t GetCurveColor() override;
    std::string GetName() override { return name_; }
    std::string GetToolTipText() override { return toolTip_; }
    void SetActive(bool on) override;
    bool ShowCurve(bool on) override;
    bool IsCurveShown() override;
    bool SelectCurve(bool on) override;
    void SetCurveColor(int32_t colour) override;
    void Reset() override;
    void RemoveKeyframes() override;
    uint32_t GetMaterialKinds() override;
    int SaveCurve(const std::string& path) override;
    void LoadCurve(const std::string& path, int mode) override;
    void SetSmoothed(bool on) override;
    bool IsSmoothed() override;
    void SetAutoSmooth(bool on) override;
    bool IsAutoSmooth() override;
    void SetBoundToLength(bool on) override;
    bool IsBoundToLength() override;

    virtual double GetValueAt(int32_t position);
    // value × (height / range) + height / 2, range = |lower| + |upper|.
    virtual double GetDisplayY(int32_t position, float height);
    // lower + round(y × range / height); a height of 0 gives no value.
    virtual bool SetFromDisplayY(int32_t position, float y, float height, bool force);
    virtual void SetValueAt(const EffectValueRecord& record);
    // Many forced keys (arrangement position, value) in rising position
    // order: the same result as SetValueAt for each, in one pass over the curve.
    void SetValuesAt(const std::vector<std::pair<int32_t, double>>& keys);
    // (default + 32768) / (65535 / height); 0 for a height of 0.
    virtual double GetDefaultDisplayY(float height);
    // Takes the parameter's curve, value and switch from another object.
    virtual void CopyFrom(PlayListEntry* source);

    const vidcraft::video::effects::ParamKey& Key() const { return key_; }

protected:
    SimpleFxItem(PlayListEntry* object, const vidcraft::video::effects::ParamKey& key);
    ObjectCurve* Curve() const { return vidcraft::video::effects::FindParamCurve(object_, key_); }
    bool IsAudioParameter() const;
    int32_t Default() const;
    int32_t Lower() const;
    int32_t Upper() const;
    double Range() const;
    // A double held to the parameter's range and truncated; not a number gives the default.
    int32_t ToStoredValue(double v) const;
    // Steps of SetValueAt. `hasValue` false: no key and no start value is set
    // (a row of height 0); `value` is then what the plain value becomes.
    void ApplyValue(int32_t position, int32_t value, bool hasValue, bool force);
    void SetStartValue(int32_t value);
    void RemoveStartValue();

    vidcraft::video::effects::ParamKey key_;
    std::string name_;
    std::string toolTip_;
};

class PluginFxItem : public SimpleFxItem {
public:
    PluginFxItem(PlayListEntry* object, const uint8_t* key1, const uint8_t* key2);

    bool IsSameItem(IEffectItem* item) override;
    bool HasKeyframes() override;
    bool IsActive() override;
    bool IsModified() override;
    void SetActive(bool on) override;
    void Reset() override;
    double GetValueAt(int32_t position) override;
    bool SetFromDisplayY(int32_t, float, float, bool) override { return false; }
    void SetValueAt(const EffectValueRecord& record) override;
    void CopyFrom(PlayListEntry*) override {}

private:
    double ToDisplay(int32_t stored) const;
    int32_t FromDisplay(double display) const;
    // One bracket on the plug-in's parameter access; false without plug-in instance.
    bool Transfer(uint32_t mode, uint32_t type, uint32_t code, uint32_t bufferSize, void* value);
};

class SizePosFxItem : public IEffectItem {
public:
    explicit SizePosFxItem(PlayListEntry* object);

    bool IsSameItem(IEffectItem* item) override;
    bool HasKeyframes() override;
    bool IsActive() override;
    bool IsModified() override;
    bool IsGroup() override { return true; }
    bool HasCurveControls() override { return false; }
    bool IsAnimatable() override { return true; }
    int32_t GetCurveColor() override { return 0x00FF00; }
    std::string GetName() override { return name_; }
    std::string GetToolTipText() override { return name_; }
    void SetActive(bool on) override;
    bool ShowCurve(bool) override { return false; }
    bool IsCurveShown() override { return false; }
    bool SelectCurve(bool) override { return true; }
    void SetCurveColor(int32_t) override {}
    void Reset() override;
    void RemoveKeyframes() override;
    uint32_t GetMaterialKinds() override { return 0x32010; }
    // The twelve files folder + title + i + extension, one per curve of the group.
    int SaveCurve(const std::string& path) override;
    void LoadCurve(const std::string& path, int mode) override;
    void SetSmoothed(bool on) override;
    bool IsSmoothed() override;
    void SetAutoSmooth(bool on) override;
    bool IsAutoSmooth() override;
    void SetBoundToLength(bool on) override;
    bool IsBoundToLength() override;

    // The file of group curve i for a path.
    static std::string GroupFile(const std::string& path, int i);

private:
    std::string name_;
    bool busy_ = false;
};

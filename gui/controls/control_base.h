#pragma once
// The part every skinned control and dialog carries beside its window class:
// property-changed listeners, the older skin-value readers, a shared design
// record and nineteen observable properties bound to virtual getters and
// setters, so that other code reads and writes a control's common settings
// without knowing its class.

#include <cstdint>
#include <memory>

#include "gui/controls/base/drawer_placement.h"
#include "gui/controls/legacy_ini_support.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "platform/afx/text.h"

enum EVisibility : int32_t { kVisible = 0, kHidden = 1 };

// The property-changed event SetDesignState raises.
inline constexpr int32_t kDesignStateChanged = 6;

struct QZControlDesignRecord {
    int32_t changed = 0;
    int32_t designInt = 1;
    uint32_t id = 0xFFFFFFFF;
    CString name;
    uint32_t style = 0;
    uint32_t styleEx = 0;
    uint32_t options = 0;
    uint32_t state = 1;
    CQZPoint<int> position;
    CQZSize<int> size;
    CQZRect<int> rect;
    EVisibility visibility = kVisible;
};

// A control's position, size, visibility and alpha also place its off-screen
// drawer, when it has one.
class CQZ_ControlBase : public CQZPropertyChangedListenerAccu,
                        public CQZLegacyIniFileSupport,
                        public IQZDrawerPlacement {
public:
    using Self = CQZ_ControlBase;
    CQZ_ControlBase();
    ~CQZ_ControlBase() override;
    CQZ_ControlBase(const CQZ_ControlBase&) = delete;
    CQZ_ControlBase& operator=(const CQZ_ControlBase&) = delete;

    // Redraws the object at once when it is a window.
    virtual void Redraw(int ignored = 0);
    virtual void MarkDesignDirty();

    virtual uint32_t GetId() const;
    virtual void SetId(uint32_t id);
    virtual int32_t GetDesignInt() const;
    virtual void SetDesignInt(int32_t value);
    virtual int32_t IsDesignDirty() const;
    virtual CString GetDesignName() const;
    virtual void SetDesignName(CString name);
    virtual uint32_t GetDesignStyle() const;
    virtual void SetDesignStyle(uint32_t style);
    virtual uint32_t GetDesignStyleEx() const;
    virtual void SetDesignStyleEx(uint32_t style);
    virtual uint32_t GetDesignOptions() const;
    virtual void SetDesignOptions(uint32_t options);
    virtual uint32_t GetDesignState() const;
    // Tells the property-changed listeners (event 6, sender id 0) when the state changes.
    virtual void SetDesignState(uint32_t state);
    virtual CQZPoint<int> GetPosition() const;
    virtual void SetPosition(int x, int y);
    virtual CQZSize<int> GetSize() const;
    virtual void SetSize(int cx, int cy);
    virtual CQZRect<int> GetDesignRect() const;
    virtual void SetDesignRect(int left, int top, int right, int bottom);
    virtual bool GetDesignBool() const;
    virtual uint8_t GetAlpha() const;
    virtual void SetAlpha(uint8_t alpha);
    virtual EVisibility GetVisibility() const;
    virtual void SetVisibility(EVisibility visibility);
    virtual RGBAColor<short> GetColor() const;
    virtual void SetColor(short red, short green, short blue, short alpha);
    virtual CString GetText() const;
    virtual void SetText(CString text);
    virtual RGBAColor<short> GetSecondColor() const;
    virtual void SetSecondColor(short red, short green, short blue, short alpha);
    virtual CQZRect<int> GetSecondRect() const;
    virtual void SetSecondRect(int left, int top, int right, int bottom);
    virtual uint32_t GetDesignValue() const;
    virtual void SetDesignValue(uint32_t value);

    RECT GetDrawerRect() const override;
    bool IsDrawerShown() const override { return GetVisibility() == kVisible; }
    uint8_t GetDrawerAlpha() const override { return GetAlpha(); }

    const std::shared_ptr<QZControlDesignRecord>& Design() const { return design_; }
    void SetDesign(std::shared_ptr<QZControlDesignRecord> design) { design_ = std::move(design); }

private:
    Self* self_ = nullptr;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    Prop<uint32_t> propId;
    Prop<int32_t, conceptual::kReadOnly> propDesignDirty;
    Prop<int32_t> propDesignInt;
    Prop<CString> propDesignName;
    Prop<uint32_t> propStyleEx;
    Prop<uint32_t> propStyle;
    Prop<uint32_t> propOptions;
    Prop<uint32_t> propState;
    Prop<CQZPoint<int>> propPosition;
    Prop<CQZRect<int>> propRect;
    Prop<CQZSize<int>> propSize;
    Prop<bool, conceptual::kReadOnly> propDesignBool;
    Prop<EVisibility> propVisibility;
    Prop<uint8_t> propAlpha;
    Prop<RGBAColor<short>> propColor;
    Prop<CString> propText;
    Prop<RGBAColor<short>> propSecondColor;
    Prop<CQZRect<int>> propSecondRect;
    Prop<uint32_t> propDesignValue;

private:
    // Declared last, released first: before the properties tell their observers.
    std::shared_ptr<QZControlDesignRecord> design_;
};

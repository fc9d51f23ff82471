#pragma once
// Observable properties: small members of a control, a drawing half, an
// animation or a render context that forward reads and writes to the owner's
// own getter and setter and tell their observers when they go away (an
// animation whose property is destroyed stops touching it). A property holds
// no value of its own.

#include <cstdint>

#include "gui/observers/listener_list.h"

// The compound values properties carry, passed by value.
template <typename T>
struct CQZPoint {
    T x{};
    T y{};
    friend bool operator==(const CQZPoint&, const CQZPoint&) = default;
};

template <typename T>
struct CQZSize {
    T cx{};
    T cy{};
    friend bool operator==(const CQZSize&, const CQZSize&) = default;
};

template <typename T>
struct CQZRect {
    using Point = CQZPoint<T>;
    using Size = CQZSize<T>;
    T left{};
    T top{};
    T right{};
    T bottom{};
    friend bool operator==(const CQZRect&, const CQZRect&) = default;
};

template <typename T>
struct RGBAColor {
    T red{};
    T green{};
    T blue{};
    T alpha{};
    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

// The observer of a property: told once, when the property (or its owner) goes.
class IPropertyListener {
public:
    virtual ~IPropertyListener() = default;
    virtual void OnPropertyDestroyed() = 0;
};

namespace conceptual {

class PropertyListenerAccu : public CListenerAccu<IPropertyListener> {
public:
    // Tells every observer, in registration order, holding the list's lock;
    // an observer may remove itself meanwhile.
    void NotifyOwnerDestroyed()
    {
        PLAT_LOCK_GUARD(hold, lock_);
        Walk([](const Node& node) {
            node.listener->OnPropertyDestroyed();
            return true;
        });
    }
};

// How the owner's setter takes a value: whole, or for compound values by its
// components.
template <typename Owner, typename T>
struct PropertySetter {
    using Type = void (Owner::*)(T);
    static void Call(Owner& owner, Type setter, const T& value) { (owner.*setter)(value); }
};

template <typename Owner, typename C>
struct PropertySetter<Owner, CQZPoint<C>> {
    using Type = void (Owner::*)(C, C);
    static void Call(Owner& owner, Type setter, const CQZPoint<C>& v) { (owner.*setter)(v.x, v.y); }
};

template <typename Owner, typename C>
struct PropertySetter<Owner, CQZSize<C>> {
    using Type = void (Owner::*)(C, C);
    static void Call(Owner& owner, Type setter, const CQZSize<C>& v) { (owner.*setter)(v.cx, v.cy); }
};

template <typename Owner, typename C>
struct PropertySetter<Owner, CQZRect<C>> {
    using Type = void (Owner::*)(C, C, C, C);
    static void Call(Owner& owner, Type setter, const CQZRect<C>& v)
    {
        (owner.*setter)(v.left, v.top, v.right, v.bottom);
    }
};

template <typename Owner, typename C>
struct PropertySetter<Owner, RGBAColor<C>> {
    using Type = void (Owner::*)(C, C, C, C);
    static void Call(Owner& owner, Type setter, const RGBAColor<C>& v)
    {
        (owner.*setter)(v.red, v.green, v.blue, v.alpha);
    }
};

inline constexpr int kReadOnly = 1;
inline constexpr int kReadWrite = 3;

// One observable property of Owner with values of T. Access is kReadWrite or
// kReadOnly. The owner's self cell (shared by all its properties) holds its
// address once its constructor has filled it.
template <typename Owner, typename T, int Access>
class Property : public PropertyListenerAccu {
public:
    using Getter = T (Owner::*)() const;
    using Setter = typename PropertySetter<Owner, T>::Type;

    Property(Owner** ownerCell, Getter getter, Setter setter = nullptr)
        : ownerRef_(ownerCell), setter_(Access == kReadWrite ? setter : nullptr), getter_(getter)
    {
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() override { NotifyOwnerDestroyed(); }

    T Get() const { return ((*ownerRef_)->*getter_)(); }

    // Forwards to the owner's setter and answers the value passed in (not
    // what the owner stored). Read-only, or before the owner's cell is
    // filled: nothing happens.
    T Set(const T& value)
    {
        if (ownerRef_ != nullptr && *ownerRef_ != nullptr && setter_ != nullptr) {
            PropertySetter<Owner, T>::Call(**ownerRef_, setter_, value);
        }
        return value;
    }

private:
    Owner** ownerRef_;
    Setter setter_;
    Getter getter_;
};

}  // namespace conceptual

#pragma once
// A call of a caller's callable without a copy of it: made from a lambda at
// the call, it lives only for that call. A function that runs a callback
// while it works (a walk over listeners, a routed settings read) takes one
// of these where a std::function would allocate for a lambda holding more
// than a couple of references.
//
//   void Visit(plat::FunctionRef<void(int)> fn);
//   Visit([&](int n) { total += n * scale; });

#include <type_traits>
#include <utility>

namespace plat {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f)  // NOLINT: made from the lambda at each call
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, Args... args) -> R {
              return static_cast<R>((*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...));
          }) {}
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace plat

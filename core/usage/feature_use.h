#pragma once
// Program-wide usage statistics: how often each feature was used, counted per
// section ("MODULES", "SESSION", "KEYFRAME_EFFECTS"...) and key. Keys are
// stored with the way the running command was started ("_BUTTON" or "_MENU")
// unless the caller asks for the key as given.

#include <cstdint>
#include <string>

namespace vidcraft {

// Flag of RecordFeatureUse: store the key exactly as given, without a suffix.
inline constexpr int kFeatureUseExactKey = 0x40;

// Counts one use of `key` in `section`. Null or empty keys and sections count
// nothing. `first`/`second` are the caller's extra values, kept with the
// latest use of the key.
void RecordFeatureUse(const char* key, const char* section, int flags = 0, int first = 0,
                      int second = 0);

// How many uses `section`/`storedKey` has (the key with its suffix, if any).
int64_t FeatureUseCount(const std::string& section, const std::string& storedKey);

// The command being run came from a menu (true) or from a button or key
// (false) until the scope ends; scopes nest.
class MenuCommandScope {
public:
    explicit MenuCommandScope(bool fromMenu);
    ~MenuCommandScope();
    MenuCommandScope(const MenuCommandScope&) = delete;
    MenuCommandScope& operator=(const MenuCommandScope&) = delete;

private:
    bool previous_;
};

// Forgets every count (tests, and a user's "reset statistics").
void ResetFeatureUseStatistics();

}  // namespace vidcraft

#pragma once
// What a movie file asks of the disc project: its authoring information
// ("DPIN") and its texts ("DPLS", "DPES", "DPSH"), both owned by the disc
// maker, which installs its implementation. The default is a program
// without a disc project: nothing to write, and nothing read can be taken
// over (each answer says "not available").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The disc texts as their chunks hold them (bytes, a zero byte ending each).
struct DiscTexts {
    std::optional<std::string> dpls;
    std::optional<std::string> dpes;
    std::optional<std::string> dpsh;
    bool operator==(const DiscTexts&) const = default;
};

class IDiscProjectServices {
public:
    virtual ~IDiscProjectServices() = default;
    // Whether there is a disc project whose data a movie file carries.
    virtual bool HasDiscProject() { return false; }
    // The bytes of the "DPIN" chunk; `option` is the caller's disc-information
    // option. False: nothing to write (the save fails).
    virtual bool SaveDiscProjectInfo(std::vector<uint8_t>& /*record*/, uint32_t /*option*/) { return false; }
    // Takes a "DPIN" chunk's bytes over; false when they cannot be used.
    virtual bool LoadDiscProjectInfo(const std::vector<uint8_t>& /*record*/) { return false; }
    // Makes the authoring information anew; false on failure.
    virtual bool ResetDiscProjectInfo() { return false; }
    // The texts to write; false: none can be given (the save fails).
    virtual bool SaveDiscTexts(DiscTexts& /*texts*/) { return false; }
    // Hands the texts read from a file to the disc project; false when
    // there is none to take them.
    virtual bool SetDiscTexts(const DiscTexts& /*texts*/) { return false; }
};

IDiscProjectServices& DiscProjectServices();
void SetDiscProjectServices(IDiscProjectServices* services);

#pragma once
// Reading skin values the older way: by key from a section (or a fallback
// section) of an INI file, through an in-memory reader when one is set and
// else through the private-profile functions, with a default location set
// once. Texts are UTF-8 in buffers of 260 bytes; longer values are cut at a
// character boundary.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"

class CQZIniFileReader;

inline constexpr size_t kLegacyTextSize = 260;

class CQZLegacyIniFileSupport {
public:
    CQZLegacyIniFileSupport() = default;
    virtual ~CQZLegacyIniFileSupport() = default;

    virtual void SetIniFile(const char* text);
    // Copies the stored name into a buffer of kLegacyTextSize bytes.
    virtual void GetIniFile(char* out) const;
    virtual void SetIniLocation(const char* iniPath, const char* section);
    // Each answers 1 when the key was found, else 0; an empty section or
    // path stands for the default location. Output buffers hold
    // kLegacyTextSize bytes.
    virtual int ReadString(char* out, const char* prefix, const char* def, const char* key, const char* section,
                           const char* iniPath, const char* fallback);
    virtual int ReadRect(RECT* out, const char* def, const char* key, const char* section, const char* iniPath,
                         const char* fallback);
    virtual int ReadFont(LOGFONT* inOut, const char* defFace, const char* defAttributes, const char* faceKey,
                         const char* attributeKey, const char* section, const char* iniPath, const char* fallback);
    virtual int ReadColor(COLORREF* out, const char* def, const char* key, const char* section, const char* iniPath,
                          const char* fallback);
    virtual int ReadInt(int32_t* out, int32_t def, const char* key, const char* section, const char* iniPath,
                        const char* fallback);

    // The reader the lookups go through (shared with the reader cache);
    // answers the previous one.
    std::shared_ptr<CQZIniFileReader> SetIniReader(std::shared_ptr<CQZIniFileReader> reader);

protected:
    // The value lookup every reader uses; the buffer holds the default when not found.
    int Lookup(char* out, const char* def, const char* key, const char* section, const char* iniPath,
               const char* fallback);

private:
    bool FontAttempt(LOGFONT* font, const char* defFace, const char* defAttributes, const char* faceKey,
                     const char* attributeKey, const char* section, const char* iniPath, const char* fallback);

    std::string defaultIniPath_;
    std::string defaultSection_;
    std::string iniFile_;
    std::shared_ptr<CQZIniFileReader> reader_;
};

// Copies text into a buffer of `size` bytes, cut at a UTF-8 character boundary.
void CopyTextCut(char* out, size_t size, const char* text);

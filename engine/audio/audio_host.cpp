/*
 * Answers what effects ask of their host: the play buffer length comes from an installable
 * callback, the information record from constants, the environment and the product's version data.
 * The host object has no state of its own; the callback pointer is shared by the whole process.
 */
#include "engine/audio/audio_host.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/text/text_helpers.h"
#include "core/system/version_info.h"

namespace {
std::atomic<int32_t (*)()> g_playBufferBytes{nullptr};

// Primary language id of the system from LC_ALL, LC_MESSAGES or LANG;
// English (0x09) when none is set or known.
int32_t SystemPrimaryLanguage() {
    const char* lang = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        lang = std::getenv(name);
        // An empty variable counts as unset and the search goes on. If LANG, the last one, is
        // empty too, lang is not null but yields an empty code below, which ends in English.
        if (lang != nullptr && *lang != '\0') break;
    }
    if (lang == nullptr) return 0x09;
    // Just the first two characters count: "de_DE.UTF-8" gives "de" and so 0x07. A shorter value
    // such as "C" gives an empty code, matches no pair and falls back to 0x09.
    const std::string_view code(lang, std::strlen(lang) >= 2 ? 2 : 0);
    struct Pair {
        const char* code;
        int32_t id;
    };
    static const Pair kPairs[] = {{"en", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"it", 0x10}, {"es", 0x0A},
                                  {"ja", 0x11}, {"nl", 0x13}, {"sv", 0x1D}, {"pl", 0x15}};
    for (const Pair& p : kPairs) {
        if (code == p.code) return p.id;
    }
    return 0x09;
}
}  // namespace

int32_t CAudioHost::GetPlayBufferBytes() const {
    // Loaded once, so the pointer tested is the one called.
    int32_t (*source)() = g_playBufferBytes.load(std::memory_order_acquire);
    return source != nullptr ? source() : 0;
}

void CAudioHost::GetHostInfo(AudioHostInfo* info) const {
    if (info == nullptr) return;
    std::memset(info, 0, sizeof *info);
    info->baseId = 2;
    info->mainId = 2;
    info->interfaceMajor = 3;
    info->interfaceMinor = 1;
    info->languageId = SystemPrimaryLanguage() & 0x3FF;
    CopyStringTerminated(info->name, GetProductName().c_str(), sizeof info->name);
    CopyStringTerminated(info->version, GetProductVersion().c_str(), sizeof info->version);
}

void* CAudioHost::GetInterface(int32_t) const { return nullptr; }

CAudioHost* GetGlobalAudioHost() {
    static CAudioHost host;
    return &host;
}

void SetPlayBufferBytesSource(int32_t (*source)()) { g_playBufferBytes.store(source, std::memory_order_release); }

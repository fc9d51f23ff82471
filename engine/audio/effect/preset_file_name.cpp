/*
 * Picks the display name of a preset file: the folder tables' answer, else the given name, else a
 * catalogue text. Whichever is chosen, the caller's size bounds what is written.
 */
#include "engine/audio/effect/preset_file_name.h"

#include "core/text/text_helpers.h"
#include "engine/audio/effect/audio_effect_services.h"

void TranslatePresetFileName(const char* name, char* result, int32_t size, bool noneFlag, bool /*folderFlag*/) {
    if (result == nullptr || size <= 0) return;
    if (name != nullptr && name[0] != '\0') {
        if (!TranslatePresetNameByFolderTables(name, result, size)) {
            CopyStringTerminated(result, name, static_cast<size_t>(size));
        }
        return;
    }
    const std::string fallback = noneFlag ? LoadStringTempOr(4702, "None") : LoadStringTempOr(2945, "User");
    CopyStringTerminated(result, fallback.c_str(), static_cast<size_t>(size));
}

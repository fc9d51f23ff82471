/*
 * Forwards the title steps of loading a file as an object to the free title functions, with the
 * null checks, fixed arguments and call order that such a load needs.
 */
#include "engine/video/title_editing/title_load_services.h"

#include "engine/video/title_editing/title_3d.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/title_editing/title_utilities.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/richtext/richedit.h"

void TitleLoadFileServices::EnsureTitleData(PlayListEntry* ple) {
    // Runs just while the pointer is null, so a repeated call leaves an existing record and its
    // text in place.
    if (ple != nullptr && ple->ple_pTitleData == nullptr) CreateTitleData(ple);
}

// The stored rich text is loaded into a temporary control, replaced there and saved back; without
// title data nothing happens, so a new object needs EnsureTitleData first.
void TitleLoadFileServices::ReplaceTitleText(PlayListEntry* ple, const std::string& text) {
    TitleData* data = GetTitleData(ple);
    if (data == nullptr) return;
    plat::richtext::RichEdit control;
    LoadRichTextIntoControl(*data, control);
    ReplaceRichText(control, text, false);
    SaveTitleFromRichEdit(*data, control);
}

// The leading :: reaches the free function; without it the name would find this method, which
// would call itself without end.
std::string TitleLoadFileServices::Get3DTitleText(PlayListEntry* ple) { return ::Get3DTitleText(ple); }

void TitleLoadFileServices::Set3DTitleText(PlayListEntry* ple, const std::string& text) { ::Set3DTitleText(ple, text); }

int TitleLoadFileServices::ApplyTitleFile(PlayListEntry* target, const char* path, uint32_t flags) {
    return LoadTitleOrEffectFile(target, path, flags);
}

PlayListEntry* TitleLoadFileServices::AddTitleObject(ProjektInfo* pi, int32_t position, const char* nameAndExtension) {
    if (nameAndExtension == nullptr) return nullptr;
    return ::AddTitleObject(pi, position, nameAndExtension, false, -1);
}

bool TitleLoadFileServices::EditNewTitle(ProjektInfo* pi, PlayListEntry* ple) {
    RunTitleEditor(ple, pi);
    if (ple == nullptr) return false;
    EditTitleObject(ple, pi, false);
    return ple != nullptr;
}

void TitleLoadFileServices::EditX3dObject(ProjektInfo* /*pi*/, PlayListEntry* ple) {
    if (ple == nullptr) return;
    UseDefaultX3dTemplateName(ple->ple_Projekt);
    ::EditX3dObject(ple);
}

TitleLoadFileServices& TitleLoadServices() {
    // Built on the first call and kept until the program ends.
    static TitleLoadFileServices services;
    return services;
}

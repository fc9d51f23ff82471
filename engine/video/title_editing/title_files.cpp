/*
 * Finds the file a new title is built from. FindTitleFile tries the requested name in the template
 * folder and then in the user's title folder, falls back to the first title file by name, and asks
 * the installed dialog last. GetTitleTemplateFolder picks the template folder afresh on each
 * search, so a content folder that appears later is used. The output path is written only when the
 * search succeeds.
 */
#include "engine/video/title_editing/title_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/config/config_manager.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"

namespace fs = std::filesystem;

namespace {

TitleFileDialog g_noDialog;
// Never null: the setter swaps null for the default object. The dialog is not owned here, so it
// must stay alive while it is installed.
TitleFileDialog* g_dialog = &g_noDialog;

// An empty folder stays empty instead of becoming "/", which would point at the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Only the file's extension is lowered, so `ext` must be given in lower case with its dot:
// "Intro.TFX" matches ".tfx".
bool LowerExtensionIs(const std::string& name, const char* ext) {
    std::string e = fs::path(name).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e == ext;
}

// The first file of the folder with the extension, by name.
bool FirstWithExtension(const std::string& folder, const char* ext, std::string& path) {
    // With the error code, a missing or unreadable folder ends the loop without throwing and
    // counts as having no match.
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && LowerExtensionIs(it->path().filename().string(), ext))
            names.push_back(it->path().filename().string());
    if (names.empty()) return false;
    // Directory order is unspecified; taking the smallest name makes the choice repeatable. The
    // comparison is by bytes, so "Z.tfx" comes before "a.tfx".
    path = WithSlash(folder) + *std::min_element(names.begin(), names.end());
    return true;
}

}  // namespace

void SetTitleFileDialog(TitleFileDialog* dialog) { g_dialog = dialog ? dialog : &g_noDialog; }

std::string GetTitleTemplateFolder(const std::string& titleFolder) {
    if (CConfigurationManager* manager = GetConfigurationManager()) {
        const std::string standard = WithSlash(manager->GetContentFolder()) + "Titles/standard/";
        std::error_code ec;
        if (!manager->GetContentFolder().empty() && fs::is_directory(standard, ec)) return standard;
    }
    return WithSlash(titleFolder);
}

bool FindTitleFile(std::string& path, const std::string& name, const std::string& titleFolder) {
    const std::string templates = GetTitleTemplateFolder(titleFolder);
    const std::string titles = WithSlash(titleFolder);
    if (!name.empty()) {
        for (const std::string& folder : {templates, titles})
            if (IsFile(folder + name)) {
                path = folder + name;
                return true;
            }
    }
    // Evaluation stops at the first hit, which fixes the priority: a ".tfx" in either folder wins
    // over an ".rtf".
    if (FirstWithExtension(templates, ".tfx", path) || FirstWithExtension(titles, ".tfx", path) ||
        FirstWithExtension(titles, ".rtf", path))
        return true;
    std::string chosen;
    if (!g_dialog->ChooseFile(LoadStringLogged(278), LoadStringLogged(283), titles, chosen)) return false;
    if (!LowerExtensionIs(chosen, ".tfx") && !LowerExtensionIs(chosen, ".rtf")) {
        ShowMessageID(280, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    path = chosen;
    return true;
}

#pragma once
// Where title templates are found: the template folder ("Titles/standard/"
// in the program's content folder when it exists, else the user's title
// folder), then the user's title folder, then any ".tfx" or ".rtf" there, and
// last the open dialog.

#include <string>

// The program's open dialog for a title file. The default has no dialog and
// chooses nothing.
class TitleFileDialog {
public:
    virtual ~TitleFileDialog() = default;
    // Shows the dialog; false when cancelled or not available.
    virtual bool ChooseFile(const std::string& title, const std::string& filter, const std::string& startFolder,
                            std::string& chosen) {
        (void)title, (void)filter, (void)startFolder, (void)chosen;
        return false;
    }
};
// Null puts the default back.
void SetTitleFileDialog(TitleFileDialog* dialog);

// With a trailing slash; `titleFolder` is the user's title folder setting.
std::string GetTitleTemplateFolder(const std::string& titleFolder);
// The first match of: template folder / name, title folder / name, the
// first ".tfx" of the template folder, of the title folder, the first ".rtf"
// of the title folder (names in sorted order); else the open dialog (278,
// filter 283) in the title folder, a choice that is neither ".tfx" nor
// ".rtf" answering message 280. False when nothing was found or chosen.
bool FindTitleFile(std::string& path, const std::string& name, const std::string& titleFolder);

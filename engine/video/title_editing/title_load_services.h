#pragma once
// The title calls of loading a file as an object, answered by the title
// code; the other calls keep the model's defaults.

#include "model/import/load_file_as_object_services.h"

class TitleLoadFileServices : public ILoadFileServices {
public:
    // A title object without title data gets a fresh record.
    void EnsureTitleData(PlayListEntry* ple) override;
    // The plain text replaces the title's text, its format and alignment kept.
    void ReplaceTitleText(PlayListEntry* ple, const std::string& text) override;
    // Through the 3D reader's text property; empty without one.
    std::string Get3DTitleText(PlayListEntry* ple) override;
    void Set3DTitleText(PlayListEntry* ple, const std::string& text) override;
    // LoadTitleOrEffectFile: a preset or title effect given to the object; a
    // title file dropped where no title lies becomes a new object (2).
    int ApplyTitleFile(PlayListEntry* target, const char* path, uint32_t flags) override;
    // AddTitleObject without asking, on the track of the file's kind.
    PlayListEntry* AddTitleObject(ProjektInfo* pi, int32_t position, const char* nameAndExtension) override;
    // The title editor, then the edit finished (with search); false when the
    // title is gone (removed, turned into a 3D title, or undone on cancel).
    bool EditNewTitle(ProjektInfo* pi, PlayListEntry* ple) override;
    // A new 3D title: its media takes the default template's name when the
    // title uses that template, then the 3D editor runs.
    void EditX3dObject(ProjektInfo* pi, PlayListEntry* ple) override;
};

// The program's instance.
TitleLoadFileServices& TitleLoadServices();

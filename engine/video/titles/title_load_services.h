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
};

// The program's instance.
TitleLoadFileServices& TitleLoadServices();

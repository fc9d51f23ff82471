// The title editor's template list over one folder made of the input: a
// template file (its RIFF subject text), its thumbnail picture,
// "translation.ini" and the editor's skin INI with the list's look, parts
// separated by "|||". The list holds one group and one row, the thumbnail
// is the list's size or image 0, and the look stays in its ranges.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/title_ui/title_template_list.h"
#include "engine/video/titles/title_data.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"

namespace fuzz_title_templates {

namespace {

std::vector<std::string> Parts(std::string_view bytes) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (parts.size() < 3) {
        const size_t cut = bytes.find("|||", at);
        if (cut == std::string_view::npos) break;
        parts.emplace_back(bytes.substr(at, cut - at));
        at = cut + 3;
    }
    parts.emplace_back(bytes.substr(std::min(at, bytes.size())));
    parts.resize(4);
    return parts;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const std::vector<std::string> parts = Parts(std::string_view(reinterpret_cast<const char*>(data), size));
    const fs::path folder = fs::path(fuzz::TempFolder()) / "templates";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "Icons", ec);
    fuzz::WriteTempFile("templates/Intro.tfx", parts[0]);
    fuzz::WriteTempFile("templates/Icons/Intro.jpg", parts[1]);
    fuzz::WriteTempFile("templates/translation.ini", parts[2]);
    fuzz::WriteTempFile("templates/skin.ini", parts[3]);

    const TitleTemplateLook look = ReadTitleTemplateLook((folder / "skin.ini").string());
    if (look.heightGroup < 1 || look.heightTitle < 1 || look.iconWidth < 1 || look.iconHeight < 1 ||
        look.iconWidth > 1000 || look.iconHeight > 1000 || look.textColourTitle > 0xFFFFFF)
        std::abort();
    if (ReadTemplateSubject((folder / "Intro.tfx").string()).size() > 4096) std::abort();
    TitleTemplateList list(look);
    const RECT area{0, 0, 200, 300};
    if (!list.Create(&area)) std::abort();
    list.Fill(folder.string(), (folder / "Intro.tfx").string());
    TitleTreeList& control = *list.Control();
    if (control.GetCount() != 2) std::abort();
    const HTLITEM row = control.GetNextItem(control.GetRootItem(), kTreeListChild);
    if (list.TemplatePath(row) == nullptr || control.GetSelectedItem() != row) std::abort();
    int32_t normal = -1, selected = -1;
    control.GetItemImages(row, normal, selected);
    const TreeListImages* images = list.Images(false);
    if (images == nullptr || normal < 0 || normal >= images->Count()) std::abort();
    const CQZ_DIB* picture = images->Get(normal);
    if (picture == nullptr || picture->GetWidth() != look.iconWidth || std::abs(picture->GetHeight()) != look.iconHeight)
        std::abort();
    list.Destroy();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    TitleData* d = NewTitleData();
    SetTitleRtf(*d, "{\\rtf1 Intro}");
    std::string title = TitleFileBytes(*d);
    DeleteTitleData(d);
    std::string info = "ISBJ";
    plat::AppendLe32(info, 16);
    info += std::string("Group: Greeting", 15) + '\0';
    std::string list = "LIST";
    plat::AppendLe32(list, static_cast<uint32_t>(4 + info.size()));
    title += list + "INFO" + info;
    std::string size;
    plat::AppendLe32(size, static_cast<uint32_t>(title.size() - 8));
    title.replace(4, 4, size);
    // A 2 x 2 baseline JPEG is beyond a seed's means: an empty picture gives image 0.
    return {title + "|||" + "|||[Intro]\nname=Big - Intro\n[category]\nname=Openers\n|||" +
                "[initialization]\nqztlc_preset_iconsize=0,0,24,18\nqztlc_preset_heighttitle=50\n",
            "RIFF|||\xFF\xD8\xFF|||[Intro]\nname=\n|||[initialization]\nqztlc_preset_font=,1,2,3\n"};
}

}  // namespace fuzz_title_templates

VIDCRAFT_FUZZ_TARGET(title_templates)

/*
 * Shows the title templates of a folder tree in a tree control, with one group per folder that
 * holds templates and one row per template file, and fits a title's length to a template's
 * minimum. Fill does nothing until Create has made the control; it then scans, sorts, selects and
 * loads thumbnails, in that order. A row carries its file path as item data, which is how later
 * methods tell templates from groups. Sizes and colours come from look_. CheckMinimumLength uses
 * no control; it changes the arrangement and keeps its memory in the state the caller passes.
 */
#include "engine/video/title_ui/title_template_list.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_presets.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/object_moves.h"
#include "model/objects/object_link_numbers.h"
#include "platform/config/profile.h"
#include "platform/riff/mmio.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kListStyle = 0x811144;
constexpr UINT kListNotifyMessage = 1798;
constexpr uint32_t kTemplateMoveFlagsLength = 20;
constexpr long kTextTooShort = 6111;
constexpr long kButtonYes = 1638;
constexpr long kButtonIgnore = 1089;
constexpr int32_t kTemplateIconExclamation = 0x30;
// A subject text longer than this is not a caption.
constexpr int64_t kMaxSubjectBytes = 4096;

std::string Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// All or nothing: one bad or empty field empties the whole result, so callers need only check the
// count. "12, 0x1F" gives 12 and 31, while "12px" and "5," give nothing.
std::vector<int64_t> Numbers(const std::string& text) {
    std::vector<int64_t> out;
    size_t at = 0;
    // The "<=" gives the empty field after a trailing comma its own pass, where it is rejected.
    // After the last field, at becomes size + 1 and the loop ends.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = Trimmed(std::string_view(text).substr(at, comma - at));
        int64_t value = 0;
        const bool hex = part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X');
        const char* first = part.data() + (hex ? 2 : 0);
        const auto [end, ec] = std::from_chars(first, part.data() + part.size(), value, hex ? 16 : 10);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return {};
        out.push_back(value);
        at = comma + 1;
    }
    return out;
}

template <typename T>
void ReadNumber(const std::string& ini, const char* key, T& target, int64_t minimum, int64_t maximum) {
    const std::vector<int64_t> n = Numbers(plat::ProfileGetString(ini, "initialization", key, ""));
    // A missing, malformed or out-of-range value leaves the target alone, so the default it came
    // with stays.
    if (n.size() == 1 && n[0] >= minimum && n[0] <= maximum) target = static_cast<T>(n[0]);
}

}  // namespace

TitleTemplateLook ReadTitleTemplateLook(const std::string& ini) {
    TitleTemplateLook look;
    ReadNumber(ini, "qztlc_preset_heightgroup", look.heightGroup, 1, 1000);
    ReadNumber(ini, "qztlc_preset_heighttitle", look.heightTitle, 1, 1000);
    ReadNumber(ini, "qztlc_preset_vfaderwidth", look.vfaderWidth, 0, 1000);
    ReadNumber(ini, "qztlc_preset_textcolorgroup", look.textColourGroup, 0, 0xFFFFFF);
    ReadNumber(ini, "qztlc_preset_textcolortitle", look.textColourTitle, 0, 0xFFFFFF);
    ReadNumber(ini, "qztlc_preset_textcolortitleselected", look.textColourTitleSelected, 0, 0xFFFFFF);
    ReadNumber(ini, "qztlc_preset_bkgcolor", look.backgroundColour, 0, 0xFFFFFF);
    const std::string font = plat::ProfileGetString(ini, "initialization", "qztlc_preset_font", "");
    // The value is a face name followed by three numbers, and all four are taken together or not
    // at all. "Arial, 14, 400, 0" sets height 14, weight 400 and charset 0; with one number
    // missing the default font stays complete.
    if (const size_t comma = font.find(','); comma != std::string::npos && comma > 0) {
        const std::vector<int64_t> n = Numbers(font.substr(comma + 1));
        if (n.size() == 3 && n[0] > 0 && n[0] <= 1000 && n[1] >= 0 && n[1] <= 1000 && n[2] >= 0 && n[2] <= 255) {
            look.fontFace = Trimmed(font.substr(0, comma));
            look.fontHeight = static_cast<int32_t>(n[0]);
            look.fontWeight = static_cast<int32_t>(n[1]);
            look.fontCharset = static_cast<int32_t>(n[2]);
        }
    }
    // Answers either exactly four numbers from 0 to 1000 or an empty vector, so the callers below
    // may index 0 to 3 once it is not empty.
    const auto rect = [&](const char* key) {
        std::vector<int64_t> n = Numbers(plat::ProfileGetString(ini, "initialization", key, ""));
        const bool ok = n.size() == 4 && std::all_of(n.begin(), n.end(), [](int64_t v) { return v >= 0 && v <= 1000; });
        return ok ? n : std::vector<int64_t>{};
    };
    if (auto m = rect("qztlc_preset_iconmargins"); !m.empty()) {
        look.iconMargins = {static_cast<LONG>(m[0]), static_cast<LONG>(m[1]), static_cast<LONG>(m[2]),
                            static_cast<LONG>(m[3])};
    }
    // The size is given as a rectangle: "0,0,64,48" means 64 by 48. Requiring right > left and
    // bottom > top keeps width and height at 1 or more.
    if (auto s = rect("qztlc_preset_iconsize"); !s.empty() && s[2] > s[0] && s[3] > s[1]) {
        look.iconWidth = static_cast<int32_t>(s[2] - s[0]);
        look.iconHeight = static_cast<int32_t>(s[3] - s[1]);
    }
    return look;
}

// Walks the RIFF file down to the ISBJ chunk of its INFO list. A file that cannot be opened, is
// not RIFF or lacks the chunk gives an empty string, the same as an empty subject.
std::string ReadTemplateSubject(const std::string& path) {
    HMMIO file = mmioOpen(path.c_str(), MMIO_READ);
    if (file == nullptr) return {};
    std::string subject;
    MMCKINFO form{};
    MMCKINFO info{};
    MMCKINFO chunk{};
    info.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    chunk.ckid = mmioFOURCC('I', 'S', 'B', 'J');
    if (mmioDescend(file, &form, nullptr, 0) == 0 && form.ckid == FOURCC_RIFF &&
        mmioDescend(file, &info, &form, MMIO_FINDLIST) == 0 && mmioDescend(file, &chunk, &info, MMIO_FINDCHUNK) == 0) {
        // The size was already cut to what the file holds.
        const int64_t size = std::min<int64_t>(chunk.cksize, kMaxSubjectBytes);
        // The string is the read buffer, so it is sized first and then cut to the bytes that
        // arrived; a failed read leaves it empty. The stored text may end in a NUL, which must not
        // stay in the string.
        subject.resize(static_cast<size_t>(size));
        const LONG got = mmioRead(file, subject.data(), static_cast<LONG>(size));
        subject.resize(got > 0 ? static_cast<size_t>(got) : 0);
        if (const size_t nul = subject.find('\0'); nul != std::string::npos) subject.resize(nul);
    }
    mmioClose(file);
    return subject;
}

// The spacing is copied from look_ here, so the look has to be final before this call. Without a
// placeholder the new control is dropped again and the answer is false; an empty rectangle keeps
// the control but sets no areas.
bool TitleTemplateList::Create(const RECT* placeholder, int32_t scrollBarHeight) {
    control_ = CreateTitleTreeList();
    if (control_ == nullptr) return false;
    control_->SetStyle(kListStyle);
    control_->SetViewMode(0);
    control_->SetSpacing(look_.iconWidth, look_.iconHeight);
    control_->SetNotifyTarget(kListNotifyMessage);
    if (placeholder == nullptr) {
        control_.reset();
        return false;
    }
    const RECT& r = *placeholder;
    if (r.right > r.left && r.bottom > r.top) {
        // Splits the placeholder into the rows, a strip on the right and a strip at the bottom.
        // For {12, 40, 202, 420} with w = 20 and h = 16, area 3 becomes {12, 40, 182, 404} and
        // area 5 {12, 404, 202, 420}.
        const LONG w = look_.vfaderWidth, h = scrollBarHeight;
        control_->SetAreaRect(1, r);
        control_->SetAreaRect(3, {r.left, r.top, r.right - w, r.bottom - h});
        control_->SetAreaRect(5, {r.left, r.bottom - h, r.right, r.bottom});
        control_->SetAreaRect(7, {r.right - w, r.top, r.right, r.top + 25});
        control_->SetAreaRect(8, {r.right - w, r.bottom - 28, r.right, r.bottom});
        // Fills the right strip between areas 7 and 8, so its 25 and 28 must match theirs. In the
        // same example it is {182, 65, 202, 392}.
        control_->SetAreaRect(4u | 0x80000000u, {r.right - w, r.top + 25, r.right, r.bottom - 28});
    }
    return true;
}

namespace {

// The row text of a template.
std::string TemplateRowText(const std::string& path, TitleTreeList& control, HTLITEM group) {
    // The preset's own name comes first, then the part of the subject after its colon, and last
    // the file name without extension.
    std::string name = GetPresetInfoText(path, false, false);
    if (const size_t dash = name.find("- "); dash != std::string::npos) name.erase(dash, 2);
    const std::string subject = ReadTemplateSubject(path);
    if (!subject.empty()) {
        // The text before the colon names the group, but only while the group is still called
        // "...", so normally the first template with such a subject decides. "Credits: Rolling"
        // renames the group to "Credits" and, if the preset has no name, gives the row "Rolling".
        const size_t colon = subject.find(':');
        if (colon != std::string::npos && colon > 0 && control.GetItemText(group) == "...")
            control.SetItemText(group, subject.substr(0, colon));
        if (!name.empty()) return name;
        std::string after = colon == std::string::npos ? subject : subject.substr(colon + 1);
        after.erase(0, after.find_first_not_of(" \t"));
        return after;
    }
    if (!name.empty()) return name;
    return fs::path(path).stem().string();
}

// State of one scan, shared by all levels of the recursion. It only refers to the control and the
// path, so both must outlive it; selectedItem stays 0 when no row matches.
struct Scan {
    TitleTreeList& control;
    const std::string& selected;
    HTLITEM selectedItem = 0;

    // Adds one folder's templates and then descends. Groups are inserted without a parent, so a
    // nested folder appears beside its parent folder, not beneath it. An unreadable folder is
    // skipped, and the depth limit bounds the recursion.
    void Folder(const fs::path& folder, int depth) {
        std::error_code ec;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        if (ec || depth > 64) return;
        HTLITEM group = 0;
        std::vector<fs::path> subfolders;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const fs::directory_entry& entry = *it;
            std::error_code e;
            // This test has to come before is_directory, which looks through links: a link to a
            // parent folder would otherwise be scanned again and again until the depth limit.
            if (entry.is_symlink(e)) {
                // Links are not followed into folders; a linked file is a file.
                if (!entry.is_regular_file(e)) continue;
            } else if (entry.is_directory(e)) {
                subfolders.push_back(entry.path());
                continue;
            }
            const std::string path = entry.path().string();
            if (!entry.is_regular_file(e) || GetTitleFileKind(path) != 2) continue;
            // The group is made at the first template found, so folders without templates leave no
            // empty heading. That first file's category names it, with "..." as the placeholder
            // that TemplateRowText may replace.
            if (group == 0) {
                std::string category = GetPresetInfoText(path, false, true);
                group = control.InsertItemText(category.empty() ? "..." : category);
            }
            const HTLITEM row = control.InsertItemText(TemplateRowText(path, control, group), group);
            // The row takes ownership of the path. Groups get no data, and the row height and
            // thumbnail code rely on that difference.
            control.SetItemData(row, std::make_unique<std::string>(path));
            // Compares the whole path without regard to case. If two files differ only in case,
            // the one visited last is selected.
            if (!selected.empty() && strcasecmp(path.c_str(), selected.c_str()) == 0) selectedItem = row;
        }
        if (group != 0) control.SortChildren(group);
        for (const fs::path& sub : subfolders) Folder(sub, depth + 1);
    }
};

}  // namespace

void TitleTemplateList::Fill(const std::string& folder, const std::string& selectedPath) {
    if (control_ == nullptr) return;
    // The paths are released while the rows that hold them still exist.
    control_->FreeItemData();
    control_->DeleteAllItems();
    Scan scan{*control_, selectedPath};
    if (!folder.empty()) scan.Folder(fs::path(folder), 0);
    // Groups are sorted only now because the scan can still rename them, and before EnsureVisible
    // because sorting moves rows.
    control_->SortChildren(0);
    if (scan.selectedItem != 0) {
        control_->SelectItem(scan.selectedItem);
        control_->EnsureVisible(scan.selectedItem);
    }
    LoadThumbnails();
}

namespace {

constexpr uint32_t kStretch = 1;  // the bitmap's fitting flag: stretched, not tiled

// Returns null when the bitmap cannot be created, so callers that draw into the result must check
// it.
std::unique_ptr<CQZ_DIB> Blank(int32_t w, int32_t h, uint32_t colour) {
    auto dib = std::make_unique<CQZ_DIB>();
    if (!dib->CreateFromParams(w, h, 24, 0)) return nullptr;
    dib->Fill(colour);
    return dib;
}

// The thumbnail file of a template: "Icons/<title>.jpg", else "Icons/_default_.jpg".
std::string ThumbnailFile(const std::string& templatePath) {
    // For "/titles/Intro/Fade.tfx" the first candidate is "/titles/Intro/Icons/Fade.jpg". The
    // Icons folder is looked up beside the template itself, so each template folder has its own
    // default picture.
    const fs::path p(templatePath);
    const fs::path icons = p.parent_path() / "Icons";
    std::error_code ec;
    fs::path file = icons / (p.stem().string() + ".jpg");
    if (fs::is_regular_file(file, ec)) return file.string();
    file = icons / "_default_.jpg";
    if (fs::is_regular_file(file, ec)) return file.string();
    return {};
}

}  // namespace

// Builds two image lists, one for normal and one for selected rows, and gives each template row an
// index into both. A picture that is missing or fails to load or draw costs only that row its
// thumbnail.
void TitleTemplateList::LoadThumbnails() {
    const int32_t w = look_.iconWidth, h = look_.iconHeight;
    normalImages_ = std::make_unique<TreeListImages>(w, h);
    selectedImages_ = std::make_unique<TreeListImages>(w, h);
    // One more than the item count, for the shared image 0.
    normalImages_->Reserve(static_cast<size_t>(control_->GetCount()) + 1);
    selectedImages_->Reserve(static_cast<size_t>(control_->GetCount()) + 1);
    // Image 0: the thumbnail of a template without a picture of its own.
    normalImages_->Add(Blank(w, h, look_.backgroundColour));
    selectedImages_->Add(Blank(w, h, look_.textColourTitleSelected));
    // The control receives plain pointers; this object keeps ownership, so the lists must stay
    // alive as long as the control uses them.
    control_->SetImageList(normalImages_.get(), 0);
    control_->SetImageList(selectedImages_.get(), 2);

    CQZ_DIB picture;  // thumbnails of one size decode into the same two blocks
    for (HTLITEM item : control_->ItemsInOrder()) {
        const std::string* path = control_->GetItemData(item);
        if (path == nullptr) continue;
        const std::string file = ThumbnailFile(*path);
        if (file.empty() || !picture.LoadFile(file)) continue;  // image 0 stays
        // A bitmap height can be negative, where the sign tells the row order, so only its
        // magnitude is used for fitting.
        const int32_t pw = picture.GetWidth(), ph = std::abs(picture.GetHeight());
        std::unique_ptr<CQZ_DIB> normal, selected;
        // One side being too large is enough to stretch. With 64 by 48 icons, a 128 by 48 picture
        // is squeezed to 64 by 48, while a 40 by 30 one keeps its size and goes to left = 12, top
        // = 0.
        if (pw > w || ph > h) {
            // Stretched, the aspect not kept.
            normal = Blank(w, h, 0);
            if (normal == nullptr || !normal->StretchInto(picture, {0, 0, pw, ph}, {0, 0, w, h}, kStretch, 1)) continue;
            selected = std::make_unique<CQZ_DIB>();
            // Copied from the already scaled bitmap, so the picture is scaled once. It covers the
            // whole icon, which leaves no margin for the selection colour.
            if (!selected->CreateFromParams(w, h, 24, 0) || !selected->StretchInto(*normal, {0, 0, w, h}, {0, 0, w, h}, 0, 1)) continue;
        } else {
            // Exactly the size, or smaller: centred horizontally at the top.
            const int32_t left = (w - pw) / 2;
            // The two versions differ only in the colour around the picture.
            normal = Blank(w, h, look_.backgroundColour);
            selected = Blank(w, h, look_.textColourTitleSelected);
            if (normal == nullptr || selected == nullptr ||
                !normal->StretchInto(picture, {0, 0, pw, ph}, {left, 0, left + pw, ph}, 0, 1) ||
                !selected->StretchInto(picture, {0, 0, pw, ph}, {left, 0, left + pw, ph}, 0, 1))
                continue;
        }
        const int32_t n = normalImages_->Add(std::move(normal));
        const int32_t s = selectedImages_->Add(std::move(selected));
        // Index 0 is the shared blank, so the row changes only when both lists took their bitmap.
        // Both indices are stored, so the lists need not stay in step.
        if (n > 0 && s > 0) control_->SetItemImages(item, n, s);
    }
}

// An item counts as a group only if it has children and no path; a childless item without a path
// gets the title height.
int32_t TitleTemplateList::RowHeight(HTLITEM item) const {
    if (control_ == nullptr) return 0;
    return control_->GetItemData(item) != nullptr || !control_->HasChildren(item) ? look_.heightTitle
                                                                                    : look_.heightGroup;
}

// Null for groups. The string belongs to the row, so copy it if it is needed after Fill or
// Destroy.
const std::string* TitleTemplateList::TemplatePath(HTLITEM item) const {
    if (control_ == nullptr || control_->HasChildren(item)) return nullptr;
    return control_->GetItemData(item);
}

bool TitleTemplateList::ToggleGroup(HTLITEM item) {
    if (control_ == nullptr || !control_->HasChildren(item)) return false;
    return control_->Expand(item, 3);
}

// False means the template must not be applied: there is no title, or the user declined the longer
// length. state has to be kept from one template to the next for the same title, because it holds
// the length to return to.
bool TitleTemplateList::CheckMinimumLength(const std::string& templatePath, PlayListEntry* ple, ProjektInfo* pi,
                                           TemplateLengthState& state) {
    if (ple == nullptr) return false;
    const int32_t minimum = GetPresetMinLength(templatePath.c_str());
    const int32_t rate = pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : 48000;
    const int32_t length = ple->ple_EndZeit - ple->ple_StartZeit;
    if (minimum >= 0) {
        // Taken once, before any lengthening, so a later template is measured against the title's
        // own length and not against one an earlier template caused.
        if (state.remembered < 0) state.remembered = length;
        // Seconds times rate can exceed 32 bits: 50000 s at 48000 is 2,400,000,000. The sum is
        // therefore done in 64 bits and capped at INT32_MAX before the shift.
        const int64_t needed = int64_t{minimum} * rate;
        if (state.remembered < needed) {
            const std::string text = LoadStringLogged(kTextTooShort);
            if (AskTwoButtonsRemembered(text.c_str(), kButtonYes, kButtonIgnore, "TtlLengthHint", nullptr,
                                        kTemplateIconExclamation) != 1)
                return false;
            // The title gets the template's length, also after an earlier template lengthened it.
            const int64_t delta = std::min<int64_t>(needed, INT32_MAX) - length;
            // The delta can be negative. At rate 48000 a 96000 title and a 5 s minimum give
            // +144000; a following template with a 3 s minimum needs 144000 while the title has
            // 240000, giving -96000.
            if (delta != 0) ShiftObjectWithNextLinkEx(pi, static_cast<int32_t>(delta), ple, nullptr, kTemplateMoveFlagsLength);
            state.lengthened = true;
            return true;
        }
    }
    // Reached when the template demands no length or the remembered length suffices. Continuing
    // the example, a 1 s minimum takes the title from 144000 back to 96000, a delta of -48000.
    if (state.lengthened) {
        // The length an earlier template added goes again, with the objects linked to the title.
        if (ple->ple_LinkNumber != 0 && pi != nullptr) {
            for (PlayListEntry* o : CollectObjectsWithLinkNumber(pi, ple->ple_LinkNumber)) {
                // The title carries the link number too and must survive the clearing.
                if (o == ple) continue;
                if (SampleInfo* track = FindTrackOfObjectIn(pi, o)) DeleteTrackObject(track, o);
            }
        }
        // Measured after the linked objects are gone, from the title's present length, so it also
        // undoes several template changes in a row.
        const int32_t delta = state.remembered - (ple->ple_EndZeit - ple->ple_StartZeit);
        if (delta != 0) ShiftObjectWithNextLinkEx(pi, delta, ple, nullptr, kTemplateMoveFlagsLength);
        state.lengthened = false;
    }
    return true;
}

// The control goes before the image lists because it holds plain pointers to them. Calling this
// twice, or without a control, does no harm.
void TitleTemplateList::Destroy() {
    if (control_ != nullptr) control_->FreeItemData();
    control_.reset();
    normalImages_.reset();
    selectedImages_.reset();
}

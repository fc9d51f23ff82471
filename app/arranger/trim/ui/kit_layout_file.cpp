/*
 * Reads a layout text and moves the controls of a kit window to the places it gives.
 * ApplyKitLayoutFile loads the bytes, ParseKitLayout collects them as placements merged by name,
 * and ApplyKitLayout looks each name up in the window's table and finds its control by id and
 * sub-index. A line that does not fit is dropped by itself and the rest still counts. The tree is
 * touched after parsing has succeeded, so a refused file leaves the window as it was.
 */
#include "app/arranger/trim/ui/kit_layout_file.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <string_view>

#include "core/log/logger.h"
#include "gui/NewStyleMixer/sctrl_records.h"
#include "platform/fs/special_folders.h"

namespace {

constexpr int32_t kMostUnits = 30000;  // a design size or place beyond is no layout

// The carriage return goes at the end too, because lines are split at the newline alone and a CRLF
// file would otherwise keep it in every value.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Folds the letters a to z and compares other bytes exactly, so the result does not depend on the
// locale.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Up to `most` comma-separated integers; their count, or -1 when one does not parse.
int Numbers(std::string_view s, int32_t* out, int most) {
    int n = 0;
    // An empty text gives 0 numbers, and a comma after the last number is tolerated, while an
    // empty part between two commas fails to parse.
    while (!s.empty()) {
        const size_t comma = s.find(',');
        const std::string_view part = Trim(s.substr(0, comma));
        // Checked before the store, so out needs room for no more than `most` values.
        if (n == most) return -1;
        int32_t v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The whole part has to be consumed: "12px" stops at the p and is refused, as is a value
        // too large for 32 bits.
        if (ec != std::errc() || end != part.data() + part.size()) return -1;
        out[n++] = v;
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return n;
}

// A place may be negative but a size may not, and zero sizes pass. The bounds also keep the sums
// in Place small.
bool SaneRect(const int32_t* r) {
    return r[0] >= -kMostUnits && r[0] <= kMostUnits && r[1] >= -kMostUnits && r[1] <= kMostUnits && r[2] >= 0 &&
           r[2] <= kMostUnits && r[3] >= 0 && r[3] <= kMostUnits;
}

// Finds the entry whatever the case of the name, or appends one, so a control's rectangle and
// label may come in either order. The pointer holds until the next append to placements; use it
// before asking for another name.
KitLayoutPlacement* PlacementFor(KitLayout& layout, std::string_view name) {
    for (KitLayoutPlacement& p : layout.placements)
        if (EqualNoCase(p.name, name)) return &p;
    layout.placements.push_back(KitLayoutPlacement{});
    layout.placements.back().name = std::string(name);
    return &layout.placements.back();
}

// The layout counts from the root's corner while the edges include the root's own place. With the
// root at 100,50 the rectangle 10,20,30,40 gives left 110, top 70, right 140, bottom 110 and
// offsets 10,20.
void Place(SctrlControl* c, const SctrlControl* root, const int32_t* r) {
    c->left = root->left + r[0];
    c->top = root->top + r[1];
    c->width = r[2];
    c->height = r[3];
    c->right = c->left + r[2];
    c->bottom = c->top + r[3];
    c->offsetX = r[0];
    c->offsetY = r[1];
}

}  // namespace

bool ParseKitLayout(const char* data, size_t size, KitLayout* out) {
    if (out == nullptr) return false;
    *out = KitLayout{};
    if (data == nullptr || size == 0 || size >= kKitLayoutMaxBytes) return false;
    std::string_view text(data, size);
    enum class Section { kNone, kWindow, kControls } section = Section::kNone;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = Trim(text.substr(0, newline));
        // The last line may lack a newline; taking the whole rest then ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A missing bracket is tolerated, so "[Window" still opens the section. Spaces inside
            // the brackets are kept and make the name unknown.
            const std::string_view name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            // An unknown section turns parsing off until the next heading, so its keys cannot be
            // taken for controls.
            section = EqualNoCase(name, "Window") ? Section::kWindow
                      : EqualNoCase(name, "Controls") ? Section::kControls
                                                      : Section::kNone;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key.empty()) continue;
        if (section == Section::kWindow) {
            int32_t v = 0;
            // A value that fails leaves the earlier one standing: Width=662 followed by Width=x
            // stays 662.
            if (Numbers(value, &v, 1) != 1 || v < 0 || v > kMostUnits) continue;
            if (EqualNoCase(key, "Width")) out->width = v;
            else if (EqualNoCase(key, "Height")) out->height = v;
            else if (EqualNoCase(key, "Caption")) out->caption = v != 0;
            continue;
        }
        if (section != Section::kControls) continue;
        const size_t dot = key.find('.');
        if (dot != std::string_view::npos) {
            // The first dot splits the key, so a control whose name contains a dot cannot be
            // placed from a file.
            if (!EqualNoCase(key.substr(dot + 1), "Label") || dot == 0) continue;
            KitLayoutPlacement* p = PlacementFor(*out, key.substr(0, dot));
            // Labels fit the kit's label field, cut between characters.
            std::string label(value.substr(0, kSctrlLabelBytes - 1));
            // In UTF-8 a byte of the form 10xxxxxx continues a character. If the first byte left
            // out is one, the cut lies inside a character, and bytes are dropped until the cut
            // stands before a character's start.
            while (!label.empty() && label.size() < value.size() &&
                   (static_cast<unsigned char>(value[label.size()]) & 0xC0) == 0x80)
                label.pop_back();
            p->label = label;
            p->hasLabel = true;
            continue;
        }
        int32_t numbers[8] = {};
        const int n = Numbers(value, numbers, 8);
        if (n != 4 && n != 8) continue;
        if (!SaneRect(numbers) || (n == 8 && !SaneRect(numbers + 4))) continue;
        KitLayoutPlacement* p = PlacementFor(*out, key);
        // A later line for the same name replaces the earlier rectangles; count tells how many of
        // the two are valid.
        p->count = n / 4;
        std::memcpy(p->rects, numbers, sizeof(int32_t) * static_cast<size_t>(n));
    }
    return true;
}

int ApplyKitLayout(SctrlControl* root, const KitLayout& layout, const KitControlName* table, size_t rows) {
    if (root == nullptr) return 0;
    // Both sizes are needed; a layout with just one of them leaves the root's size alone.
    if (layout.width > 0 && layout.height > 0) {
        root->width = layout.width;
        root->height = layout.height;
        root->right = root->left + layout.width;
        root->bottom = root->top + layout.height;
    }
    int placed = 0;
    for (const KitLayoutPlacement& p : layout.placements) {
        const KitControlName* row = nullptr;
        for (size_t i = 0; i < rows && row == nullptr; ++i)
            if (table[i].name != nullptr && EqualNoCase(table[i].name, p.name)) row = &table[i];
        if (row == nullptr) continue;  // a name this window does not have
        // The bound of 2 matches the two rectangles a placement can hold, whatever count the table
        // gives.
        for (int32_t sub = 0; sub < row->count && sub < 2; ++sub) {
            SctrlControl* c = SctrlFindById(root, row->id, row->count > 1 ? sub : -1, -1);
            if (c == nullptr) continue;  // not made in this mode
            if (p.count > 0) {
                // A pair given a single rectangle uses it for both buttons, because rects[1] was
                // not filled by that line.
                Place(c, root, p.rects[p.count > 1 ? sub : 0]);
                ++placed;
            }
            // A label alone does not add to the count returned, and it keeps the position the
            // control's label already had.
            if (p.hasLabel) SctrlSetLabel(c, p.label.c_str(), c->labelX, c->labelY);
        }
    }
    return placed;
}

std::string KitFolder() { return plat::ProgramDataFolder() + "/Bitmaps/Mixer"; }

int ApplyKitLayoutFile(SctrlControl* root, const char* fileName, const KitControlName* table, size_t rows,
                       const std::string& folder, KitLayout* layout) {
    if (fileName == nullptr) return -1;
    const std::string path = (folder.empty() ? KitFolder() : folder) + "/" + fileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        TraceLine("Mixer kit: the layout file %s is missing\n", path.c_str());
        return -1;
    }
    std::string bytes;
    char chunk[4096];
    // The last read usually comes up short and fails, yet its bytes count; the read after it gets
    // nothing and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        // Reading stops once the size is certain to be refused: a file of 70000 bytes ends after
        // 16 chunks, at 65536.
        if (bytes.size() >= kKitLayoutMaxBytes) break;
    }
    KitLayout read;
    if (!ParseKitLayout(bytes.data(), bytes.size(), &read)) {
        TraceLine("Mixer kit: the layout file %s is empty or too large\n", path.c_str());
        return -1;
    }
    const int placed = ApplyKitLayout(root, read, table, rows);
    if (layout != nullptr) *layout = std::move(read);
    return placed;
}

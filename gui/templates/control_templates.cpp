/*
 * Loads control template files and shares each loaded file among its users. A request resolves the
 * path to its canonical form, looks for it in the cache and otherwise loads a new entry, which
 * joins the cache only if loading succeeds. Loading notes the bitmap paths of the general section,
 * reads every section with a known class into a record through the class table, and then reads the
 * unresolved ones again until nothing changes. Class readers call back into the entry for bitmaps,
 * base templates and references, so they depend on the bitmap paths and the sorted template list
 * being in place.
 */
#include "gui/templates/control_templates.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/config/ini_file_reader.h"
#include "gui/controls/base/dib_list.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/templates/button_templates.h"
#include "gui/templates/dialog_templates.h"
#include "gui/templates/list_control_templates.h"
#include "gui/templates/tree_list_view_templates.h"
#include "gui/templates/value_control_templates.h"

namespace {

// The order is shared with statePaths_ and with the switches of GetGeneralDIB and GetStatePath;
// change them together.
constexpr const char* kStateNames[4] = {"dibStandard", "dibPressed", "dibHilite", "dibDisabled"};
// Paths are at most this long (a longer one is an error, never cut).
constexpr size_t kTemplatePathMax = 259;

// The spelling here is the canonical class name: AddTemplate matches it without regard to case and
// stores it, and later comparisons are exact. The name a reader passes to CopyBaseTemplate must
// therefore be spelt as in its row.
const QZTemplateClass kClasses[] = {
    {"CQZ_UniButton", &NewUniButtonDesign, &ReadUniButtonTemplate, &CopyUniButtonDesign, &DeleteUniButtonDesign},
    {"CQZ_Static", &NewStaticDesign, &ReadStaticTemplate, &CopyStaticDesign, &DeleteStaticDesign},
    {"CQZ_ColorFrame", &NewColorFrameDesign, &ReadColorFrameTemplate, &CopyColorFrameDesign,
     &DeleteColorFrameDesign},
    {"CQZ_BeautyDialog", &NewDialogDesign, &ReadDialogTemplate, &CopyDialogDesign, &DeleteDialogDesign},
    {"CQZ_Menu", &NewMenuDesign, &ReadMenuTemplateSection, &CopyMenuDesign, &DeleteMenuDesign},
    {"CQZ_ComboBox", &NewComboBoxDesign, &ReadComboBoxTemplate, &CopyComboBoxDesign, &DeleteComboBoxDesign},
    {"CQZ_Edit", &NewEditDesign, &ReadEditTemplate, &CopyEditDesign, &DeleteEditDesign},
    {"CQZ_ListBox", &NewListBoxDesign, &ReadListBoxTemplate, &CopyListBoxDesign, &DeleteListBoxDesign},
    {"CQZ_ScrollBar", &NewScrollBarDesign, &ReadScrollBarTemplate, &CopyScrollBarDesign, &DeleteScrollBarDesign},
    {"CQZ_SpinButtonCtrl", &NewSpinButtonDesign, &ReadSpinButtonTemplate, &CopySpinButtonDesign,
     &DeleteSpinButtonDesign},
    {"CQZ_RichEditCtrlEx", &NewRichEditDesign, &ReadRichEditTemplate, &CopyRichEditDesign, &DeleteRichEditDesign},
    {"CQZ_DateTimeCtrl", &NewDateTimeDesign, &ReadDateTimeTemplate, &CopyDateTimeDesign, &DeleteDateTimeDesign},
    {"CQZ_Fader", &NewFaderDesign, &ReadFaderTemplate, &CopyFaderDesign, &DeleteFaderDesign},
    {"CQZ_PeakMeterCtrl", &NewPeakMeterDesign, &ReadPeakMeterTemplate, &CopyPeakMeterDesign, &DeletePeakMeterDesign},
    {"CQZ_Knob", &NewKnobDesign, &ReadKnobTemplate, &CopyKnobDesign, &DeleteKnobDesign},
    {"CQZ_ColorWheel", &NewColorWheelDesign, &ReadColorWheelTemplate, &CopyColorWheelDesign,
     &DeleteColorWheelDesign},
    {"CQZ_FarbTafelCtrl", &NewColorTableDesign, &ReadColorTableTemplate, &CopyColorTableDesign,
     &DeleteColorTableDesign},
    // Tree-list views read their sections on request; the file keeps records of
    // this class so that a view section's "baseTemplate" can name one.
    {"CQZ_QZTLCView", &NewTreeListViewDesign, &ReadTreeListViewTemplate, &CopyTreeListViewDesign,
     &DeleteTreeListViewDesign},
};

// The sizes are compared first, otherwise a string that is only the beginning of the other would
// count as equal.
bool EqualNoCase(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && ::strncasecmp(a.c_str(), b, a.size()) == 0;
}

// The limit excludes the terminator, hence the extra byte. A missing key and an empty value both
// give an empty string, so callers cannot tell them apart.
std::string Value(CQZIniFileReader* reader, const char* section, const char* key, size_t most) {
    std::vector<char> buffer(most + 1, '\0');
    if (reader->GetString(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size())) == 0) return {};
    return buffer.data();
}

// Every section name, the buffer growing while the answer says it was cut.
std::vector<std::string> SectionNames(CQZIniFileReader& reader) {
    // The names come back one after another, each closed by a zero byte. A length of two less than
    // the buffer means the list was cut: 10238 for 10240 bytes makes the buffer 20480 and asks
    // again. A list that happens to fit exactly just costs one more round.
    std::vector<char> buffer(10240);
    for (;;) {
        const DWORD length = reader.GetSectionNames(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length + 2 != buffer.size()) {
            std::vector<std::string> names;
            for (size_t at = 0; at < length && buffer[at] != '\0';) {
                names.emplace_back(buffer.data() + at);
                at += names.back().size() + 1;
            }
            return names;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

struct CacheRecord {
    std::string canonical;
    std::unique_ptr<CQZControlTemplateCacheEntry> entry;
};

// The owner is the thread that first touches the cache, since the static is built then.
struct TemplateCache {
    std::vector<CacheRecord> records;
    bool releaseRegistered = false;
    std::thread::id owner = std::this_thread::get_id();
};

TemplateCache& Cache() {
    static TemplateCache cache;
    // Other threads pass the check while the cache is empty; once it holds an entry, only the
    // owner may come here.
    assert(cache.records.empty() || cache.owner == std::this_thread::get_id());
    return cache;
}

}  // namespace

const QZTemplateClass* FindTemplateClass(const std::string& name) {
    for (const QZTemplateClass& c : kClasses) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

bool DeleteTemplateRecord(const std::string& className, void* record) {
    if (className == "unknown") return true;
    const QZTemplateClass* c = FindTemplateClass(className);
    if (c == nullptr || record == nullptr) return false;
    c->destroy(record);
    return true;
}

CQZControlTemplateCacheEntry::CQZControlTemplateCacheEntry() = default;

// Also runs for an entry whose Load failed half-way, so it undoes just what was reached: a set
// reader_ means it was pinned, and a bitmap never acquired is null and skipped.
CQZControlTemplateCacheEntry::~CQZControlTemplateCacheEntry() {
    for (QZControlTemplate& t : templates_) DeleteTemplateRecord(t.className, t.design);
    if (reader_) PinCachedIniFileReader(reader_.get(), false);
    if (CQZ_DIBList* list = GetDIBList()) {
        for (auto& [name, bitmap] : bitmaps_) {
            if (bitmap.dib != nullptr) list->ReleaseImage(&bitmap.dib);
        }
    }
}

// Backslashes become slashes and a relative path is put behind the folder: "a\b.bmp" in "/skin/"
// gives "/skin/a/b.bmp". The limit applies to the joined path, and a longer one gives an empty
// string.
std::string CQZControlTemplateCacheEntry::JoinPath(const std::string& value) const {
    std::string path = value;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] != '/') path = folder_ + path;
    return path.size() > kTemplatePathMax ? std::string() : path;
}

bool CQZControlTemplateCacheEntry::Load(const std::string& folder, const std::string& fileName) {
    folder_ = folder;
    fileName_ = fileName;
    reader_ = GetCachedIniFileReader((folder + fileName).c_str());
    if (!reader_) return false;
    CQZIniFileReader* r = reader_.get();
    // Only paths are noted here, for the four state names and dib0 to dib99; GetNamedDIB acquires
    // an image on first use. Without a bitmap list the map stays empty and every bitmap lookup
    // answers null.
    if (GetDIBList() != nullptr) {
        std::vector<std::string> names(std::begin(kStateNames), std::end(kStateNames));
        for (int i = 0; i <= 99; ++i) names.push_back("dib" + std::to_string(i));
        for (const std::string& name : names) {
            const std::string value = Value(r, "general", name.c_str(), 255);
            const std::string path = value.empty() ? std::string() : JoinPath(value);
            if (!path.empty()) bitmaps_[name] = Bitmap{path, nullptr, false};
        }
    }
    // Undone by the destructor, which unpins whenever reader_ is set; a return placed between the
    // reader check and this line would unbalance the two.
    PinCachedIniFileReader(r, true);
    for (int i = 0; i < 4; ++i) {
        const std::string value = Value(r, "general", kStateNames[i], 255);
        // A state that is not named is allowed and leaves its path empty; one that is named must
        // be readable, or the whole file is refused.
        if (value.empty()) continue;
        statePaths_[i] = JoinPath(value);
        if (statePaths_[i].empty() || ::access(statePaths_[i].c_str(), R_OK) != 0) return false;
    }

    // Register pass: each template in its sorted place, so later ones find their bases.
    passes_ = 1;
    for (const std::string& section : SectionNames(*r)) {
        if (EqualNoCase(section, "general") || section.size() > kTemplateNameMax) continue;
        const std::string className = Value(r, section.c_str(), "controlClass", kTemplateNameMax);
        if (className.empty()) continue;
        AddTemplate(section.c_str(), className);
    }
    // Resolution passes until a pass leaves as many unresolved as the one before.
    for (int previous = -1;;) {
        int unresolved = 0;
        for (QZControlTemplate& t : templates_) {
            if (t.resolved != 0) continue;
            ++unresolved;
            const QZTemplateClass* c = FindTemplateClass(t.className);
            t.resolved = c != nullptr && c->read(r, t.name.c_str(), t.design, this) ? 1 : 0;
        }
        ++passes_;
        if (unresolved == previous) break;
        previous = unresolved;
    }
    return true;
}

// A class that is not in the table is still registered, without a record and counted as resolved,
// so the later passes leave it alone.
void CQZControlTemplateCacheEntry::AddTemplate(const char* section, const std::string& className) {
    QZControlTemplate added;
    added.name = section;
    const QZTemplateClass* c = nullptr;
    for (const QZTemplateClass& known : kClasses) {
        if (EqualNoCase(className, known.name)) c = &known;
    }
    if (EqualNoCase(className, "unknown")) added.className = "unknown";
    else added.className = c != nullptr ? c->name : className;
    if (c != nullptr) {
        added.design = c->create();
        // Read before it is inserted, so only sections listed earlier can be found as bases in
        // this pass.
        added.resolved = c->read(reader_.get(), section, added.design, this) ? 1 : 0;
    }
    // Keeps the list sorted by name, which the binary search in FindTemplateIndex relies on.
    // Inserting shifts indices, so an index holds only until the next insertion; the records stay
    // at their addresses because only the pointers move.
    auto at = std::lower_bound(templates_.begin(), templates_.end(), added.name,
                               [](const QZControlTemplate& t, const std::string& name) { return t.name < name; });
    if (at != templates_.end() && at->name == added.name) {
        DeleteTemplateRecord(added.className, added.design);  // a section is listed once
        return;
    }
    templates_.insert(at, std::move(added));
}

// Names are compared exactly, case included, unlike class names.
int CQZControlTemplateCacheEntry::FindTemplateIndex(const char* name) const {
    if (name == nullptr || templates_.empty()) return -1;
    const std::string wanted(name);
    auto at = std::lower_bound(templates_.begin(), templates_.end(), wanted,
                               [](const QZControlTemplate& t, const std::string& n) { return t.name < n; });
    return at != templates_.end() && at->name == wanted ? static_cast<int>(at - templates_.begin()) : -1;
}

// The result is a copy, but its design pointer still belongs to the entry and must not be freed by
// the caller.
QZControlTemplate CQZControlTemplateCacheEntry::GetTemplate(int index) const {
    if (index < 0 || index >= GetTemplateCount()) return QZControlTemplate{};
    return templates_[static_cast<size_t>(index)];
}

CQZ_DIB* CQZControlTemplateCacheEntry::GetNamedDIB(const std::string& name) {
    auto found = bitmaps_.find(name);
    if (found == bitmaps_.end()) return nullptr;
    Bitmap& bitmap = found->second;
    if (!bitmap.asked) {
        // Marked before the attempt, so an image is asked for once: a failed load, or a missing
        // bitmap list, is remembered as null and not tried again.
        bitmap.asked = true;
        if (CQZ_DIBList* list = GetDIBList()) bitmap.dib = list->AcquireImage(bitmap.path, false);
    }
    return bitmap.dib;
}

CQZ_DIB* CQZControlTemplateCacheEntry::GetGeneralDIB(int state) {
    switch (state) {
        case kTemplateDibStandard: return GetNamedDIB(kStateNames[0]);
        case kTemplateDibPressed: return GetNamedDIB(kStateNames[1]);
        case kTemplateDibHilite: return GetNamedDIB(kStateNames[2]);
        case kTemplateDibDisabled: return GetNamedDIB(kStateNames[3]);
        // The states are single bits, not a mask: a combination such as 3 gives null.
        default: return nullptr;
    }
}

CQZ_DIB* CQZControlTemplateCacheEntry::GetDIB(const char* section, const char* key, const char* fallbackName) {
    if (!reader_ || section == nullptr || key == nullptr) return nullptr;
    const std::string value = Value(reader_.get(), section, key, 254);
    // The value is a name from the general section such as "dib7", not a path. The fallback stands
    // in only for a missing key; a name that was not registered gives null.
    return GetNamedDIB(!value.empty() ? value : std::string(fallbackName != nullptr ? fallbackName : ""));
}

const std::string& CQZControlTemplateCacheEntry::GetStatePath(int state) const {
    // Static because a reference to it is returned and has to outlive the call.
    static const std::string none;
    switch (state) {
        case kTemplateDibStandard: return statePaths_[0];
        case kTemplateDibPressed: return statePaths_[1];
        case kTemplateDibHilite: return statePaths_[2];
        case kTemplateDibDisabled: return statePaths_[3];
        default: return none;
    }
}

bool CQZControlTemplateCacheEntry::CopyBaseTemplate(const char* section, const char* className, void* record) {
    const std::string base = Value(reader_.get(), section, "baseTemplate", kTemplateNameMax);
    // No base counts as resolved and leaves the record as it is.
    if (base.empty()) return true;
    const int index = FindTemplateIndex(base.c_str());
    if (index < 0) return false;
    const QZControlTemplate& found = templates_[static_cast<size_t>(index)];
    // The last test refuses a template that names itself, which can be found once it is in the
    // list.
    if (found.className != className || found.design == nullptr || found.design == record) return false;
    // The lookup cannot fail here: a record exists only for a class of the table.
    FindTemplateClass(found.className)->copy(record, found.design);
    return true;
}

// Returns the entry's own record, not a copy, so the pointer ends with the entry. A null result
// with *present true means the name was given but not matched, which is different from a key left
// out.
void* CQZControlTemplateCacheEntry::FindReference(const char* section, const char* key, const char* className,
                                                 bool* present) {
    const std::string name = Value(reader_.get(), section, key, kTemplateNameMax);
    if (present != nullptr) *present = !name.empty();
    const int index = name.empty() ? -1 : FindTemplateIndex(name.c_str());
    if (index < 0) return nullptr;
    const QZControlTemplate& found = templates_[static_cast<size_t>(index)];
    return found.className == className ? found.design : nullptr;
}

size_t CQZControlTemplateCacheEntry::LoadedBitmaps() const {
    return static_cast<size_t>(std::count_if(bitmaps_.begin(), bitmaps_.end(),
                                             [](const auto& b) { return b.second.dib != nullptr; }));
}

CQZControlTemplateCacheEntry* GetControlTemplateFile(const std::string& folder, const std::string& fileName) {
    TemplateCache& cache = Cache();
    // Different spellings of a path, through links or "..", must meet in one entry. A file that
    // does not exist already ends here.
    char* resolved = ::realpath((folder + fileName).c_str(), nullptr);
    if (resolved == nullptr) return nullptr;
    const std::string canonical(resolved);
    std::free(resolved);
    for (CacheRecord& record : cache.records) {
        if (record.canonical == canonical) {
            ++record.entry->users;
            return record.entry.get();
        }
    }
    auto entry = std::make_unique<CQZControlTemplateCacheEntry>();
    if (!entry->Load(folder, fileName)) return nullptr;
    // Registered once, after the first successful load; while the library object is not alive, the
    // next newly loaded file tries again.
    if (!cache.releaseRegistered && IsGuiLibraryObjectAlive()) {
        RegisterGuiLibraryRelease(&ReleaseAllControlTemplateFiles);
        cache.releaseRegistered = true;
    }
    entry->users = 1;
    cache.records.push_back(CacheRecord{canonical, std::move(entry)});
    return cache.records.back().entry.get();
}

bool ReleaseControlTemplateFile(CQZControlTemplateCacheEntry* entry) {
    TemplateCache& cache = Cache();
    // The pointer is only compared until a match is found, so one that is not in the cache is
    // never dereferenced.
    auto found = std::find_if(cache.records.begin(), cache.records.end(),
                              [&](const CacheRecord& r) { return r.entry.get() == entry; });
    if (entry == nullptr || found == cache.records.end()) return false;
    // Erasing the record destroys the entry with its records, so pointers obtained from it end
    // here too.
    if (--entry->users <= 0) cache.records.erase(found);
    return true;
}

void ReleaseAllControlTemplateFiles() {
    TemplateCache& cache = Cache();
    cache.records.clear();
    // Cleared so that the next file loaded registers the release again.
    cache.releaseRegistered = false;
}

size_t GetControlTemplateFileCount() { return Cache().records.size(); }

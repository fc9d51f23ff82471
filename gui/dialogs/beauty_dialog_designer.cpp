/*
 * Turns an INI layout into the live controls of a skinned dialog and can write the result back as
 * a layout file. LoadLayout drives the work: sections become records in entries_, control objects
 * are made from them, templates give those objects their windows, and alignment lines then become
 * anchors in the layout manager. The steps must keep this order, because templates need the
 * objects and anchors need the windows. registry_ maps control names to dialog ids and is shared
 * by the template and alignment steps, while listeners are told of progress and can veto or alter
 * controls on the way. GenerateLayoutText rebuilds the text from the same entries, and WriteLayout
 * swaps it in for the old file, which is kept as a backup.
 */
#include "gui/dialogs/beauty_dialog_designer.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <fcntl.h>

#include "core/config/ini_file_reader.h"
#include "core/files/path_helpers.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/designs/designer_fields.h"
#include "gui/designs/list_control_designs.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "gui/dialogs/control_classes_services.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/windows/window_anchoring.h"
#include "platform/base/clock.h"

// Listener notifications.

void CQZ_BeautyDialogDesignerListenerAccu::NotifyDialogSectionRead(CQZ_Sender* sender, const char* dialogName,
                                                                   void* layoutReader)
{
    NotifyEach(
        kDesignerEventDialogSectionRead, [&](CQZ_BeautyDialogDesignerListener& listener) {
            listener.qzbddDialogSectionRead(sender, dialogName, layoutReader);
        });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyTemplateFilesLoaded(CQZ_Sender* sender, void* layoutReader,
                                                                     void* controlTemplateFile,
                                                                     void* dialogControlTemplateFile)
{
    NotifyEach(
        kDesignerEventTemplateFilesLoaded, [&](CQZ_BeautyDialogDesignerListener& listener) {
            listener.qzbddTemplateFilesLoaded(sender, layoutReader, controlTemplateFile, dialogControlTemplateFile);
        });
}

// ReadControlSections asks this before it stores a section. A false result drops the control
// altogether, so it gets no entry, no object and no window.
bool CQZ_BeautyDialogDesignerListenerAccu::NotifyAcceptControlType(CQZ_Sender* sender, const std::string& type)
{
    return NotifyAllAgree(kDesignerEventAcceptControlType, [&](CQZ_BeautyDialogDesignerListener& listener) {
        return listener.qzbddAcceptControlType(sender, type);
    });
}

// The entry is the record already stored in entries_, so a listener's changes reach the later
// passes. The pointer is good for the time of the call, since the next section added can move the
// vector's storage.
void CQZ_BeautyDialogDesignerListenerAccu::NotifyControlEntryRead(CQZ_Sender* sender, QZLayoutControlEntry* entry,
                                                                  void* layoutReader)
{
    NotifyEach(kDesignerEventControlEntryRead, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddControlEntryRead(sender, entry, layoutReader);
    });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyLayoutLoaded(CQZ_Sender* sender, void* layoutReader)
{
    NotifyEach(kDesignerEventLayoutLoaded, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddLayoutLoaded(sender, layoutReader);
    });
}

// The caller passes a pointer that holds null, and CreateControl takes a null left there as
// failure to make the control.
void CQZ_BeautyDialogDesignerListenerAccu::NotifyInstantiateUnknownControl(CQZ_Sender* sender,
                                                                           const std::string& name,
                                                                           const RECT& position, bool create,
                                                                           CWnd** control)
{
    NotifyEach(kDesignerEventInstantiateUnknownControl, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddInstantiateUnknownControl(sender, name, position, create, control);
    });
}

// window and id are filled in by the listener. On entry window is null, and id is that of the
// dialog item the section names, or -1 when there is no such item.
void CQZ_BeautyDialogDesignerListenerAccu::NotifyApplyUnknownTemplate(CQZ_Sender* sender, const std::string& name,
                                                                      const std::string& templateName,
                                                                      const RECT& position, bool create,
                                                                      HWND* window, int* id,
                                                                      CQZControlTemplateCacheEntry* templateFile)
{
    NotifyEach(kDesignerEventApplyUnknownTemplate, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddApplyUnknownTemplate(sender, name, templateName, position, create, window, id, templateFile);
    });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyDestroyUnknownControl(CQZ_Sender* sender, const std::string& name,
                                                                       const RECT& position, bool create)
{
    NotifyEach(kDesignerEventDestroyUnknownControl, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddDestroyUnknownControl(sender, name, position, create);
    });
}

// Sent after the layout's fields are in the record and before the template is applied, so edits to
// the design take effect in the window. A changed id is written back into the record by
// ApplyControlTemplate.
void CQZ_BeautyDialogDesignerListenerAccu::NotifyBeforeButtonTemplate(CQZ_Sender* sender, QZUniButtonDesign* design,
                                                                      int* id, const std::string& name)
{
    NotifyEach(kDesignerEventBeforeButtonTemplate, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddBeforeButtonTemplate(sender, design, id, name);
    });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyBeforeStaticTemplate(CQZ_Sender* sender, QZStaticDesign* design,
                                                                      int* id, const std::string& name)
{
    NotifyEach(kDesignerEventBeforeStaticTemplate, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddBeforeStaticTemplate(sender, design, id, name);
    });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyBeforeEditTemplate(CQZ_Sender* sender, QZEditDesign* design,
                                                                    int* id, const std::string& name)
{
    NotifyEach(kDesignerEventBeforeEditTemplate, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddBeforeEditTemplate(sender, design, id, name);
    });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyBeforeFaderTemplate(CQZ_Sender* sender, QZFaderDesign* design,
                                                                     int* id, const std::string& name)
{
    NotifyEach(kDesignerEventBeforeFaderTemplate, [&](CQZ_BeautyDialogDesignerListener& listener) {
        listener.qzbddBeforeFaderTemplate(sender, design, id, name);
    });
}

namespace {

// Buffer sizes in bytes for the reads below. Control values get more room than those of the dialog
// section.
constexpr DWORD kDialogValueSize = 260;
constexpr DWORD kControlValueSize = 2048;
constexpr DWORD kSectionListSize = 5120;
constexpr DWORD kAlignmentListSize = 4096;
constexpr DWORD kAlignmentValueSize = 256;
// Range of ids handed out to created controls. Results outside it are turned into 0, which callers
// read as "no id free".
constexpr int kFirstControlId = 101;
// Also sizes the table of taken ids in LoadLayout: 0xDFFF + 1 gives 57344 flags, one for each id
// from 0 up.
constexpr int kLastControlId = 0xDFFF;

// Four zeros stand for "no position given". A rectangle without area such as 5, 5, 5, 5 still
// counts as a position.
bool LayoutRectIsEmpty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The value of a key, or nothing when it is missing or empty.
bool ReadValue(CQZIniFileReader* reader, const char* section, const char* key, DWORD size, std::string* out) {
    // Zero-filled, so the test below sees an empty string even if the reader puts nothing into the
    // buffer.
    std::vector<char> buffer(size, '\0');
    reader->GetString(section, key, "", buffer.data(), size);
    // out is left untouched here. Callers rely on that to keep a default or an earlier value when
    // the key is missing.
    if (buffer[0] == '\0') return false;
    *out = buffer.data();
    return true;
}

// Section names in file order, read into a buffer of the size given.
std::vector<std::string> SectionNames(CQZIniFileReader* reader, DWORD size) {
    std::vector<char> buffer(size, '\0');
    reader->GetSectionNames(buffer.data(), size);
    std::vector<std::string> names;
    // The names lie one after another, each ended by a zero byte, and an empty name ends the list:
    // "dialog\0OK\0\0" gives "dialog" and "OK". The bound on p ends the walk when the list fills
    // the buffer.
    for (const char* p = buffer.data(); p < buffer.data() + size && *p != '\0'; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

bool HasName(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

// A name of "ALIGNMENT" and a non-zero decimal number.
bool IsAlignmentSection(const std::string& name) {
    // At least one character must follow the nine letters, and case counts. "ALIGNMENT12" yields
    // 12 and is an alignment section, while "ALIGNMENT0" and "ALIGNMENTx" both yield 0 and are
    // read as controls.
    if (name.size() <= 9 || name.compare(0, 9, "ALIGNMENT") != 0) return false;
    return std::strtol(name.c_str() + 9, nullptr, 10) != 0;
}

// Without a string table the result is 0, which the entry code takes as "no style given".
uint32_t ParseFlags(const std::string& text) {
    uint32_t value = 0;
    if (CQZStringAndIntTable* table = GetStringAndIntTable()) table->ParseFlagList(text.c_str(), &value);
    return value;
}

// Signed twin of ParseFlags for the alignment codes. With no table it gives 0, a code that
// ReadAlignmentLine accepts on every side.
int32_t ParseCode(const std::string& text) {
    int32_t value = 0;
    if (CQZStringAndIntTable* table = GetStringAndIntTable()) table->ParseFlagList(text.c_str(), &value);
    return value;
}

// Coordinates and offsets read from a layout stay within this magnitude, so
// that no sum or difference of them overflows.
constexpr long kLayoutCoordinateLimit = 1000000;

// strtol saturates on numbers too large for a long, and the clamp then brings them to the limit,
// so 99999999999 becomes 1000000 and the narrowing cast loses nothing. When text holds no number,
// end equals text and the value is 0.
int32_t ReadCoordinate(const char* text, char** end) {
    const long value = std::strtol(text, end, 10);
    return static_cast<int32_t>(std::clamp(value, -kLayoutCoordinateLimit, kLayoutCoordinateLimit));
}

// The class services answer an empty canonical name for a type they do not know.
bool IsKnownClass(const std::string& type) { return !GetControlClassServices().CanonicalClassName(type).empty(); }

// The classes that take their window from a template, and which of them
// carry their text into the window and take an extended style.
struct TemplatedClass {
    const char* name;
    bool text;
    bool exStyle;
};
// The name must equal the layout's type exactly. The first three classes take a text, and
// CQZ_ListBox is the one entry that ignores styleEx.
constexpr TemplatedClass kTemplatedClasses[] = {
    {"CQZ_UniButton", true, true},       {"CQZ_Static", true, true},        {"CQZ_ColorFrame", true, true},
    {"CQZ_Fader", false, true},          {"CQZ_ComboBox", false, true},     {"CQZ_ListBox", false, false},
    {"CQZ_PeakMeterCtrl", false, true},  {"CQZ_ScrollBar", false, true},    {"CQZ_SpinButtonCtrl", false, true},
    {"CQZ_RichEditCtrlEx", false, true}, {"CQZ_DateTimeCtrl", false, true}, {"CQZ_FarbTafelCtrl", false, true},
    {"CQZ_Knob", false, true},           {"CQZ_ColorWheel", false, true},   {"CQZ_Edit", false, true},
};

// A null result is no error: ApplyControlTemplate then skips the design record and just takes over
// whatever window the control object has.
const TemplatedClass* FindTemplatedClass(const std::string& type) {
    for (const TemplatedClass& c : kTemplatedClasses) {
        if (type == c.name) return &c;
    }
    return nullptr;
}

// A design record of one class made for the time of one build: a copy of
// the source when there is one, else the class's initial record.
class DesignRecordCopy {
public:
    // source must be a record of the same class as className, because copy reads it as one.
    // ApplyControlTemplate checks this before it passes a source in. For a class without a
    // template class the record stays null.
    DesignRecordCopy(const char* className, const void* source) : class_(FindTemplateClass(className)) {
        if (class_ == nullptr) return;
        record_ = class_->create();
        if (source != nullptr) class_->copy(record_, source);
    }
    // The record goes at the end of the scope, so a pointer from get() must not be kept beyond the
    // build.
    ~DesignRecordCopy() {
        if (record_ != nullptr) class_->destroy(record_);
    }
    // Copies are forbidden because two holders would destroy the same record.
    DesignRecordCopy(const DesignRecordCopy&) = delete;
    DesignRecordCopy& operator=(const DesignRecordCopy&) = delete;
    void* get() const { return record_; }

private:
    const QZTemplateClass* class_;
    void* record_ = nullptr;
};

// Converts both corners, since GetWindowRect reports screen coordinates. With the parent's client
// origin at (100, 200), a window at (110, 220)-(210, 250) gives 10, 20, 110, 50.
RECT ToClient(HWND window, HWND parent) {
    RECT r;
    ::GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

// Reads left, top, right and bottom, not a width and height. "10, 20, 110,50" gives exactly those
// four edges, and "10,20" leaves right and bottom at 0. A null or unreadable text gives four
// zeros, which LayoutRectIsEmpty reports as no position.
RECT ParseLayoutRect(const char* text) {
    RECT r{0, 0, 0, 0};
    if (text == nullptr) return r;
    std::string copy(text);
    // strtol skips leading blanks but stops at a comma, so with the commas turned into blanks the
    // numbers can be read one after another.
    for (char& c : copy) {
        if (c == ',') c = ' ';
    }
    LONG* fields[] = {&r.left, &r.top, &r.right, &r.bottom};
    const char* p = copy.c_str();
    for (LONG* field : fields) {
        char* end = nullptr;
        const int32_t value = ReadCoordinate(p, &end);
        // No digits were consumed, so this field and those after it keep their 0.
        if (end == p) break;
        *field = value;
        p = end;
    }
    return r;
}

CQZ_BeautyDialogDesigner::CQZ_BeautyDialogDesigner() : layoutManager_(std::make_unique<CQZLayoutManager>()) {
    // This is a default: a dialogIniFlags value in the layout replaces the whole set of flags in
    // ReadLayout.
    if ((GetGuiLibraryFlags() & 4) != 0) dialogFlags_ = QZBDD_FLAG_USE_DIALOG_CLIENT_POSITION;
}

CQZ_BeautyDialogDesigner::~CQZ_BeautyDialogDesigner() {
    // Passes false, so owned control objects are deleted without first being detached from their
    // windows. A reload passes true instead.
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) DestroyControl(i, false);
    entries_.clear();
    if (dialogControlTemplateFile_ != nullptr) ReleaseControlTemplateFile(dialogControlTemplateFile_);
    dialogControlTemplateFile_ = nullptr;
}

// Registry.

bool CQZ_BeautyDialogDesigner::RegisterControlName(const char* name, int id, CWnd* control, CWnd* subDialog) {
    // -1 is refused because GetControlId returns it for "not found", so a control registered under
    // it could not be told from a missing one.
    if (id == -1 || name == nullptr) return false;
    for (const QZControlNameEntry& e : registry_) {
        // The first registration of a name wins. ApplyControlTemplate counts on this when it
        // registers a created control whose id was already known.
        if (e.name == name) return false;
    }
    registry_.push_back(QZControlNameEntry{name, id, control, subDialog});
    return true;
}

bool CQZ_BeautyDialogDesigner::UnregisterControlName(const char* name, int id) {
    if (name == nullptr) return false;
    for (auto it = registry_.begin(); it != registry_.end(); ++it) {
        // Both name and id must match, so a caller with an outdated id does not remove someone
        // else's registration.
        if (it->name == name && it->id == id) {
            registry_.erase(it);
            return true;
        }
    }
    return false;
}

int CQZ_BeautyDialogDesigner::GetControlId(const char* name) {
    if (name == nullptr) return -1;
    for (const QZControlNameEntry& e : registry_) {
        if (e.name == name) return e.id;
    }
    return -1;
}

const char* CQZ_BeautyDialogDesigner::GetControlName(int id) {
    for (const QZControlNameEntry& e : registry_) {
        // The pointer is into the registry record and is good until the registry changes. When
        // several names share an id, the first one registered is returned.
        if (e.id == id) return e.name.c_str();
    }
    return nullptr;
}

CWnd* CQZ_BeautyDialogDesigner::GetControlByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (const QZControlNameEntry& e : registry_) {
        // A record without an object does not end the search: created controls are registered with
        // a null control and are found through their dialog item below.
        if (e.name == name && e.control != nullptr) return e.control;
    }
    // Only an item with an object of its own is a control: one without gets
    // its object made by CreateControl and subclasses the item.
    const int id = GetControlId(name);
    // Rules out -1, the answer for a name that is not registered, along with 0.
    if (id > 0 && dialog_ != nullptr && dialog_->m_hWnd != nullptr) {
        if (HWND item = ::GetDlgItem(dialog_->m_hWnd, id)) return CWnd::FromHandlePermanent(item);
    }
    return nullptr;
}

std::string CQZ_BeautyDialogDesigner::GetControlLayoutName(const CWnd* control) {
    for (const QZLayoutControlEntry& e : entries_) {
        // The null test matters because entries whose object was not made also hold null and would
        // match a null argument.
        if (e.control == control && control != nullptr) return e.name;
    }
    return std::string();
}

CWnd* CQZ_BeautyDialogDesigner::GetSubDialog(const char* name) {
    if (name == nullptr) return nullptr;
    for (const QZControlNameEntry& e : registry_) {
        // Can be null for a registered name too. ApplyControlTemplate then falls back to the main
        // dialog as parent.
        if (e.name == name) return e.subDialog;
    }
    return nullptr;
}

int CQZ_BeautyDialogDesigner::GetFreeControlId(CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return 0;
    // During the template pass of LoadLayout the taken ids are known, so the search resumes at
    // next instead of going through the child windows again. Another parent, such as a sub-dialog,
    // takes the slower way below.
    if (idScan_ != nullptr && idScan_->parent == parent->m_hWnd) {
        while (idScan_->next <= kLastControlId && idScan_->taken[static_cast<size_t>(idScan_->next)]) ++idScan_->next;
        // next is not moved past the id returned. ApplyControlTemplate marks the id as taken once
        // the window exists, and until then a second call gives the same id.
        return idScan_->next <= kLastControlId ? idScan_->next : 0;
    }
    // The unsigned result is checked against both ends of the range before the cast, so anything
    // outside it becomes 0.
    const UINT id = FindFreeDlgItemId(parent->m_hWnd);
    return id >= kFirstControlId && id <= kLastControlId ? static_cast<int>(id) : 0;
}

bool CQZ_BeautyDialogDesigner::Reset() {
    // From here on ApplyLayout returns false and alignments are not read, until LoadLayout makes a
    // new manager.
    layoutManager_.reset();
    // The result tells whether there was a template file of the dialog's own to release. The
    // entries and their controls stay as they are.
    if (dialogControlTemplateFile_ == nullptr) return false;
    ReleaseControlTemplateFile(dialogControlTemplateFile_);
    dialogControlTemplateFile_ = nullptr;
    return true;
}

// Entries.

bool CQZ_BeautyDialogDesigner::ApplyLayout(int width, int height) {
    return layoutManager_ != nullptr && layoutManager_->ApplyLayout(width, height);
}

// Returns the index of the first entry of that name, and copies it to out when asked. On -1, out
// is unchanged.
int CQZ_BeautyDialogDesigner::FindControlEntry(const std::string& name, QZLayoutControlEntry* out) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) {
            if (out != nullptr) *out = entries_[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Hands out a copy, so the caller does not hold a pointer into entries_ that the next added entry
// could make stale.
bool CQZ_BeautyDialogDesigner::CopyControlEntry(int index, QZLayoutControlEntry* out) const {
    if (out == nullptr || index < 0 || index >= static_cast<int>(entries_.size())) return false;
    *out = entries_[static_cast<size_t>(index)];
    return true;
}

int CQZ_BeautyDialogDesigner::AddControlEntry(const QZLayoutControlEntry* entry) {
    if (entry == nullptr) return -1;
    entries_.push_back(*entry);
    // The index is what CreateControl, ApplyControlTemplate and DestroyControl take. It shifts
    // down by one when an earlier entry is removed.
    return static_cast<int>(entries_.size()) - 1;
}

bool CQZ_BeautyDialogDesigner::RemoveControlEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
    const QZLayoutControlEntry& entry = entries_[static_cast<size_t>(index)];
    // The registry is cleaned first because the test reads entry, a reference into entries_ that
    // the erase below ends. Records go by name or by shared control object; a null control is not
    // compared, as it would match those without an object.
    std::erase_if(registry_, [&](const QZControlNameEntry& named) {
        return named.name == entry.name || (entry.control != nullptr && named.control == entry.control);
    });
    // Just the record is dropped here. Destroying the control and its object is the task of
    // DestroyControl.
    entries_.erase(entries_.begin() + index);
    return true;
}

bool CQZ_BeautyDialogDesigner::GetDialogInfo(QZDialogLayoutInfo* out) const {
    if (out == nullptr) return false;
    *out = info_;
    return true;
}

CQZControlTemplateCacheEntry* CQZ_BeautyDialogDesigner::FindTemplateFile(const char* templateName) const {
    if (templateName == nullptr || *templateName == '\0') return nullptr;
    // The general template file comes first, so its section wins when both files hold one of the
    // same name.
    for (CQZControlTemplateCacheEntry* file : {controlTemplateFile_, dialogControlTemplateFile_}) {
        if (file != nullptr && file->Reader() != nullptr && file->Reader()->HasSection(templateName)) return file;
    }
    return nullptr;
}

// Loading.

bool CQZ_BeautyDialogDesigner::LoadLayout(const char* folder, const char* fileName, CWnd* dialog) {
    // Folder and file name are joined without a separator, so the folder must end in one. Both are
    // kept, since ReadAllAlignments and WriteLayout look the reader up again by the same path.
    folder_ = folder != nullptr ? folder : "";
    fileName_ = fileName != nullptr ? fileName : "";
    if (fileName_.empty() || dynamic_cast<CQZ_BeautyDialog*>(dialog) == nullptr) return false;
    const std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader((folder_ + fileName_).c_str());
    if (!reader) return false;
    // The pin covers the whole load. Each return after this point takes it off again.
    PinCachedIniFileReader(reader.get(), true);
    dialog_ = dialog;
    // A new manager starts without the anchors of an earlier layout.
    layoutManager_ = std::make_unique<CQZLayoutManager>(dialog);
    loaded_ = true;
    if (!ReadLayout(reader.get())) {
        PinCachedIniFileReader(reader.get(), false);
        return false;
    }
    // First pass, objects without windows. All of them are made before the first template is
    // applied, and ApplyControlTemplate refuses a templated entry whose control is still null.
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) CreateControl(i);
    // Notes the ids of the dialog's present children once, so that giving ids to many created
    // controls does not need a new search of the children for each.
    idScan_ = std::make_unique<IdScan>();
    idScan_->parent = dialog->m_hWnd;
    idScan_->taken.assign(static_cast<size_t>(kLastControlId) + 1, false);
    for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // The range test keeps the index inside the table, since child windows can carry ids such
        // as -1.
        if (id >= 0 && id <= kLastControlId) idScan_->taken[static_cast<size_t>(id)] = true;
    }
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) ApplyControlTemplate(i);
    // The table is right just for this pass. Later calls of GetFreeControlId ask the windows
    // themselves.
    idScan_.reset();
    // Anchors refer to windows, hence after the templates. The first layout uses the size in the
    // dialog section: a position of 100, 100, 500, 400 is applied as 400 by 300.
    if (ReadAllAlignments()) {
        ApplyLayout(info_.position.right - info_.position.left, info_.position.bottom - info_.position.top);
    }
    CQZ_Sender sender = MakeSender();
    // Sent last, when the controls are in place and the reader is still pinned for the listener's
    // own keys.
    NotifyLayoutLoaded(&sender, reader.get());
    PinCachedIniFileReader(reader.get(), false);
    return true;
}

void CQZ_BeautyDialogDesigner::OnDesignerLayoutFolder(CQZ_Sender* sender, QZDialogLayoutInfo* record,
                                                      CQZIniFileReader* reader) {
    // Called when info_ holds the dialog section and before the template files are opened. A null
    // record is reported as an empty name.
    NotifyDialogSectionRead(sender, record != nullptr ? record->name.c_str() : "", reader);
}

bool CQZ_BeautyDialogDesigner::ReadLayout(CQZIniFileReader* reader) {
    if (reader == nullptr || !reader->IsLoaded()) return false;
    // A designer can load more than once, so controls of the previous layout go first. true
    // detaches the subclassed windows, which belong to the dialog and live on.
    DestroyAllControls(true);
    const struct {
        const char* key;
        std::string* value;
    } keys[] = {{"controlTemplateFile", &info_.controlTemplateFile},
                {"dialogControlTemplateFile", &info_.dialogControlTemplateFile},
                {"name", &info_.name},
                {"text", &info_.text},
                {"template", &info_.templateName},
                {"generalControlsFile", &info_.generalControlsFile},
                {"dialogIniFlags", &info_.dialogIniFlags}};
    // A key that is missing or empty leaves its field as it was, which after an earlier load means
    // the earlier value.
    for (const auto& k : keys) ReadValue(reader, "dialog", k.key, kDialogValueSize, k.value);
    std::string position;
    if (ReadValue(reader, "dialog", "position", kDialogValueSize, &position))
        info_.position = ParseLayoutRect(position.c_str());
    std::string flags;
    // The flags text was already stored in info_ by the loop, where GenerateLayoutText needs it
    // unchanged. Here it is turned into bits, and without a string table the flags from the
    // constructor stay.
    if (ReadValue(reader, "dialog", "dialogIniFlags", kDialogValueSize, &flags) && GetStringAndIntTable() != nullptr)
        dialogFlags_ = ParseFlags(flags);

    CQZ_Sender sender = MakeSender();
    OnDesignerLayoutFolder(&sender, &info_, reader);

    // The template files sit in the folder of the control template file.
    const PathParts parts = SplitPathParts(ToForwardSlashes(folder_ + info_.controlTemplateFile));
    // Removes detours from the path: "app/dlg/" with "../skins/base.ini" leads to "app/skins/".
    // The ending slash is added when missing.
    std::string templateFolder = std::filesystem::path(parts.folder).lexically_normal().string();
    if (!templateFolder.empty() && templateFolder.back() != '/') templateFolder += '/';
    if (!info_.controlTemplateFile.empty()) {
        const PathParts name = SplitPathParts(ToForwardSlashes(info_.controlTemplateFile));
        controlTemplateFile_ = ::GetControlTemplateFile(templateFolder, name.title + name.extension);
        // A template file that is named but cannot be had fails the whole load, whereas an empty
        // name is accepted.
        if (controlTemplateFile_ == nullptr) return false;
    }
    if (!info_.dialogControlTemplateFile.empty()) {
        // Just title and extension are used. A folder written in this key is dropped in favour of
        // that of the control template file.
        const PathParts name = SplitPathParts(ToForwardSlashes(info_.dialogControlTemplateFile));
        CQZControlTemplateCacheEntry* file = ::GetControlTemplateFile(templateFolder, name.title + name.extension);
        if (file == nullptr) return false;
        // One use of the dialog's own file per designer.
        if (dialogControlTemplateFile_ != nullptr) ReleaseControlTemplateFile(dialogControlTemplateFile_);
        dialogControlTemplateFile_ = file;
    }
    // Either file pointer can be null here, when the layout does not name that file.
    NotifyTemplateFilesLoaded(&sender, reader, controlTemplateFile_, dialogControlTemplateFile_);
    if (controlTemplateFile_ != nullptr) ApplyDialogTemplate();
    return ReadControlFiles(reader);
}

bool CQZ_BeautyDialogDesigner::ReadControlFiles(CQZIniFileReader* reader) {
    // Cleared even when no general file is named, because ReadAllAlignments would otherwise read
    // the alignments of an earlier load.
    generalReader_.reset();
    if (!info_.generalControlsFile.empty()) {
        // The glass variant applies when glass mode is on, the layout does not opt out, and the
        // dialog is not a child window. It replaces the named general file but is sought in the
        // same folder.
        const bool glass = GetGlassFrameMode() && (dialogFlags_ & QZBDD_FLAG_IGNORE_VISTA_GLASS_FRAME) == 0 &&
                           dialog_ != nullptr && (::GetWindowLongPtr(dialog_->m_hWnd, GWL_STYLE) & WS_CHILD) == 0;
        const std::string name = glass ? "generalControls_vistaDialog.ini" : info_.generalControlsFile;
        generalReader_ = GetCachedIniFileReader((folder_ + name).c_str());
        // A general file that cannot be read is passed over, and the dialog loads with its own
        // controls.
        if (generalReader_) {
            PinCachedIniFileReader(generalReader_.get(), true);
            ReadControlSections(generalReader_.get(), true);
            PinCachedIniFileReader(generalReader_.get(), false);
        }
    }
    // The layout's own sections come second, so their entries follow the general ones. That order
    // is kept through creation, templates and z-order.
    ReadControlSections(reader, false);
    return true;
}

// Adds an entry even when keys are missing, but marks it incomplete, which keeps the later passes
// from building it unless its type is "unknown". The general mark keeps shared controls out of the
// text written by GenerateLayoutText.
void CQZ_BeautyDialogDesigner::ReadControlSections(CQZIniFileReader* reader, bool general) {
    const bool glass = GetGlassFrameMode() && (dialogFlags_ & QZBDD_FLAG_IGNORE_VISTA_GLASS_FRAME) == 0 &&
                       dialog_ != nullptr && (::GetWindowLongPtr(dialog_->m_hWnd, GWL_STYLE) & WS_CHILD) == 0;
    CQZ_Sender sender = MakeSender();
    for (const std::string& section : SectionNames(reader, kSectionListSize)) {
        // What remains after these two kinds is taken to be a control, with the section name as
        // its name.
        if (strcasecmp(section.c_str(), "dialog") == 0 || IsAlignmentSection(section)) continue;
        QZLayoutControlEntry entry;
        entry.name = section;
        entry.complete = true;
        entry.general = general;
        const char* s = section.c_str();
        std::string value;
        // Other words than these two count as missing and make the entry incomplete.
        if (ReadValue(reader, s, "create", kControlValueSize, &value) && (value == "create" || value == "subclass"))
            entry.create = value == "create";
        else
            entry.complete = false;
        if (!ReadValue(reader, s, "type", kControlValueSize, &entry.type)) entry.complete = false;
        // Position and style are demanded of a created control alone. A subclassed one already has
        // a window with both.
        if (ReadValue(reader, s, "position", kControlValueSize, &value)) {
            entry.position = ParseLayoutRect(value.c_str());
            // Under glass the controls move up by the height of the caption bar: with a bar of 30,
            // a top of 50 and bottom of 80 become 20 and 50. The control's height is unchanged.
            if (glass) {
                const auto* skinned = dynamic_cast<const CQZ_BeautyDialog*>(dialog_);
                const int bar = skinned != nullptr ? skinned->GetCaptionBarHeight() : CQZ_BeautyDialog::kCaptionBarHeight;
                entry.position.top -= bar;
                entry.position.bottom -= bar;
            }
        } else if (entry.create) {
            entry.complete = false;
        }
        if (!ReadValue(reader, s, "template", kControlValueSize, &entry.templateName)) entry.complete = false;
        if (ReadValue(reader, s, "style", kControlValueSize, &value)) entry.style = ParseFlags(value);
        else if (entry.create) entry.complete = false;
        // An extended style, like the text below it, is optional and does not affect completeness.
        if (ReadValue(reader, s, "styleEx", kControlValueSize, &value)) entry.styleEx = ParseFlags(value);
        ReadValue(reader, s, "text", kControlValueSize, &entry.text);
        // Asked once the section has been read but before it is stored, so a refused control
        // leaves no trace in entries_.
        if (!NotifyAcceptControlType(&sender, entry.type)) continue;
        const int index = AddControlEntry(&entry);
        NotifyControlEntryRead(&sender, &entries_[static_cast<size_t>(index)], reader);
    }
}

void CQZ_BeautyDialogDesigner::ApplyDialogTemplate() {
    // The skinned dialog keeps the design record of its template.
    auto* dialog = dynamic_cast<CQZ_BeautyDialog*>(dialog_);
    if (dialog == nullptr) return;
    if (CQZControlTemplateCacheEntry* file = FindTemplateFile(info_.templateName.c_str())) {
        const QZControlTemplate t = file->GetTemplate(file->FindTemplateIndex(info_.templateName.c_str()));
        // The class name is checked because design is an untyped pointer, and the cast below is
        // right for this class alone.
        if (t.className == "CQZ_BeautyDialog" && t.design != nullptr) {
            // Works on a copy. The template belongs to a cached file, and the glass changes below
            // must not reach it.
            QZDialogDesignRecord record = *static_cast<const QZDialogDesignRecord*>(t.design);
            const bool glass = GetGlassFrameMode() && (dialogFlags_ & QZBDD_FLAG_IGNORE_VISTA_GLASS_FRAME) == 0 &&
                               dialog->m_hWnd != nullptr && (dialog->GetStyle() & WS_CHILD) == 0;
            if (glass) {
                // The system draws the frame: no skin background, region or hidden frame.
                record.mask &= ~(QZBDLG_OPT_BACKGROUNDDIB | QZBDLG_OPT_REGIONDIB | QZBDLG_OPT_REGIONCORNERS);
                record.flags &= ~(QZBDLG_FLG_NO_NONCLIENT | QZBDLG_FLG_GENERICDRAWING | QZBDLG_FLG_NO_DLGFRAME);
                record.flags |= QZBDLG_FLG_CUSTOMBKGND;
            }
            dialog->ApplyDesign(&record);
            if (!info_.text.empty()) dialog->SetWindowText(info_.text.c_str());
            // The close button's look comes from a second template in the same file, named in the
            // dialog template's own section. If that is absent or of another class, the offset is
            // still set.
            if ((record.flags & QZBDLG_FLG_CLOSE_BUTTON) != 0) {
                std::string buttonName;
                if (ReadValue(file->Reader(), t.name.c_str(), "closeButtonTemplate", 260, &buttonName)) {
                    const QZControlTemplate b = file->GetTemplate(file->FindTemplateIndex(buttonName.c_str()));
                    if (b.className == "CQZ_UniButton" && b.design != nullptr)
                        dialog->ConfigureCloseButton(static_cast<const QZUniButtonDesign*>(b.design));
                }
                const POINT offset{3, 4};
                dialog->SetCaptionButtonOffset(&offset);
            }
        }
    }
    // Reached even when no dialog template was found, so the size in the layout applies without a
    // skin too.
    if (LayoutRectIsEmpty(info_.position) || dialog->m_hWnd == nullptr) return;
    // Only the size is used, as SWP_NOMOVE below leaves the dialog where it is.
    RECT r{0, 0, info_.position.right - info_.position.left, info_.position.bottom - info_.position.top};
    // With this flag the layout gives the size of the client area, so the rectangle is grown by
    // the frame and menu to get the outer size.
    if ((dialogFlags_ & QZBDD_FLAG_USE_DIALOG_CLIENT_POSITION) != 0) {
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtr(dialog->m_hWnd, GWL_STYLE)),
                             ::GetMenu(dialog->m_hWnd) != nullptr,
                             static_cast<DWORD>(::GetWindowLongPtr(dialog->m_hWnd, GWL_EXSTYLE)));
    }
    dialog->SetFramePos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

// Controls.

bool CQZ_BeautyDialogDesigner::CreateControl(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
    QZLayoutControlEntry& entry = entries_[static_cast<size_t>(index)];
    // Looked up by name before anything is made, so a control object that the dialog already has
    // is not made twice.
    CWnd* existing = GetControlByName(entry.name.c_str());
    if (entry.complete && entry.type != "unknown") {
        // Owned means that DestroyControl must delete the object. It stays false for an object
        // found rather than constructed.
        entry.owned = false;
        IControlClassServices& services = GetControlClassServices();
        const std::string className = services.CanonicalClassName(entry.type);
        // A type that the class services do not know fails here, before an existing object is
        // looked at.
        if (className.empty()) return false;
        if (existing != nullptr) {
            entry.control = existing;
            return true;
        }
        entry.control = services.Construct(className);
        entry.owned = entry.control != nullptr;
        return entry.control != nullptr;
    }
    // Listeners supply controls of this type, and the entry need not be complete for it.
    // DestroyControl leaves their disposal to the listeners too, whatever owned says.
    if (entry.type == "unknown" && existing == nullptr) {
        CWnd* made = nullptr;
        CQZ_Sender sender = MakeSender();
        NotifyInstantiateUnknownControl(&sender, entry.name, entry.position, entry.create, &made);
        entry.control = made;
        entry.owned = true;
        return made != nullptr;
    }
    // Incomplete entries keep what exists.
    entry.control = existing;
    entry.owned = existing == nullptr;
    return false;
}

bool CQZ_BeautyDialogDesigner::ApplyControlTemplate(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
    QZLayoutControlEntry& entry = entries_[static_cast<size_t>(index)];
    // A sub-dialog registered under the control's name becomes the parent. Ids and coordinates
    // below are then relative to it.
    CWnd* parent = GetSubDialog(entry.name.c_str());
    if (parent == nullptr) parent = dialog_;
    if (entry.type == "unknown") return ApplyUnknownTemplate(entry, parent);
    if (!entry.complete) return false;
    CQZControlTemplateCacheEntry* file = nullptr;
    int templateIndex = -1;
    for (CQZControlTemplateCacheEntry* f : {controlTemplateFile_, dialogControlTemplateFile_}) {
        // The index belongs to the file it was found in, so file and index are kept as a pair. The
        // general file is searched first.
        if (f != nullptr && (templateIndex = f->FindTemplateIndex(entry.templateName.c_str())) >= 0) {
            file = f;
            break;
        }
    }
    if (file == nullptr) return false;
    if (const TemplatedClass* cls = FindTemplatedClass(entry.type)) {
        QZControlBuild build;
        build.source = file->GetTemplate(templateIndex);
        // The control gets its own copy of the template's record with the
        // entry's fields written in. A template of another class gives it a
        // record of its own class as it starts: its bytes are never read as
        // a different record.
        DesignRecordCopy record(cls->name,
                                build.source.className == cls->name ? build.source.design : nullptr);
        // Gives access by field to a record whose type depends on the class, so one path serves
        // all classes in the table.
        QZDesignerFieldView fields(cls->name, record.get());
        const QZDesignerBits& bits = fields.Bits();
        build.create = entry.create;
        int id = 0;
        if (entry.create) {
            fields.SetOptionBits(bits.create);
            // A name registered beforehand keeps its id. Otherwise a free one is picked, and 0
            // means that none was left.
            id = CQZ_BeautyDialogDesigner::GetControlId(entry.name.c_str());
            if (id == -1) id = GetFreeControlId(parent);
            if (id == 0) return false;
        } else {
            fields.SetOptionBits(bits.subclass);
            // A subclassed control takes over an existing item, so its id must already be
            // registered. None is made up for it.
            id = GetControlId(entry.name.c_str());
            if (id == -1) return false;
        }
        build.style = entry.style;
        if (entry.style != 0) fields.SetStyle(entry.style);
        // A completed entry can still have style 0, for instance when its text parses to no flags.
        // A window is not created from that.
        if (entry.create && entry.style == 0) return false;
        build.hasPosition = !LayoutRectIsEmpty(entry.position);
        build.position = entry.position;
        // For a subclassed control without a position the option bit stays off, and the window
        // keeps its place.
        if (build.hasPosition) {
            fields.SetRect(entry.position);
            fields.SetOptionBits(bits.position);
        }
        if (entry.create && !build.hasPosition) return false;
        if (cls->text) {
            build.text = entry.text;
            // An empty text leaves the one in the template's record.
            if (!entry.text.empty()) fields.SetText(entry.text);
        }
        fields.SetId(id);
        if (entry.control == nullptr || parent == nullptr) return false;
        // An object that already has its window must not be attached a second time, so the request
        // to subclass is withdrawn.
        if (entry.control->m_hWnd != nullptr) fields.ClearOptionBits(bits.subclass);
        // Remembered because listeners get the id by pointer and may change it. The record is
        // updated afterwards if they did.
        const int idBefore = id;
        CQZ_Sender sender = MakeSender();
        if (std::strcmp(cls->name, "CQZ_UniButton") == 0) {
            NotifyBeforeButtonTemplate(&sender, static_cast<QZUniButtonDesign*>(record.get()), &id, entry.name);
        } else if (std::strcmp(cls->name, "CQZ_Static") == 0) {
            NotifyBeforeStaticTemplate(&sender, static_cast<QZStaticDesign*>(record.get()), &id, entry.name);
        } else if (std::strcmp(cls->name, "CQZ_Edit") == 0) {
            NotifyBeforeEditTemplate(&sender, static_cast<QZEditDesign*>(record.get()), &id, entry.name);
        } else if (std::strcmp(cls->name, "CQZ_Fader") == 0) {
            auto* fader = static_cast<QZFaderDesign*>(record.get());
            // Set before the notification, so these replace the template's values but a listener
            // has the last word.
            fader->range = 100;
            fader->position = 50;
            NotifyBeforeFaderTemplate(&sender, fader, &id, entry.name);
        } else if (std::strcmp(cls->name, "CQZ_PeakMeterCtrl") == 0) {
            static_cast<QZPeakMeterDesign*>(record.get())->range = 100.0f;
        }
        if (id != idBefore) fields.SetId(id);
        build.record = record.get();
        // The record lives in this scope and ends with it, so the build must be applied before
        // leaving.
        if (!GetControlClassServices().ApplyTemplate(entry.control, cls->name, parent, id, build)) return false;
        HWND window = entry.control->m_hWnd;
        // The real rectangle replaces the one from the layout. GenerateLayoutText thus writes
        // where the control ended up, including subclassed ones that gave no position.
        entry.position = ToClient(window, parent->m_hWnd);
        // Makes the next GetFreeControlId move on. Without it, two created controls would share an
        // id.
        if (idScan_ != nullptr && idScan_->parent == parent->m_hWnd && id >= 0 && id <= kLastControlId)
            idScan_->taken[static_cast<size_t>(id)] = true;
        if (entry.create) {
            // The object is left out of the record, and GetControlByName finds it through the
            // window. If the name is already registered the call changes nothing.
            RegisterControlName(entry.name.c_str(), id, nullptr, nullptr);
        } else if (const uint32_t style = entry.style != 0 ? entry.style : fields.Style(); style != 0) {
            ::SetWindowLongPtr(window, GWL_STYLE, static_cast<intptr_t>(style));
        }
        if (cls->text && !entry.text.empty()) ::SetWindowText(window, entry.text.c_str());
        if (cls->exStyle && entry.styleEx != 0)
            ::SetWindowLongPtr(window, GWL_EXSTYLE, static_cast<intptr_t>(entry.styleEx));
    }
    // Also reached for classes outside the table, whose object can already have a window.
    if (entry.control != nullptr) entry.window = entry.control->m_hWnd;
    // Each control in turn goes to the bottom, so the file order becomes the z-order: of A, B and
    // C, A ends on top and C lowest.
    if ((dialogFlags_ & QZBDD_FLAG_USE_INI_Z_ORDER) != 0 && entry.window != nullptr)
        ::SetWindowPos(entry.window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

// Counts as applied whether or not an item exists, since the listeners may provide the control. It
// changes an existing item first and then notifies.
bool CQZ_BeautyDialogDesigner::ApplyUnknownTemplate(QZLayoutControlEntry& entry, CWnd* parent) {
    // The dialog item of that name is placed, titled and styled from the section.
    const int id = GetControlId(entry.name.c_str());
    HWND item = id != -1 && parent != nullptr && parent->m_hWnd != nullptr ? ::GetDlgItem(parent->m_hWnd, id)
                                                                          : nullptr;
    if (item != nullptr) {
        entry.window = item;
        const RECT& r = entry.position;
        // MoveWindow wants a width and height, so the edges are converted: 10, 20, 110, 50 gives
        // 100 by 30. The other settings are likewise applied just when the layout gives them.
        if (!LayoutRectIsEmpty(r)) ::MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        if (!entry.text.empty()) ::SetWindowText(item, entry.text.c_str());
        if (entry.style != 0) ::SetWindowLongPtr(item, GWL_STYLE, static_cast<intptr_t>(entry.style));
        if (entry.styleEx != 0) ::SetWindowLongPtr(item, GWL_EXSTYLE, static_cast<intptr_t>(entry.styleEx));
        if ((dialogFlags_ & QZBDD_FLAG_USE_INI_Z_ORDER) != 0)
            ::SetWindowPos(item, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    HWND window = nullptr;
    // Starts as -1 when no item was found. If no listener sets an id, the registration below is
    // refused for that reason.
    int madeId = item != nullptr ? id : -1;
    CQZ_Sender sender = MakeSender();
    NotifyApplyUnknownTemplate(&sender, entry.name, entry.templateName, entry.position, entry.create, &window,
                               &madeId, FindTemplateFile(entry.templateName.c_str()));
    if (entry.create) RegisterControlName(entry.name.c_str(), madeId, CWnd::FromHandlePermanent(window), nullptr);
    return true;
}

bool CQZ_BeautyDialogDesigner::DestroyControl(int index, bool unsubclass) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
    QZLayoutControlEntry& entry = entries_[static_cast<size_t>(index)];
    // These controls came from listeners, so they are told to dispose of them, and here the
    // pointers are just cleared.
    if (entry.type == "unknown") {
        CQZ_Sender sender = MakeSender();
        NotifyDestroyUnknownControl(&sender, entry.name, entry.position, entry.create);
        entry.control = nullptr;
        entry.window = nullptr;
        return true;
    }
    // Nothing was constructed for an incomplete entry; at most it points to an object that the
    // dialog had before.
    if (!entry.complete) return true;
    // Must come before the delete. A subclassed window outlives its object and needs its own
    // window procedure back. Created controls and objects not owned are left alone.
    if (unsubclass && entry.owned && !entry.create && entry.control != nullptr && entry.control->m_hWnd != nullptr)
        entry.control->UnsubclassWindow();
    if (IsKnownClass(entry.type)) {
        if (entry.owned) delete entry.control;
        // Cleared even when the object was not owned, so a second call finds nothing to do.
        entry.control = nullptr;
        entry.window = nullptr;
        entry.owned = false;
    }
    return true;
}

void CQZ_BeautyDialogDesigner::DestroyAllControls(bool unsubclass) {
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) DestroyControl(i, unsubclass);
    // Emptied after the loop, because DestroyControl works by index.
    entries_.clear();
}

// Alignments.

bool CQZ_BeautyDialogDesigner::ReadAllAlignments() {
    if (layoutManager_ == nullptr) return false;
    // Anchors from the general file go in first. Their text is not collected below, just as
    // general controls are not written back.
    if (generalReader_) ReadAlignments(generalReader_.get());
    alignmentTexts_.clear();
    const std::shared_ptr<CQZIniFileReader> own = GetCachedIniFileReader((folder_ + fileName_).c_str());
    if (!own) return true;
    char key[kAlignmentValueSize];
    char value[kAlignmentValueSize];
    // Collects the lines that GenerateLayoutText writes back, for the sections numbered 1 to 9. A
    // missing number is skipped here, while ReadAlignments ends at the first gap.
    for (int n = 1; n <= 9; ++n) {
        const std::string section = "ALIGNMENT" + std::to_string(n);
        if (!own->GetFirstKeyValue(section.c_str(), key, value, sizeof value)) continue;
        alignmentTexts_.push_back("[" + section + "]");
        do {
            alignmentTexts_.push_back(std::string(key) + " = " + value);
        } while (own->GetNextKeyValue(section.c_str(), key, value, sizeof value));
    }
    ReadAlignments(own.get());
    return true;
}

void CQZ_BeautyDialogDesigner::ReadAlignments(CQZIniFileReader* reader) {
    if (reader == nullptr || layoutManager_ == nullptr) return;
    const std::vector<std::string> names = SectionNames(reader, kAlignmentListSize);
    char key[kAlignmentValueSize];
    char value[kAlignmentValueSize];
    for (uint32_t n = 1;; ++n) {
        const std::string section = "ALIGNMENT" + std::to_string(n);
        // Sections must be numbered without gaps: with ALIGNMENT1, 2 and 4 present, 4 is not read.
        // A section that exists but has no keys is passed over and counting goes on.
        if (!HasName(names, section)) break;
        if (!reader->GetFirstKeyValue(section.c_str(), key, value, sizeof value)) continue;
        do {
            // The number becomes a zero-based set index, so ALIGNMENT1 fills set 0. The key is
            // ignored; all fields are in the value.
            ReadAlignmentLine(reader, n - 1, value);
        } while (reader->GetNextKeyValue(section.c_str(), key, value, sizeof value));
    }
}

CWnd* CQZ_BeautyDialogDesigner::FindWindowForName(const std::string& name, int id) {
    // A name that is not registered finds nothing, even if an entry of that name exists.
    if (id == -1) return nullptr;
    // Ids of -666 and below skip the dialog item and go straight to the entry.
    if (id > -666 && dialog_ != nullptr && dialog_->m_hWnd != nullptr) {
        // The live dialog item comes first. The entry's object is the fallback, for instance when
        // the control sits in a sub-dialog.
        if (HWND item = ::GetDlgItem(dialog_->m_hWnd, id)) return CWnd::FromHandle(item);
    }
    QZLayoutControlEntry entry;
    return FindControlEntry(name, &entry) >= 0 ? entry.control : nullptr;
}

// The line holds control, reference, left, top, right, bottom and options, then optionally four
// offsets. A line that is too short or has a code on the wrong side is dropped without an error,
// and the others still count.
void CQZ_BeautyDialogDesigner::ReadAlignmentLine(CQZIniFileReader* /*reader*/, uint32_t set,
                                                 const std::string& value) {
    std::string text;
    for (char c : value) {
        if (c == '\n') break;
        if (c != ' ' && c != '\t') text += c;
    }
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // Empty fields are kept, so "a,,b" gives three and later fields hold their places.
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 7) return;
    const int controlId = GetControlId(fields[0].c_str());
    const int referenceId = GetControlId(fields[1].c_str());
    const int32_t left = ParseCode(fields[2]), top = ParseCode(fields[3]);
    const int32_t right = ParseCode(fields[4]), bottom = ParseCode(fields[5]);
    const auto options = static_cast<uint32_t>(ParseCode(fields[6]));
    // Left and right accept horizontal codes and top and bottom vertical ones. 0 leaves a side
    // without a code.
    auto horizontal = [](int32_t c) {
        return c == 0 || c == QZGUI_LEFT || c == QZGUI_RIGHT || c == QZGUI_PERCENT_WIDTH;
    };
    auto vertical = [](int32_t c) {
        return c == 0 || c == QZGUI_TOP || c == QZGUI_BOTTOM || c == QZGUI_PERCENT_HEIGHT;
    };
    // Nonzero options must include at least one of the four size or centre bits.
    const bool optionsOk =
        options == 0 || (options & (QZGUI_SIZEX | QZGUI_SIZEY | QZGUI_CENTERX | QZGUI_CENTERY)) != 0;
    if (!horizontal(left) || !horizontal(right) || !vertical(top) || !vertical(bottom) || !optionsOk) return;
    int32_t offsets[4] = {0, 0, 0, 0};
    // Offsets count as a group: with 7 to 10 fields all four stay 0. Of eleven fields ending in
    // "-80,-30,0,0", the offsets are -80, -30, 0 and 0, and a text without a number gives 0.
    if (fields.size() >= 11) {
        for (int i = 0; i < 4; ++i) {
            char* end = nullptr;
            offsets[i] = ReadCoordinate(fields[static_cast<size_t>(7 + i)].c_str(), &end);
        }
    }
    CWnd* control = FindWindowForName(fields[0], controlId);
    CWnd* reference = referenceId == -1 ? nullptr : FindWindowForName(fields[1], referenceId);
    // The reference goes before the control here, the reverse of their order in the line.
    layoutManager_->AddAnchor(set, reference, control, left, top, right, bottom, options, offsets[0], offsets[1],
                              offsets[2], offsets[3]);
}

// Writing.

namespace {

// The local time as asctime prints it, each blank, ':' and the line feed
// made '_' so that it can stand in a file name.
std::string BackupTimeText() {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const plat::clock::SystemTime t = plat::clock::LocalTime();
    char text[64];
    // A Tuesday the 5th of March at 09:07:03 becomes "Tue_Mar__5_09_07_03_" followed by the year
    // and a last "_" from the line feed. The month runs from 1, and adding 11 modulo 12 maps
    // January to 0.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[t.wDayOfWeek % 7],
                  kMonths[(t.wMonth + 11) % 12], t.wDay, t.wHour, t.wMinute, t.wSecond, t.wYear);
    std::string out(text);
    for (char& c : out) {
        if (c == ' ' || c == ':' || c == '\n') c = '_';
    }
    return out;
}

std::string RectText(const RECT& r) {
    // Four numbers of at most 11 characters, three separators of 2 and the end byte need 51 bytes.
    // The order is the one ParseLayoutRect reads.
    char text[64];
    std::snprintf(text, sizeof text, "%i, %i, %i, %i", static_cast<int>(r.left), static_cast<int>(r.top),
                  static_cast<int>(r.right), static_cast<int>(r.bottom));
    return text;
}

// Writes all bytes and flushes them to the disk; false on any failure.
// A new file of its own: whatever a previous run left under the name (a
// file, or a link that would carry the write elsewhere) is removed first.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write counts as failure too. The partial file stays behind for the caller
        // to remove.
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fdatasync(fd) == 0;
    // close stands first so that the file is closed even when the flush failed. Its own result
    // counts because errors can show up there.
    return ::close(fd) == 0 && synced;
}

}  // namespace

std::string CQZ_BeautyDialogDesigner::GenerateLayoutText() const {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line("########################################################");
    line("# generated by CQZ_BeautyDialogDesigner, do not modify #");
    line("########################################################");
    line("");
    line("# dialog related information ");
    line("");
    line("[dialog]");
    line("");
    // Chooses the rectangle that matches how ApplyDialogTemplate will read the position back under
    // the same flag.
    const bool client = (dialogFlags_ & QZBDD_FLAG_USE_DIALOG_CLIENT_POSITION) != 0;
    line("name                 =            " + info_.name);
    line("text                       =            " + info_.text);
    line("template             =            " + info_.templateName);
    line("position             =            " + RectText(client ? info_.clientPosition : info_.position));
    line("controlTemplateFile        =            " + info_.controlTemplateFile);
    line("dialogControlTemplateFile  =            " + info_.dialogControlTemplateFile);
    line("");
    line("generalControlsFile  =            " + info_.generalControlsFile);
    line("");
    line("dialogIniFlags       =            " + info_.dialogIniFlags);
    line("");
    line("# control information ");
    CQZStringAndIntTable* table = GetStringAndIntTable();
    for (const QZLayoutControlEntry& e : entries_) {
        // General controls belong to the shared file and are left out, as are entries that got
        // neither an object nor a window.
        if (e.general || (e.control == nullptr && e.window == nullptr)) continue;
        std::string style, styleEx;
        // Without a string table both style lines are written with an empty value.
        if (table != nullptr) {
            table->StyleToText(e.style, &style, e.window);
            table->ExStyleToText(e.styleEx, &styleEx);
        }
        RECT position = e.position;
        // An edit reports its own design rectangle; until the skinned edit
        // exists that is its window rectangle.
        if (e.type == "CQZ_Edit" && e.window != nullptr && ::GetParent(e.window) != nullptr)
            position = ToClient(e.window, ::GetParent(e.window));
        line("");
        line("[" + e.name + "]");
        line("");
        line("type            =             " + e.type);
        line("template        =             " + e.templateName);
        line("text            =             " + e.text);
        line("style           =             " + style);
        line("styleEx         =             " + styleEx);
        line("position        =             " + RectText(position));
        // These are the two words that ReadControlSections accepts.
        line(std::string("create          =             ") + (e.create ? "create" : "subclass"));
    }
    // The alignment lines are those kept when loading, so anchors added to the manager by other
    // means do not appear.
    if (layoutManager_ != nullptr && !alignmentTexts_.empty()) {
        line("");
        line("################################################");
        line("#");
        line("#                  Alignment infos");
        line("#");
        line("################################################");
        for (const std::string& text : alignmentTexts_) line(text);
    }
    return out;
}

bool CQZ_BeautyDialogDesigner::WriteLayout(int /*ignored*/, std::string* writtenPath, std::string* backupPath) {
    const std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader((folder_ + fileName_).c_str(), true);
    if (!reader || !reader->IsLoaded()) return false;
    PinCachedIniFileReader(reader.get(), true);
    const std::string path = reader->GetPath();
    const std::string backup = path + " " + BackupTimeText() + ".ini";
    // Lies beside the target, so both renames stay in one folder and move the name rather than
    // copy the data.
    const std::string temporary = path + ".new";
    const std::string text = GenerateLayoutText();
    // The complete text is on the disk before the old file is touched, so a failure up to here
    // leaves the layout as it was.
    bool ok = WriteWholeFile(temporary, text);
    if (ok) {
        // The old file becomes the backup, then the new one takes its name.
        ok = ::rename(path.c_str(), backup.c_str()) == 0;
        // Between the two renames no file has the layout's name. If the second one fails, the
        // backup is renamed back to restore it.
        if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
            ::rename(backup.c_str(), path.c_str());
            ok = false;
        }
    }
    // Covers a half-written file as well as a failed rename. When no temporary file was made, the
    // call has no effect.
    if (!ok) ::unlink(temporary.c_str());
    PinCachedIniFileReader(reader.get(), false);
    if (!ok) return false;
    // The paths are set on success alone; after a failure the caller's strings are unchanged.
    if (writtenPath != nullptr) *writtenPath = path;
    if (backupPath != nullptr) *backupPath = backup;
    (void)GetCachedIniFileReader(path.c_str(), true);
    return true;
}

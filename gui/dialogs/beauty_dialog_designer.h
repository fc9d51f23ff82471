#pragma once
// The layout designer of skinned dialogs. LoadLayout reads the dialog's
// layout file (through the INI reader cache), keeps one entry per control
// section, fetches the control template files through the template cache,
// creates or subclasses every control from its template (through the
// control class services), reads the ALIGNMENT sections into a layout
// manager and applies it. It keeps a registry of control names and tells its
// listeners what it reads.
//
// Listeners register with an event mask (0: all events) and receive only the
// events in it; a notification being delivered is not delivered again from
// inside a listener, the designer's other notifications still are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/layout_manager.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/wnd.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;
struct QZLayoutControlEntry;
struct QZUniButtonDesign;
struct QZStaticDesign;
struct QZEditDesign;
struct QZFaderDesign;

class CQZ_BeautyDialogDesignerListener : public virtual CQZ_Listener {
public:
    virtual void qzbddDialogSectionRead(CQZ_Sender* /*sender*/, const char* /*dialogName*/,
                                        void* /*layoutReader*/) {}
    virtual void qzbddTemplateFilesLoaded(CQZ_Sender* /*sender*/, void* /*layoutReader*/,
                                          void* /*controlTemplateFile*/, void* /*dialogControlTemplateFile*/) {}
    // Controls of the type "unknown" are built by listeners: one stores the
    // control it made, one gives the window (and id) it made from the
    // template, and one hears when the control goes. The listener owns them.
    virtual void qzbddInstantiateUnknownControl(CQZ_Sender* /*sender*/, const std::string& /*name*/,
                                                const RECT& /*position*/, bool /*create*/, CWnd** /*control*/) {}
    virtual void qzbddApplyUnknownTemplate(CQZ_Sender* /*sender*/, const std::string& /*name*/,
                                           const std::string& /*templateName*/, const RECT& /*position*/,
                                           bool /*create*/, HWND* /*window*/, int* /*id*/,
                                           CQZControlTemplateCacheEntry* /*templateFile*/) {}
    virtual void qzbddDestroyUnknownControl(CQZ_Sender* /*sender*/, const std::string& /*name*/,
                                            const RECT& /*position*/, bool /*create*/) {}
    // False drops the section; after the first false no other listener is asked.
    virtual bool qzbddAcceptControlType(CQZ_Sender* /*sender*/, const std::string& /*type*/) { return true; }
    virtual void qzbddControlEntryRead(CQZ_Sender* /*sender*/, QZLayoutControlEntry* /*entry*/,
                                       void* /*layoutReader*/) {}
    // Before a button, static, edit or fader builds its window: the copy of
    // its template's record as the control will get it (the layout's fields
    // written in) and its id, both of which a listener may change.
    virtual void qzbddBeforeButtonTemplate(CQZ_Sender* /*sender*/, QZUniButtonDesign* /*design*/, int* /*id*/,
                                           const std::string& /*name*/) {}
    virtual void qzbddBeforeStaticTemplate(CQZ_Sender* /*sender*/, QZStaticDesign* /*design*/, int* /*id*/,
                                           const std::string& /*name*/) {}
    virtual void qzbddBeforeEditTemplate(CQZ_Sender* /*sender*/, QZEditDesign* /*design*/, int* /*id*/,
                                         const std::string& /*name*/) {}
    virtual void qzbddBeforeFaderTemplate(CQZ_Sender* /*sender*/, QZFaderDesign* /*design*/, int* /*id*/,
                                          const std::string& /*name*/) {}
    virtual void qzbddLayoutLoaded(CQZ_Sender* /*sender*/, void* /*layoutReader*/) {}
    // The skinned dialog's own messages. A window message is offered only
    // with the dialog's flag for it; true takes it, with the result stored.
    virtual bool qzbddWindowProc(CQZ_Sender* /*sender*/, LRESULT* /*result*/, UINT /*message*/, WPARAM /*wParam*/,
                                 LPARAM /*lParam*/) {
        return false;
    }
    virtual void qzbddSetText(CQZ_Sender* /*sender*/, CWnd* /*dialog*/) {}
    virtual void qzbddActivate(CQZ_Sender* /*sender*/, CWnd* /*dialog*/, UINT /*state*/, CWnd* /*other*/,
                               bool /*minimised*/) {}
    virtual void qzbddWindowPosChanging(CQZ_Sender* /*sender*/, WINDOWPOS* /*position*/) {}
    // The tip of a menu item (empty: none) at its position and screen rectangle.
    virtual std::string qzbddMenuItemTip(CQZ_Sender* /*sender*/, HMENU /*menu*/, int /*position*/,
                                         const RECT& /*rect*/) {
        return {};
    }
    // The text of a tooltip whose tool is a window; true when given.
    virtual bool qzbddToolTipText(CQZ_Sender* /*sender*/, NMTTDISPINFO* /*info*/, LRESULT* /*result*/) {
        return false;
    }
};

// The event bits of the designer's notifications.
inline constexpr uint32_t kDesignerEventDialogSectionRead = 0x4000;
inline constexpr uint32_t kDesignerEventTemplateFilesLoaded = 0x80;
inline constexpr uint32_t kDesignerEventAcceptControlType = 0x20;
inline constexpr uint32_t kDesignerEventControlEntryRead = 0x8000;
inline constexpr uint32_t kDesignerEventLayoutLoaded = 0x800;
inline constexpr uint32_t kDesignerEventInstantiateUnknownControl = 0x4;
inline constexpr uint32_t kDesignerEventApplyUnknownTemplate = 0x8;
inline constexpr uint32_t kDesignerEventDestroyUnknownControl = 0x10;
inline constexpr uint32_t kDesignerEventBeforeButtonTemplate = 0x40;
inline constexpr uint32_t kDesignerEventBeforeStaticTemplate = 0x400;
inline constexpr uint32_t kDesignerEventBeforeEditTemplate = 0x1000;
inline constexpr uint32_t kDesignerEventBeforeFaderTemplate = 0x2000;

class CQZ_BeautyDialogDesignerListenerAccu : public CQZ_TypedListenerAccu<CQZ_BeautyDialogDesignerListener> {
public:
    void NotifyDialogSectionRead(CQZ_Sender* sender, const char* dialogName, void* layoutReader);
    void NotifyTemplateFilesLoaded(CQZ_Sender* sender, void* layoutReader, void* controlTemplateFile,
                                   void* dialogControlTemplateFile);
    bool NotifyAcceptControlType(CQZ_Sender* sender, const std::string& type);
    void NotifyControlEntryRead(CQZ_Sender* sender, QZLayoutControlEntry* entry, void* layoutReader);
    void NotifyLayoutLoaded(CQZ_Sender* sender, void* layoutReader);
    void NotifyInstantiateUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                         bool create, CWnd** control);
    void NotifyApplyUnknownTemplate(CQZ_Sender* sender, const std::string& name, const std::string& templateName,
                                    const RECT& position, bool create, HWND* window, int* id,
                                    CQZControlTemplateCacheEntry* templateFile);
    void NotifyDestroyUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                     bool create);
    void NotifyBeforeButtonTemplate(CQZ_Sender* sender, QZUniButtonDesign* design, int* id,
                                    const std::string& name);
    void NotifyBeforeStaticTemplate(CQZ_Sender* sender, QZStaticDesign* design, int* id, const std::string& name);
    void NotifyBeforeEditTemplate(CQZ_Sender* sender, QZEditDesign* design, int* id, const std::string& name);
    void NotifyBeforeFaderTemplate(CQZ_Sender* sender, QZFaderDesign* design, int* id, const std::string& name);
    // True when a listener took the message.
    bool NotifyWindowProc(CQZ_Sender* sender, LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam);
    void NotifySetText(CQZ_Sender* sender, CWnd* dialog);
    void NotifyActivate(CQZ_Sender* sender, CWnd* dialog, UINT state, CWnd* other, bool minimised);
    void NotifyWindowPosChanging(CQZ_Sender* sender, WINDOWPOS* position);
    std::string NotifyMenuItemTip(CQZ_Sender* sender, HMENU menu, int position, const RECT& rect);
    bool NotifyToolTipText(CQZ_Sender* sender, NMTTDISPINFO* info, LRESULT* result);
};

// Dialog flags.
inline constexpr uint32_t QZBDD_FLAG_NONE = 0;
inline constexpr uint32_t QZBDD_FLAG_USE_INI_Z_ORDER = 1;
inline constexpr uint32_t QZBDD_FLAG_USE_DIALOG_CLIENT_POSITION = 2;
inline constexpr uint32_t QZBDD_FLAG_IGNORE_VISTA_GLASS_FRAME = 4;

struct QZDialogLayoutInfo {
    std::string name;
    std::string text;
    std::string templateName;
    RECT position{0, 0, 0, 0};
    RECT clientPosition{0, 0, 0, 0};
    std::string controlTemplateFile;
    std::string dialogControlTemplateFile;
    std::string generalControlsFile;
    std::string dialogIniFlags;
};

struct QZControlNameEntry {
    std::string name;
    int32_t id = -1;
    CWnd* control = nullptr;
    CWnd* subDialog = nullptr;
};

struct QZLayoutControlEntry {
    CWnd* control = nullptr;
    std::string type;
    std::string name;
    std::string templateName;
    RECT position{0, 0, 0, 0};
    bool create = false;
    bool complete = false;
    uint32_t style = 0;
    uint32_t styleEx = 0;
    std::string text;
    bool owned = false;
    bool general = false;
    HWND window = nullptr;
};

// "l, t, r, b" with commas or blanks; missing numbers read as 0.
RECT ParseLayoutRect(const char* text);

class CQZ_BeautyDialogDesigner : public CQZ_BeautyDialogDesignerListenerAccu {
public:
    CQZ_BeautyDialogDesigner();
    ~CQZ_BeautyDialogDesigner() override;
    CQZ_BeautyDialogDesigner(const CQZ_BeautyDialogDesigner&) = delete;
    CQZ_BeautyDialogDesigner& operator=(const CQZ_BeautyDialogDesigner&) = delete;

    // The sender of the designer's notifications.
    CQZ_Sender MakeSender() { return CQZ_Sender(this, 0); }

    // The folder ends with a separator; the file name is appended to it.
    // False, without a message, for an empty name, a window that is not a
    // skinned dialog, a file that cannot be read or a template file that
    // does not load.
    bool LoadLayout(const char* folder, const char* fileName, CWnd* dialog);

    virtual bool RegisterControlName(const char* name, int id, CWnd* control, CWnd* subDialog);
    virtual bool UnregisterControlName(const char* name, int id);
    virtual int GetControlId(const char* name);
    // Null when no entry has the id.
    virtual const char* GetControlName(int id);
    virtual CWnd* GetControlByName(const char* name);
    virtual std::string GetControlLayoutName(const CWnd* control);
    virtual CWnd* GetSubDialog(const char* name);
    // Drops the layout manager and this dialog's use of its own template
    // file; true when one was released.
    virtual bool Reset();
    virtual bool CreateControl(int index);
    virtual bool ApplyControlTemplate(int index);
    virtual bool DestroyControl(int index, bool unsubclass);
    // The first id from 101 no child of the parent uses; 0 for a null
    // parent or when every id is taken.
    virtual int GetFreeControlId(CWnd* parent);
    virtual bool ReadLayout(CQZIniFileReader* reader);
    // After the [dialog] section is read, before its template files load:
    // tells the listeners (event kDesignerEventDialogSectionRead); a dialog
    // may change the record's template file names.
    virtual void OnDesignerLayoutFolder(CQZ_Sender* sender, QZDialogLayoutInfo* record, CQZIniFileReader* reader);
    virtual void ReadAlignments(CQZIniFileReader* reader);
    // Writes the loaded layout back in the generated form: into a new file
    // beside it first, then the old file becomes the backup ("<path> <local
    // time>.ini") and the new one takes its place. False, with the file kept
    // as it was, when the layout has no reader or the new file cannot be
    // written.
    virtual bool WriteLayout(int ignored, std::string* writtenPath, std::string* backupPath);

    CQZLayoutManager* GetLayoutManager() const { return layoutManager_.get(); }
    bool ApplyLayout(int width, int height);
    int FindControlEntry(const std::string& name, QZLayoutControlEntry* out = nullptr) const;
    bool CopyControlEntry(int index, QZLayoutControlEntry* out) const;
    int AddControlEntry(const QZLayoutControlEntry* entry);
    // Takes the entry out of the list (its control destroyed first by
    // DestroyControl) with the names registered for its control; later
    // entries move up by one.
    bool RemoveControlEntry(int index);
    int GetControlEntryCount() const { return static_cast<int>(entries_.size()); }
    bool GetDialogInfo(QZDialogLayoutInfo* out) const;
    uint32_t GetDialogFlags() const { return dialogFlags_; }
    CQZControlTemplateCacheEntry* FindTemplateFile(const char* templateName) const;
    CQZControlTemplateCacheEntry* GetControlTemplateFile() const { return controlTemplateFile_; }
    CQZControlTemplateCacheEntry* GetDialogControlTemplateFile() const { return dialogControlTemplateFile_; }

    // The text WriteLayout writes (line ends CR LF).
    std::string GenerateLayoutText() const;

private:
    bool ReadControlFiles(CQZIniFileReader* reader);
    void ReadControlSections(CQZIniFileReader* reader, bool general);
    bool ReadAllAlignments();
    void ReadAlignmentLine(CQZIniFileReader* reader, uint32_t set, const std::string& value);
    void ApplyDialogTemplate();
    bool ApplyUnknownTemplate(QZLayoutControlEntry& entry, CWnd* parent);
    void DestroyAllControls(bool unsubclass);
    CWnd* FindWindowForName(const std::string& name, int id);

    std::vector<QZControlNameEntry> registry_;
    std::vector<QZLayoutControlEntry> entries_;
    CQZControlTemplateCacheEntry* controlTemplateFile_ = nullptr;
    CQZControlTemplateCacheEntry* dialogControlTemplateFile_ = nullptr;
    std::string folder_;
    std::string fileName_;
    std::unique_ptr<CQZLayoutManager> layoutManager_;
    CWnd* dialog_ = nullptr;
    bool loaded_ = false;
    uint32_t dialogFlags_ = 0;
    QZDialogLayoutInfo info_;
    std::vector<std::string> alignmentTexts_;
    std::shared_ptr<CQZIniFileReader> generalReader_;
    // While a load builds its controls: the ids the dialog's children use,
    // so that finding a free id does not walk the children every time.
    struct IdScan {
        HWND parent = nullptr;
        std::vector<bool> taken;
        int next = 101;
    };
    std::unique_ptr<IdScan> idScan_;
};

#pragma once
// What the small title and transition dialogs share: the end of their modal
// run and the window layer that shows them. The dialogs are plain classes:
// their state and handlers live here; the window layer draws them, passes
// the user's actions to the handlers and returns once a handler has ended
// the dialog. Without a window layer (the default) nothing can be shown and
// every run ends with Cancel.

#include <string>

inline constexpr int kDialogOK = 1;
inline constexpr int kDialogCancel = 2;

// Where the skin keeps the dialogs' layout files.
inline constexpr const char* kDialogSkinFolder = "Bitmaps/qzgui.4.0/";

class ModalDialog {
public:
    explicit ModalDialog(int templateId) : templateId_(templateId) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    int TemplateId() const { return templateId_; }
    // Initialisation, then the run through the window layer: kDialogOK or
    // kDialogCancel (a failed initialisation or a run that ended nothing).
    int DoModal();
    void EndDialog(int result) {
        result_ = result;
        ended_ = true;
    }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    // False ends the dialog with Cancel before it is shown.
    virtual bool OnInitDialog() = 0;
    virtual void OnCancel() { EndDialog(kDialogCancel); }

private:
    int templateId_;
    int result_ = kDialogCancel;
    bool ended_ = false;
};

class IModalDialogUi {
public:
    virtual ~IModalDialogUi() = default;
    // Loads the skin's layout file (under kDialogSkinFolder) and the caption's
    // bitmap font; on failure the layer shows the load error. The default has
    // no skin: false.
    virtual bool LoadDialogLayout(const std::string& /*file*/) { return false; }
    // Shows the initialised dialog until a handler ends it. The default has
    // no window: the dialog is not ended and counts as cancelled.
    virtual void RunModal(ModalDialog& /*dialog*/) {}
};

// The installed window layer, or the default without windows.
IModalDialogUi& ModalDialogUi();
// Installs a window layer (null restores the default). The caller keeps ownership.
void SetModalDialogUi(IModalDialogUi* ui);

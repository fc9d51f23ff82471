#pragma once
// The key-frame dialog's two right-hand pages put into the dialog: the edit
// page and the curve form page, made with the dialog and gone with it. This
// class is what the pages see of the dialog (its live object, current
// effect, range, cursor, undo list and redraw), registers both pages in the
// dialog's page slots, routes the commands, scrolls and edit notifications
// of the page shown to it, and copies the pages' values into the dialog's
// controls.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/video/keyframes/ui/kfa_curve_pages.h"
#include "engine/video/keyframes/ui/kfa_dialog.h"

namespace vidcraft::video::keyframes {

// Control ids of the pages that are no buttons of the edit page.
enum KfaPageControlId : int {
    kKfaTemplateList = 3929,
    kKfaTemplateLoad = 3930,
    kKfaTemplateSave = 3931,
    kKfaTemplateErase = 3932,
    kKfaTemplateScanAudio = 3934,
    kKfaCurveFormLabel = 3933,
    kKfaFrequencySlider = 3920,
    kKfaFrequencyEdit = 3921,
    kKfaAmplitudeSlider = 3922,
    kKfaAmplitudeEdit = 3923,
    kKfaTemplateLoop = 3904,
    kKfaEditLabel = 3926,
    kKfaMoveSamples = 3892,
    kKfaOffsetEdit = 3895,
    kKfaScaleEdit = 3898,
    kKfaStretchSamples = 3901,
    kKfaSmoothSlider = 3924,
    kKfaSmoothEdit = 3910,
};

// Buttons of the pages that answer a click but not a double click.
bool KfaPageButtonAnswersClickOnly(int id);

class CKfaDialogPages final : public IKfaPagesHost {
public:
    // Registers both pages with the dialog; the destructor takes them out.
    explicit CKfaDialogPages(CKeyFrameAni& dialog);
    ~CKfaDialogPages() override;
    CKfaDialogPages(const CKfaDialogPages&) = delete;
    CKfaDialogPages& operator=(const CKfaDialogPages&) = delete;

    CKfaEditPage& EditPage() { return edit_; }
    CKfaCurveFormPage& CurveFormPage() { return curveForm_; }

    // --- IKfaPagesHost ---
    PlayListEntry* PagesObject() override;
    int32_t PagesEffect() override;
    double PagesRangeStart() override;
    double PagesRangeEnd() override;
    IKfaRubberPointer& PagesCursor() override;
    void TakeUndoSnapshot() override;
    void CurveChangedByPage() override;
    int ShowFileDialogById(std::string& path, long titleId, const std::string& folder,
                           const std::string& name, long filterId, uint32_t flags) override;

    // A command of a page control; false when the id is none of the shown page's.
    bool OnCommand(int id);
    // A page slider scrolled; false for another id.
    bool OnScroll(int id, int code, int thumb);
    // Message 1905 of a page edit; false when it is none or not handled.
    bool OnControlMessage(int id, MSG& msg, LRESULT* result);
    // The template list's selection changed to the item at `index`.
    void OnTemplateChosen(size_t index);

    // Both pages drop their records: a new object, another page, or the
    // curves were put back from an undo set.
    void ForgetAll();
    // The current effect's records end (its keys were deleted).
    void ForgetEffect(int32_t effectId);

private:
    class Slot final : public IKfaDialogPage {
    public:
        Slot(CKfaDialogPages& owner, int index) : owner_(owner), index_(index) {}
        int PageIndex() const override { return index_; }
        void Refresh() override;
        void UpdateEnabling(const KfaPageEnabling& state) override;

    private:
        CKfaDialogPages& owner_;
        int index_;
    };

    void ShowEditView();
    void ShowCurveFormView();
    void EnableEditPage(const KfaPageEnabling& state);
    void EnableCurveFormPage(const KfaPageEnabling& state);
    bool Shown(int page) const { return dialog_.Page() == page; }

    CKeyFrameAni& dialog_;
    CKfaEditPage edit_;
    CKfaCurveFormPage curveForm_;
    Slot editSlot_;
    Slot curveFormSlot_;
};

}  // namespace vidcraft::video::keyframes

#pragma once
// "Batch conversion" as a window: the queue of conversion tasks of one batch
// (one line per task, several selectable), files added through the program's
// file dialog (several at a time), tasks removed (after a question) and
// duplicated, the export type of the selected tasks, the queue saved to
// (asking before it replaces a file) and loaded from a ".bcf" file (a
// missing one asks to retry), and the shut-down after the run. "Start processing" closes it with
// OK (the batch then runs); Cancel runs nothing. An empty batch asks for a
// file at once. The exporter settings of a task ("Advanced settings...")
// answer "not available" until the export configuration dialogs are there.

#include "gui/program/tuvo_beauty_dialog.h"

namespace batch_export {
class CBatchExporter;
}

class CBatchExportConfigDialog : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 8339;
    static constexpr const char* kLayoutFile = "CBatchExportConfigDialog.ini";

    CBatchExportConfigDialog(CWnd* parent, batch_export::CBatchExporter& batch);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnAddFiles();
    void OnRemoveSelected();
    void OnDuplicateSelected();
    void OnTypeChanged();
    void OnAdvancedSettings();
    void OnImportConfiguration();
    void OnExportConfiguration();
    void OnShutDown();
    void OnHelp();

    void FillList(bool selectAll);
    void AddLine(int32_t id, bool select);
    std::vector<int32_t> SelectedIds() const;
    // The combo and description follow the selection; the buttons' states.
    void FollowSelection();
    void UpdateStates();

    batch_export::CBatchExporter& batch_;
    bool shownOnce_ = false;
};

// Runs the dialog modally on `batch`: 0 for "Start processing", E_FAIL for Cancel.
HRESULT ShowBatchConfigDialog(batch_export::CBatchExporter& batch, CWnd* parent);

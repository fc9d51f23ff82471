/*
 * Runs one batch of exports for a project and supplies the questions and result list the export
 * engine asks for on the way. RunBatchConversion installs a host object on its own stack, hands
 * the engine a step that opens the configuration dialog, and puts the earlier host back once the
 * engine returns. The engine's result goes back to the caller unchanged.
 */
#include "app/commands/batch_conversion.h"

#include <string>
#include <vector>

#include "core/dialogs/remembered_questions.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "export/batch_export.h"
#include "export/ui/batch_config_dialog.h"
#include "export/ui/batch_result_list.h"

namespace {

constexpr long kStringBatchMethodQuestion = 8215;
constexpr long kStringObjectsInTheMovie = 8216;
constexpr long kStringMultipleMovies = 8217;

class ProgramBatchHost final : public batch_export::IBatchExportHost {
public:
    void ShowResults(const std::vector<std::string>& lines, int timeoutSeconds) override {
        ShowBatchResultList(lines, timeoutSeconds, nullptr);
    }
    // The first button (movies) gives 2 and the second (objects) gives 1, whether clicked or
    // remembered: a remembered second answer arrives as 0 and still returns 1. Other answers
    // return 0.
    int AskBatchMethod() override {
        const std::string question = LoadStringLogged(kStringBatchMethodQuestion);
        const std::string movies = LoadStringLogged(kStringMultipleMovies);
        const std::string objects = LoadStringLogged(kStringObjectsInTheMovie);
        const int answer = AskReqRemembered(question.c_str(), movies.c_str(), objects.c_str(), kAskOfferRemember,
                                            kStringBatchMethodQuestion, false);
        // A remembered first answer comes back as 1, a remembered second as 0.
        if (answer == 1) return 2;
        if (answer == 2 || answer == 0) return 1;
        return 0;
    }
};

}  // namespace

HRESULT RunBatchConversion(bool fromProject, ProjektInfo* project) {
    // This is checked before the host is installed, so the early return has nothing to restore.
    if (fromProject && project == nullptr) return E_INVALIDARG;
    ProgramBatchHost host;
    batch_export::IBatchExportHost* previous = &batch_export::BatchExportHost();
    batch_export::SetBatchExportHost(&host);
    std::vector<std::string> lines;
    // The user edits the queue in the configuration dialog; "Start processing" runs it.
    struct Configure {
        static int Step(batch_export::CBatchExporter& batch, void*) {
            // Only an exact S_OK gives 0; another success code such as S_FALSE gives 1.
            return ShowBatchConfigDialog(batch, nullptr) == S_OK ? 0 : 1;
        }
    };
    const HRESULT result = batch_export::BatchExport(fromProject, project, {}, &Configure::Step, nullptr, &lines);
    // The host dies with this function, so a return added above this line would leave the engine
    // pointing at a dead object.
    batch_export::SetBatchExportHost(previous == &host ? nullptr : previous);
    TraceLine("Batch conversion: %zu entries, result 0x%08X\n", lines.size(), static_cast<unsigned>(result));
    return result;
}

/*
 * Connects the media processing to the arranger by registering runner functions, which wrap the
 * parameters of a command into a processing request or a variant call.
 */
#include "app/arranger/media/media_install.h"

#include "app/arranger/editing/arranger_editing_install.h"
#include "app/arranger/media/media_processing.h"
#include "app/arranger/media/object_media_exchange.h"

bool RunMediaBlockOperation(ProjektInfo* pi, unsigned operation, double parameter) {
    ProcessingRequest request;
    request.project = pi;
    request.command = operation;
    // A factor of 1 stands in for no parameter, so a stretch command without one keeps the length.
    request.factor = parameter != 0.0 ? parameter : 1.0;
    return ProcessSelectedObjectsMedia(request, true);
}

namespace {

bool ReplaceWithVariant(ProjektInfo* pi, PlayListEntry* ple, int number) {
    return ReplaceObjectWithVariant(ple, pi, number);
}

}  // namespace

void InstallArrangerMedia() {
    SetBlockOperationRunner(&RunMediaBlockOperation);
    SetPoolVariantRunner(&ReplaceWithVariant);
    InstallObjectMediaExchange();
}

// Removes the answers in the reverse order of their installation.
void UninstallArrangerMedia() {
    UninstallObjectMediaExchange();
    SetPoolVariantRunner(nullptr);
    SetBlockOperationRunner(nullptr);
}

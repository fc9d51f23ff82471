#include "app/arranger/media/media_install.h"

#include "app/arranger/editing/arranger_editing_install.h"
#include "app/arranger/media/media_processing.h"

bool RunMediaBlockOperation(ProjektInfo* pi, unsigned operation, double parameter) {
    ProcessingRequest request;
    request.project = pi;
    request.command = operation;
    request.factor = parameter != 0.0 ? parameter : 1.0;
    return ProcessSelectedObjectsMedia(request, true);
}

void InstallArrangerMedia() { SetBlockOperationRunner(&RunMediaBlockOperation); }
void UninstallArrangerMedia() { SetBlockOperationRunner(nullptr); }

/*
 * Keeps the installed services as a borrowed pointer and falls back to the null-answering defaults
 * without one.
 */
#include "gui/widgets/time_code/time_code_edit_services.h"

namespace {

ITimeCodeEditServices g_default;
ITimeCodeEditServices* g_services = nullptr;

}  // namespace

ITimeCodeEditServices& TimeCodeEditServices() { return g_services != nullptr ? *g_services : g_default; }

void SetTimeCodeEditServices(ITimeCodeEditServices* services) { g_services = services; }

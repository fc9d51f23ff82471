/*
 * Keeps one atomic pointer to the installed services; TemplateServices answers with the shared
 * default object while it is null, and nothing here deletes an installed one.
 */
#include "model/templates/template_services.h"

#include <atomic>

namespace {
ITemplateServices g_defaults;
std::atomic<ITemplateServices*> g_installedTemplateServices{nullptr};
}  // namespace

ITemplateServices& TemplateServices() {
    ITemplateServices* s = g_installedTemplateServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetTemplateServices(ITemplateServices* services) { g_installedTemplateServices.store(services, std::memory_order_release); }

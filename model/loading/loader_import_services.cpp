/*
 * Answers the loader's import calls until real imports are installed: both list imports return
 * null and, if asked, a reason.
 */
#include "model/loading/loader_import_services.h"

#include <atomic>

namespace {

ILoaderImportServices g_defaultImports;
std::atomic<ILoaderImportServices*> g_imports{nullptr};

}  // namespace

ProjektInfo* ILoaderImportServices::ImportForeignProjectList(const std::string& path, std::string* error) {
    if (error != nullptr) *error = "Album and play-list files cannot be imported by this program:\n" + path + "\n";
    return nullptr;
}

ProjektInfo* ILoaderImportServices::ImportEdlList(const std::string& path, std::string* error) {
    if (error != nullptr) *error = "Edit decision lists cannot be imported by this program:\n" + path + "\n";
    return nullptr;
}

ILoaderImportServices& LoaderImportServices() {
    // Read once, so the null test and the use see the same pointer. The acquire pairs with the
    // setter's release, making the object's earlier setup visible here.
    ILoaderImportServices* imports = g_imports.load(std::memory_order_acquire);
    return imports != nullptr ? *imports : g_defaultImports;
}

void SetLoaderImportServices(ILoaderImportServices* services) { g_imports.store(services, std::memory_order_release); }

#include <atomic>

#include "model/records/root_objects.h"

namespace {
std::atomic<QZ3dManagerCommunicator* (*)()> g_factory{nullptr};
}  // namespace

void SetRoot3dManagerFactory(QZ3dManagerCommunicator* (*factory)()) { g_factory.store(factory); }

QZ3dManagerCommunicator* NewRoot3dManager() {
    auto factory = g_factory.load();
    return factory != nullptr ? factory() : new QZ3dManagerCommunicator;
}

/*
 * Keeps the installed services pointer and the tooltip source for the whole program. Requests go
 * to the installed object or, while there is none, to one static default, so callers need no null
 * test.
 */
#include "app/widgets/toolbars/toolbar_services.h"

#include "model/objects/object_colours_services.h"

namespace {

IToolBarServices g_default;
IToolBarServices* g_installed = nullptr;
ToolTipTextSource g_toolTipTexts;

}  // namespace

COLORREF IToolBarServices::GetSkinColor(int index) {
    return static_cast<COLORREF>(ObjectColourServices().GetSkinColor(index));
}

void InstallToolBarServices(IToolBarServices* services) { g_installed = services; }

IToolBarServices& ToolBarServices() { return g_installed != nullptr ? *g_installed : g_default; }

void SetToolTipTextSource(ToolTipTextSource source) { g_toolTipTexts = std::move(source); }

std::string ToolTipTextWithShortcuts(UINT id) { return g_toolTipTexts ? g_toolTipTexts(id) : std::string(); }

/*
 * Keeps one replaceable online route and hands out a do-nothing default while none is installed.
 */
#include "app/frame/main_frame_online_route.h"

namespace {

IMainFrameOnlineRoute g_none;
IMainFrameOnlineRoute* g_route = nullptr;

}  // namespace

IMainFrameOnlineRoute& MainFrameOnlineRoute() { return g_route ? *g_route : g_none; }
void SetMainFrameOnlineRoute(IMainFrameOnlineRoute* route) { g_route = route; }

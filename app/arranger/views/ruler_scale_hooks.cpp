/*
 * Keeps one pointer to the installed hooks, never null, so callers test only members.
 */
#include "app/arranger/views/ruler_scale_hooks.h"

namespace {

const RulerScaleHooks kNone{};
const RulerScaleHooks* g_hooks = &kNone;

}  // namespace

const RulerScaleHooks& RulerScale() { return *g_hooks; }
void SetRulerScaleHooks(const RulerScaleHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &kNone; }

// The ruler's scale while its drawing is not installed: a plain band and no
// ruler for the model's questions.

#include "app/arranger/views/ruler_scale_services.h"
#include "core/messages/service_slot.h"

namespace {

IRulerScaleServices g_rulerDefaults;
constinit ServiceSlot<IRulerScaleServices> g_rulerSlot{g_rulerDefaults};

}  // namespace

void IRulerScaleServices::DrawScale(HDC dc, ProjektInfo*, int, const RECT& ruler, POINT shift,
                                    uint32_t) {
    const RECT band{ruler.left + shift.x, ruler.top + shift.y, ruler.right + shift.x,
                    ruler.bottom + shift.y};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}
bool IRulerScaleServices::GetRulerScale(ProjektInfo*, int32_t*) { return false; }
int32_t IRulerScaleServices::GetViewBasicStep(ProjektInfo*) { return 1; }
int32_t IRulerScaleServices::GetGridStep(ProjektInfo*) { return 1; }

IRulerScaleServices& RulerScaleServices() { return g_rulerSlot.Get(); }
void SetRulerScaleServices(IRulerScaleServices* services) { g_rulerSlot.Set(services); }

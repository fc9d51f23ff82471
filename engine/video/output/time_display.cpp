#include "engine/video/output/time_display.h"

int32_t DrawTime(IQZVideoFrame** /*frame*/, IQZVideoAllocator* /*pool*/, ProjektInfo* /*project*/,
                 int32_t /*position*/) {
    return 1;
}

#pragma once
// The object moves now live in object_moves.h; kept for the callers that
// include this name.
#include "model/object_moves.h"

#pragma once
// The object moves now live in object_moves.h; kept for the callers that
// include this name.
#include "model/editing/object_moves.h"

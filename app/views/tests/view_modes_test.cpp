#include "app/views/tests/view_test_support.h"

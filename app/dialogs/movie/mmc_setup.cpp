/*
 * Fails each run with -1 and leaves the reason in m_error.
 */
#include "app/dialogs/movie/mmc_setup.h"

INT_PTR CMMCSetup::DoModal() {
    m_error = "not available";
    return -1;
}

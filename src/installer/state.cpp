// The one installer record, zero-filled before the program starts.
#include "installer/state.h"

InstallerState g_state;

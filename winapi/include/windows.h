// Stand-in Win32 header for the Linux build: only what the program and its
// tests use. Values follow the platform's public documentation.
#ifndef WA_WINDOWS_H
#define WA_WINDOWS_H

#include "wa_types.h"
#include "wa_kernel.h"
#include "wa_user.h"
#include "wa_gdi.h"
#include "wa_reg.h"

#endif

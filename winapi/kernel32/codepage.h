// The kernel's name for its code page, which the programs on the stand-in
// see as wa_codepage.h.
#ifndef WA_CODEPAGE_KERNEL_H
#define WA_CODEPAGE_KERNEL_H

#include "../include/wa_codepage.h"

#endif

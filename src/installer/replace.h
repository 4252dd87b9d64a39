// Replacing a target only by a complete copy.
#ifndef INSTALLER_REPLACE_H
#define INSTALLER_REPLACE_H

#include <windows.h>

HANDLE BeginReplace(HANDLE target, int existed);
int FinishReplace();
void AbandonReplace();

#endif

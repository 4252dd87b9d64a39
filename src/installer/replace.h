// Replacing a target only by a complete copy.
#ifndef INSTALLER_REPLACE_H
#define INSTALLER_REPLACE_H

#include <windows.h>

HANDLE BeginReplace();
int FinishReplace();
void AbandonReplace();

#endif

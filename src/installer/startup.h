// What start-up reads: the program's texts, then from the script.
#ifndef INSTALLER_STARTUP_H
#define INSTALLER_STARTUP_H

#include <windows.h>

void LoadTexts(HINSTANCE instance);
void ScanSettings();
void SumSourceSizes();

#endif

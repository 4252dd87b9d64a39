// What start-up reads from the script.
#ifndef INSTALLER_STARTUP_H
#define INSTALLER_STARTUP_H

void ScanSettings();
void SumSourceSizes();

#endif

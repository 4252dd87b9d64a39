// The three dialogs and their placement.
#ifndef UI_DIALOGS_H
#define UI_DIALOGS_H

#include <windows.h>

void CenterOverParent(HWND parent, HWND dialog);
// New contents of installDir (capacity 128) for the typed text.
void NormaliseInstallDir(const char* typed, const char* currentDirectory, char currentDrive, char* installDir);
INT_PTR CALLBACK DirectoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RegistrationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif

// The step handlers of the main window.
#ifndef INSTALLER_STEPS_H
#define INSTALLER_STEPS_H

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OnStart(HWND window);
void OnNextFile(HWND window);
void OnCopyChunk(HWND window);
void OnCopyDone(HWND window);
void OnMakeGroup(HWND window);
void OnRegister(HWND window);
void OnFinish(HWND window);
void OnDestroy(HWND window);
void AbandonCopy();
void MakeDirectories(HINSTANCE instance, const char* caption, HWND owner, char* path);

#endif

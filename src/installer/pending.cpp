// Placeholders for steps not written yet: weak, so that the real definition
// wins. Removed once every step is in place.
#include "installer/state.h"
#include "installer/steps.h"
#include "ui/dialogs.h"
#include "ui/background.h"
#include "platform/regpath.h"
#include "platform/shortcut.h"

__attribute__((weak)) void OnMakeGroup(HWND window) { PostMessageA(window, IM_REGISTER, 0, 0); }
__attribute__((weak)) void OnRegister(HWND window) { OnFinish(window); }
__attribute__((weak)) void CenterOverParent(HWND, HWND) {}
__attribute__((weak)) void NormaliseInstallDir(const char*, const char*, char, char*) {}
__attribute__((weak)) INT_PTR CALLBACK DirectoryDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
__attribute__((weak)) INT_PTR CALLBACK CopyDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
__attribute__((weak)) INT_PTR CALLBACK RegistrationDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
__attribute__((weak)) void DrawProgressBar(HWND, WORD, WORD) {}
__attribute__((weak)) HBITMAP LoadBitmapFile(HINSTANCE, const char*, HWND, const char*, HDC, LONG*, LONG*) { return NULL; }
__attribute__((weak)) LRESULT OnCreateBackground(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
__attribute__((weak)) LRESULT OnSizeBackground(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
__attribute__((weak)) LRESULT OnEraseBackground(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
__attribute__((weak)) LRESULT OnPaintBackground(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
__attribute__((weak)) LONG RegReadValue(HKEY, const char*, const char*, char*, int) { return -1; }
__attribute__((weak)) LONG RegWriteValue(HKEY, const char*, const char*, DWORD, const BYTE*, DWORD) { return -1; }
__attribute__((weak)) HRESULT CreateShortcut(const char*, const char*, const char*, const char*, int) { return E_FAIL; }

// Placeholders for stand-in calls not written yet: weak, so that the real
// definition wins. Removed once every area is in place.
#include "internal.h"
#include <stdio.h>
#include <stdlib.h>

static void Pending(const char* name) { fprintf(stderr, "stand-in: %s is not available yet\n", name); }

extern "C" __attribute__((weak)) HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags, HANDLE templateFile) { Pending("CreateFileA"); return 0; }
extern "C" __attribute__((weak)) BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) { Pending("ReadFile"); return 0; }
extern "C" __attribute__((weak)) BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) { Pending("WriteFile"); return 0; }
extern "C" __attribute__((weak)) BOOL CloseHandle(HANDLE handle) { Pending("CloseHandle"); return 0; }
extern "C" __attribute__((weak)) LONG _llseek(HFILE file, LONG offset, int origin) { Pending("_llseek"); return 0; }
extern "C" __attribute__((weak)) DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) { Pending("SetFilePointer"); return 0; }
extern "C" __attribute__((weak)) BOOL SetEndOfFile(HANDLE file) { Pending("SetEndOfFile"); return 0; }
extern "C" __attribute__((weak)) DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) { Pending("GetFileSize"); return 0; }
extern "C" __attribute__((weak)) BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) { Pending("GetFileTime"); return 0; }
extern "C" __attribute__((weak)) BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) { Pending("SetFileTime"); return 0; }
extern "C" __attribute__((weak)) BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security) { Pending("CreateDirectoryA"); return 0; }
extern "C" __attribute__((weak)) BOOL RemoveDirectoryA(LPCSTR path) { Pending("RemoveDirectoryA"); return 0; }
extern "C" __attribute__((weak)) BOOL DeleteFileA(LPCSTR path) { Pending("DeleteFileA"); return 0; }
extern "C" __attribute__((weak)) DWORD GetFileAttributesA(LPCSTR path) { Pending("GetFileAttributesA"); return 0; }
extern "C" __attribute__((weak)) BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) { Pending("SetFileAttributesA"); return 0; }
extern "C" __attribute__((weak)) DWORD GetLastError(void) { Pending("GetLastError"); return 0; }
extern "C" __attribute__((weak)) void SetLastError(DWORD error) { Pending("SetLastError");  }
extern "C" __attribute__((weak)) UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { Pending("GetWindowsDirectoryA"); return 0; }
extern "C" __attribute__((weak)) DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) { Pending("GetCurrentDirectoryA"); return 0; }
extern "C" __attribute__((weak)) BOOL SetCurrentDirectoryA(LPCSTR path) { Pending("SetCurrentDirectoryA"); return 0; }
extern "C" __attribute__((weak)) DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) { Pending("GetModuleFileNameA"); return 0; }
extern "C" __attribute__((weak)) HMODULE GetModuleHandleA(LPCSTR name) { Pending("GetModuleHandleA"); return 0; }
extern "C" __attribute__((weak)) void ExitProcess(UINT code) { Pending("ExitProcess");  }
extern "C" __attribute__((weak)) void Sleep(DWORD milliseconds) { Pending("Sleep");  }
extern "C" __attribute__((weak)) DWORD GetTickCount(void) { Pending("GetTickCount"); return 0; }
extern "C" __attribute__((weak)) HGLOBAL GlobalAlloc(UINT flags, DWORD_PTR bytes) { Pending("GlobalAlloc"); return 0; }
extern "C" __attribute__((weak)) LPVOID GlobalLock(HGLOBAL memory) { Pending("GlobalLock"); return 0; }
extern "C" __attribute__((weak)) BOOL GlobalUnlock(HGLOBAL memory) { Pending("GlobalUnlock"); return 0; }
extern "C" __attribute__((weak)) HGLOBAL GlobalFree(HGLOBAL memory) { Pending("GlobalFree"); return 0; }
extern "C" __attribute__((weak)) DWORD_PTR GlobalSize(HGLOBAL memory) { Pending("GlobalSize"); return 0; }
extern "C" __attribute__((weak)) int lstrlenA(LPCSTR text) { Pending("lstrlenA"); return 0; }
extern "C" __attribute__((weak)) LPSTR lstrcpyA(LPSTR destination, LPCSTR source) { Pending("lstrcpyA"); return 0; }
extern "C" __attribute__((weak)) LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int size) { Pending("lstrcpynA"); return 0; }
extern "C" __attribute__((weak)) LPSTR lstrcatA(LPSTR destination, LPCSTR source) { Pending("lstrcatA"); return 0; }
extern "C" __attribute__((weak)) int lstrcmpA(LPCSTR first, LPCSTR second) { Pending("lstrcmpA"); return 0; }
extern "C" __attribute__((weak)) int lstrcmpiA(LPCSTR first, LPCSTR second) { Pending("lstrcmpiA"); return 0; }
__attribute__((weak)) int wsprintfA(LPSTR, LPCSTR, ...) { Pending("wsprintfA"); return 0; }
extern "C" __attribute__((weak)) int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideSize) { Pending("MultiByteToWideChar"); return 0; }
extern "C" __attribute__((weak)) int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text, int size, LPCSTR defaultChar, LPBOOL usedDefault) { Pending("WideCharToMultiByte"); return 0; }
extern "C" __attribute__((weak)) int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) { Pending("LoadStringA"); return 0; }
extern "C" __attribute__((weak)) HICON LoadIconA(HINSTANCE instance, LPCSTR name) { Pending("LoadIconA"); return 0; }
extern "C" __attribute__((weak)) HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { Pending("LoadCursorA"); return 0; }
extern "C" __attribute__((weak)) ATOM RegisterClassA(const WNDCLASSA* windowClass) { Pending("RegisterClassA"); return 0; }
extern "C" __attribute__((weak)) BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) { Pending("UnregisterClassA"); return 0; }
extern "C" __attribute__((weak)) HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) { Pending("CreateWindowExA"); return 0; }
extern "C" __attribute__((weak)) BOOL DestroyWindow(HWND window) { Pending("DestroyWindow"); return 0; }
extern "C" __attribute__((weak)) BOOL IsWindow(HWND window) { Pending("IsWindow"); return 0; }
extern "C" __attribute__((weak)) BOOL IsWindowVisible(HWND window) { Pending("IsWindowVisible"); return 0; }
extern "C" __attribute__((weak)) BOOL ShowWindow(HWND window, int command) { Pending("ShowWindow"); return 0; }
extern "C" __attribute__((weak)) BOOL UpdateWindow(HWND window) { Pending("UpdateWindow"); return 0; }
extern "C" __attribute__((weak)) BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) { Pending("InvalidateRect"); return 0; }
extern "C" __attribute__((weak)) BOOL SetWindowTextA(HWND window, LPCSTR text) { Pending("SetWindowTextA"); return 0; }
extern "C" __attribute__((weak)) int GetWindowTextA(HWND window, LPSTR buffer, int size) { Pending("GetWindowTextA"); return 0; }
extern "C" __attribute__((weak)) LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { Pending("DefWindowProcA"); return 0; }
extern "C" __attribute__((weak)) HWND GetParent(HWND window) { Pending("GetParent"); return 0; }
extern "C" __attribute__((weak)) BOOL GetWindowRect(HWND window, LPRECT rect) { Pending("GetWindowRect"); return 0; }
extern "C" __attribute__((weak)) BOOL GetClientRect(HWND window, LPRECT rect) { Pending("GetClientRect"); return 0; }
extern "C" __attribute__((weak)) BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) { Pending("MoveWindow"); return 0; }
extern "C" __attribute__((weak)) int GetSystemMetrics(int index) { Pending("GetSystemMetrics"); return 0; }
extern "C" __attribute__((weak)) HWND SetCapture(HWND window) { Pending("SetCapture"); return 0; }
extern "C" __attribute__((weak)) BOOL ReleaseCapture(void) { Pending("ReleaseCapture"); return 0; }
extern "C" __attribute__((weak)) HWND GetCapture(void) { Pending("GetCapture"); return 0; }
extern "C" __attribute__((weak)) HWND SetFocus(HWND window) { Pending("SetFocus"); return 0; }
extern "C" __attribute__((weak)) HWND GetFocus(void) { Pending("GetFocus"); return 0; }
extern "C" __attribute__((weak)) BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { Pending("PostMessageA"); return 0; }
extern "C" __attribute__((weak)) LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { Pending("SendMessageA"); return 0; }
extern "C" __attribute__((weak)) BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last) { Pending("GetMessageA"); return 0; }
extern "C" __attribute__((weak)) BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) { Pending("PeekMessageA"); return 0; }
extern "C" __attribute__((weak)) BOOL TranslateMessage(const MSG* message) { Pending("TranslateMessage"); return 0; }
extern "C" __attribute__((weak)) LRESULT DispatchMessageA(const MSG* message) { Pending("DispatchMessageA"); return 0; }
extern "C" __attribute__((weak)) void PostQuitMessage(int exitCode) { Pending("PostQuitMessage");  }
extern "C" __attribute__((weak)) int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { Pending("MessageBoxA"); return 0; }
extern "C" __attribute__((weak)) INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) { Pending("DialogBoxParamA"); return 0; }
extern "C" __attribute__((weak)) HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) { Pending("CreateDialogParamA"); return 0; }
extern "C" __attribute__((weak)) BOOL EndDialog(HWND dialog, INT_PTR result) { Pending("EndDialog"); return 0; }
extern "C" __attribute__((weak)) BOOL IsDialogMessageA(HWND dialog, LPMSG message) { Pending("IsDialogMessageA"); return 0; }
extern "C" __attribute__((weak)) HWND GetDlgItem(HWND dialog, int id) { Pending("GetDlgItem"); return 0; }
extern "C" __attribute__((weak)) int GetDlgCtrlID(HWND window) { Pending("GetDlgCtrlID"); return 0; }
extern "C" __attribute__((weak)) BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { Pending("SetDlgItemTextA"); return 0; }
extern "C" __attribute__((weak)) UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) { Pending("GetDlgItemTextA"); return 0; }
extern "C" __attribute__((weak)) LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) { Pending("SendDlgItemMessageA"); return 0; }
extern "C" __attribute__((weak)) HBRUSH CreateSolidBrush(COLORREF color) { Pending("CreateSolidBrush"); return 0; }
extern "C" __attribute__((weak)) BOOL DeleteObject(HGDIOBJ object) { Pending("DeleteObject"); return 0; }
extern "C" __attribute__((weak)) HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { Pending("SelectObject"); return 0; }
extern "C" __attribute__((weak)) int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) { Pending("GetObjectA"); return 0; }
extern "C" __attribute__((weak)) HDC GetDC(HWND window) { Pending("GetDC"); return 0; }
extern "C" __attribute__((weak)) int ReleaseDC(HWND window, HDC dc) { Pending("ReleaseDC"); return 0; }
extern "C" __attribute__((weak)) HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) { Pending("BeginPaint"); return 0; }
extern "C" __attribute__((weak)) BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) { Pending("EndPaint"); return 0; }
extern "C" __attribute__((weak)) HDC CreateCompatibleDC(HDC dc) { Pending("CreateCompatibleDC"); return 0; }
extern "C" __attribute__((weak)) BOOL DeleteDC(HDC dc) { Pending("DeleteDC"); return 0; }
extern "C" __attribute__((weak)) BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) { Pending("PatBlt"); return 0; }
extern "C" __attribute__((weak)) BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) { Pending("BitBlt"); return 0; }
extern "C" __attribute__((weak)) HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits, const BITMAPINFO* info, UINT usage) { Pending("CreateDIBitmap"); return 0; }
extern "C" __attribute__((weak)) HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) { Pending("CreateCompatibleBitmap"); return 0; }
extern "C" __attribute__((weak)) COLORREF GetPixel(HDC dc, int x, int y) { Pending("GetPixel"); return 0; }
extern "C" __attribute__((weak)) LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) { Pending("RegOpenKeyExA"); return 0; }
extern "C" __attribute__((weak)) LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) { Pending("RegCreateKeyExA"); return 0; }
extern "C" __attribute__((weak)) LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) { Pending("RegQueryValueExA"); return 0; }
extern "C" __attribute__((weak)) LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) { Pending("RegSetValueExA"); return 0; }
extern "C" __attribute__((weak)) LONG RegDeleteValueA(HKEY key, LPCSTR valueName) { Pending("RegDeleteValueA"); return 0; }
extern "C" __attribute__((weak)) LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { Pending("RegDeleteKeyA"); return 0; }
extern "C" __attribute__((weak)) LONG RegCloseKey(HKEY key) { Pending("RegCloseKey"); return 0; }
extern "C" __attribute__((weak)) void WaSetMachineDir(const char* hostDir) { Pending("WaSetMachineDir");  }
extern "C" __attribute__((weak)) const char* WaMachineDir(void) { Pending("WaMachineDir"); return 0; }
extern "C" __attribute__((weak)) int WaHostPath(const char* windowsPath, char* host, int size) { Pending("WaHostPath"); return 0; }
extern "C" __attribute__((weak)) void WaFaultReset(void) { Pending("WaFaultReset");  }
extern "C" __attribute__((weak)) void WaFaultReadAt(const char* windowsPath, int chunk, DWORD error) { Pending("WaFaultReadAt");  }
extern "C" __attribute__((weak)) void WaFaultWriteAt(const char* windowsPath, int chunk, DWORD error) { Pending("WaFaultWriteAt");  }
extern "C" __attribute__((weak)) void WaFaultCreateDirectory(const char* windowsPath, DWORD error) { Pending("WaFaultCreateDirectory");  }
extern "C" __attribute__((weak)) void WaFaultOpen(const char* windowsPath, int times, DWORD error) { Pending("WaFaultOpen");  }
extern "C" __attribute__((weak)) void WaFaultRegOpen(const char* keyPath, LONG error) { Pending("WaFaultRegOpen");  }
extern "C" __attribute__((weak)) void WaFaultRegCreate(const char* keyPath, LONG error) { Pending("WaFaultRegCreate");  }
extern "C" __attribute__((weak)) void WaFaultRegSet(const char* keyPath, const char* valueName, LONG error) { Pending("WaFaultRegSet");  }
extern "C" __attribute__((weak)) void WaFaultNew(int nth) { Pending("WaFaultNew");  }
extern "C" __attribute__((weak)) void WaFaultCoCreate(HRESULT result) { Pending("WaFaultCoCreate");  }
extern "C" __attribute__((weak)) void WaFaultSave(HRESULT result) { Pending("WaFaultSave");  }
extern "C" __attribute__((weak)) const char* WaRegistryCallLog(void) { Pending("WaRegistryCallLog"); return 0; }
extern "C" __attribute__((weak)) void WaRegistryCallLogReset(void) { Pending("WaRegistryCallLogReset");  }
extern "C" __attribute__((weak)) int WaRegistryOpenHandles(void) { Pending("WaRegistryOpenHandles"); return 0; }
extern "C" __attribute__((weak)) int WaComInitDepth(void) { Pending("WaComInitDepth"); return 0; }
extern "C" __attribute__((weak)) int WaComLiveObjects(void) { Pending("WaComLiveObjects"); return 0; }
extern "C" __attribute__((weak)) const uint32_t* WaWindowPixels(HWND window, int* width, int* height) { Pending("WaWindowPixels"); return 0; }
extern "C" __attribute__((weak)) int WaSaveWindowPixels(HWND window, const char* hostPath) { Pending("WaSaveWindowPixels"); return 0; }
__attribute__((weak)) bool WaMapPath(const char*, std::string&) { Pending("WaMapPath"); return false; }
__attribute__((weak)) void WaFaultResetFiles() {}
__attribute__((weak)) void WaFaultResetRegistry() {}
__attribute__((weak)) void WaFaultResetCom() {}
__attribute__((weak)) const unsigned char* WaFindResource(const char*, const char*, DWORD*) { Pending("WaFindResource"); return 0; }
__attribute__((weak)) void WaGdiWindowGone(HWND) {}

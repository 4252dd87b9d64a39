// Control interface of the stand-in, for tests and the player only
// (the user plugs in through wa_hooks.h).
// Product code never includes this header.
#ifndef WA_STANDIN_H
#define WA_STANDIN_H

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- machine (files area) -------------------------------------------------
// The machine directory holds one folder per drive letter ("C", "D", ...)
// and the registry file "registry.reg". It is taken from WINAPI_MACHINE, or
// set here before the first call. A missing or empty machine directory is
// laid out as a fresh Windows 95 system (C:\WINDOWS, the Start menu
// Programs folder, the fresh registry). Without either, each process gets a
// temporary machine of its own, removed at exit unless WINAPI_KEEP_MACHINE
// is set. Setting another machine later switches to it. The folder holding
// the program is drive D: unless it lies on a drive of the machine. Host
// names are UTF-8, Windows names code page 1252. WINAPI_WINDIR moves the
// Windows directory (default C:\WINDOWS). WINAPI_VERSION ("win95", the
// default, or "nt40") is the Windows version the machine behaves as.
// As on Windows 95, MoveFileExA is not implemented there (it fails with
// ERROR_CALL_NOT_IMPLEMENTED). CON, CONIN$ and CONOUT$ name the console in
// every folder, which the stand-in's programs do not have; nothing is made,
// written or renamed through a host link that leads out of its drive's folder.
// WINAPI_KILL_AFTER_CHANGE=N kills the process right after its Nth
// successful file deletion (DeleteFileA) or rename; folders removed are not
// counted (for tests of what an interruption leaves).
void WaSetMachineDir(const char* hostDir);
const char* WaMachineDir(void);
// A drive's capacity in bytes (0: no limit; WINAPI_DRIVE_SIZES="E=524288,..."
// sets it too). Writes past it write what fits and report that count; one
// that fits nothing fails with ERROR_DISK_FULL.
void WaSetDriveSize(char drive, long long bytes);
// Host path for a Windows path (case-insensitive match of existing names);
// returns 0 when the path cannot be mapped (or host is too small), else the
// length of the host path written into host.
int WaHostPath(const char* windowsPath, char* host, int size);

// ---- faults (each area implements its own) ---------------------------------
void WaFaultReset(void);
// files: the chunk-th ReadFile/WriteFile (1-based) on a handle opened for path fails with error
void WaFaultReadAt(const char* windowsPath, int chunk, DWORD error);
void WaFaultWriteAt(const char* windowsPath, int chunk, DWORD error);
// CreateDirectoryA of exactly this path fails with error
void WaFaultCreateDirectory(const char* windowsPath, DWORD error);
// the next `times` CreateFileA calls on this path fail with error
void WaFaultOpen(const char* windowsPath, int times, DWORD error);
// registry: keyPath is "HKEY_LOCAL_MACHINE\Software\..." as in REGEDIT4
void WaFaultRegOpen(const char* keyPath, LONG error);
void WaFaultRegCreate(const char* keyPath, LONG error);
void WaFaultRegSet(const char* keyPath, const char* valueName, LONG error);
// the nth allocation by operator new from now on (1-based) throws
void WaFaultNew(int nth);
// COM
void WaFaultCoCreate(HRESULT result);
void WaFaultSave(HRESULT result);

// ---- records ---------------------------------------------------------------
// Registry calls made since the last reset, one per line:
// "open <parent>|<component>|<access>" / "create ..." / "query ..." / "set ..." / "close <key>"
const char* WaRegistryCallLog(void);
void WaRegistryCallLogReset(void);
// Number of registry handles currently open (excluding the predefined roots).
int WaRegistryOpenHandles(void);
// COM state for tests: CoInitialize depth and live shell link references.
int WaComInitDepth(void);
int WaComLiveObjects(void);

// ---- pixels (drawing area) --------------------------------------------------
// Client-area pixels of a window as 0x00RRGGBB, row by row; 0 if none.
const uint32_t* WaWindowPixels(HWND window, int* width, int* height);
// Save a window's client area (or the whole screen for a null window) as a
// 24-bit BMP file on the host.
int WaSaveWindowPixels(HWND window, const char* hostPath);

#ifdef __cplusplus
}
#endif

#endif

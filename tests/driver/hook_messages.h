// What the hook in the program tells the driver (wParam: the window,
// lParam: the program's process id).
#ifndef HOOK_MESSAGES_H
#define HOOK_MESSAGES_H

#define DRIVER_SINK_CLASS "InstallDriverSink"
#define DRIVER_HOOK_DLL "driverhook.dll"
#define DRIVER_HOOK_PROC "DriverCallWndRetProc"
#define DRIVER_WINDOW_SHOWN (WM_APP + 1)
#define DRIVER_TEXT_CHANGED (WM_APP + 2)

#endif

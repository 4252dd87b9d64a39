// What the hook in the program tells the driver (wParam: the window,
// lParam: the program's process id).
#ifndef HOOK_MESSAGES_H
#define HOOK_MESSAGES_H

#define DRIVER_SINK_CLASS "InstallDriverSink"
// The sink's handle in hexadecimal, in the environment the program inherits.
#define DRIVER_SINK_VARIABLE "INSTALL_DRIVER_SINK"
#define DRIVER_HOOK_DLL "driverhook.dll"
#define DRIVER_HOOK_PROC "DriverCallWndRetProc"
#define DRIVER_KEY_HOOK_PROC "DriverGetMessageProc"
// shots.exe's hook, which keeps the caret of a pictured program from blinking.
#define DRIVER_STEADY_CARET_PROC "DriverSteadyCaretProc"
#define DRIVER_WINDOW_SHOWN (WM_APP + 1)
#define DRIVER_TEXT_CHANGED (WM_APP + 2)
// The program took a key or a mouse button's message off its queue
// (wParam: the message).
#define DRIVER_INPUT_TAKEN (WM_APP + 3)
// With pictures taken: the file percentage of a copy dialog (control 260
// beside a 261) got a new text (wParam: the control); an answer of 1 asks
// the hook to paint the dialog now and tell DRIVER_COPY_PAINTED (wParam:
// the dialog), waiting meanwhile.
#define DRIVER_PICTURES_VARIABLE "INSTALL_DRIVER_PICTURES"
#define DRIVER_PERCENT_CHANGED (WM_APP + 4)
#define DRIVER_COPY_PAINTED (WM_APP + 5)
// A dialog window was shown with the standard icon of these MB_ICON* bits
// (0 for none): the message is DRIVER_BOX_ICON + (bits >> 4).
#define DRIVER_BOX_ICON (WM_APP + 16)
#define DRIVER_BOX_ICON_LAST (DRIVER_BOX_ICON + 4)

#endif

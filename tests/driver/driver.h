// The Wine driver: plays a scenario's user against SETUP.EXE from outside,
// through the windows that the program shows, as a person would.
#ifndef DRIVER_H
#define DRIVER_H

#include <windows.h>
#include <string>
#include <vector>

struct ScenarioKeyStroke;

enum WindowKind { KindOther, KindMain, KindBox, KindDirectory, KindCopy, KindRegistration };

struct SeenWindow {
    HWND window;
    WindowKind kind;
};

// driver.cpp: waits, meanwhile answering what the hook in the program reports.
void PumpMessages(DWORD milliseconds);

// observe.cpp: what the program shows.
std::vector<SeenWindow> VisibleWindowsOf(DWORD processId);
WindowKind ClassifyWindow(HWND window);
std::string WindowText1252(HWND window);
std::vector<int> ControlIds(HWND dialog);
// Buttons of a message box as MB_TYPEMASK bits, and its leftmost button.
unsigned BoxButtonsStyle(HWND box);
int BoxFirstButton(HWND box);
// The texts of its buttons from left to right (code page 1252).
std::vector<std::string> BoxLabels(HWND box);

// icon.cpp: which standard icon a message box holds (MB_ICON* bits, 0 for
// none), as the hook reported it; without the hook nothing is known (0).
void NoteBoxIcon(HWND box, unsigned style);
unsigned BoxIconStyle(HWND box, bool hooked);

// act.cpp: what the user does.
void ClickButton(HWND button);
void TypeText(HWND dialog, int id, const std::string& text1252);
void PressKeys(HWND window, const std::vector<ScenarioKeyStroke>& strokes);
void PressMouse(HWND down, HWND up);
void CloseWindowBySystemMenu(HWND window);

// pictures.cpp: with a folder (driver.exe --pictures), each stage of the
// demo's run saved there before the driver answers it.
void PicturesStart(const char* folder);
bool PicturesTaken();
void PictureBeforeAnswer(HWND window, WindowKind kind);
// The copy dialog's file percentage changed: true at the moment of its
// picture, for which the program then paints it and waits (PictureCopy).
bool PictureCopyMoment(HWND copyDialog);
void PictureCopy(HWND copyDialog);
// How many stages have no picture (each said on standard error).
int PicturesMissing();

// strings_check.cpp: checks the string table of a module loaded as data.
int CheckStringTable(const char* path);

#endif

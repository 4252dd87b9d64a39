// A scenario's key strokes and clicks as the keyboard's and the mouse's
// input events (SendInput), the same for the stand-in's scripted user and
// the Wine driver. Typed characters go as Unicode key events, whatever the
// keyboard's layout; the mouse moves in absolute coordinates.
#ifndef SCENARIO_KEY_INPUT_H
#define SCENARIO_KEY_INPUT_H

#include <windows.h>
#include <vector>
#include "actions.h"

inline std::vector<INPUT> KeyInputs(const std::vector<ScenarioKeyStroke>& strokes)
{
    std::vector<INPUT> inputs;
    for (const ScenarioKeyStroke& stroke : strokes) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.dwFlags = stroke.up ? KEYEVENTF_KEYUP : 0;
        if (stroke.key != 0) {
            input.ki.wVk = stroke.key;
            input.ki.wScan = (WORD)MapVirtualKeyA(stroke.key, 0);
        } else {
            char narrow = (char)stroke.character;
            WCHAR wide = 0;
            MultiByteToWideChar(1252, 0, &narrow, 1, &wide, 1);
            input.ki.wScan = wide;
            input.ki.dwFlags |= KEYEVENTF_UNICODE;
        }
        inputs.push_back(input);
    }
    return inputs;
}

// The middle of a window on the screen.
inline POINT MiddleOf(HWND window)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return middle;
}

// A screen coordinate as the mouse's absolute one, 0 to 65535 across.
inline LONG MouseCoordinate(LONG pixel, int size)
{
    return size > 1 ? (LONG)((pixel * 65535L + (size - 1) / 2) / (size - 1)) : 0;
}

// The left button down at one point and up at another (the same for a
// click), the mouse moved to each first.
inline std::vector<INPUT> MouseInputs(POINT down, POINT up)
{
    std::vector<INPUT> inputs;
    const POINT points[2] = {down, up};
    for (int i = 0; i < 2; ++i) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MouseCoordinate(points[i].x, GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = MouseCoordinate(points[i].y, GetSystemMetrics(SM_CYSCREEN));
        DWORD button = i == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
        inputs.push_back(input);
    }
    return inputs;
}

#endif

// A main window, the state the dialogs read and a fresh machine, for the
// tests of the three dialogs.
#ifndef TESTS_DIALOG_FIXTURE_H
#define TESTS_DIALOG_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "installer/state.h"
#include "machine_fixture.h"
#include "program_state.h"
#include "scripted_user.h"
#include "test_window.h"
#include "ui/dialogs.h"
#include "wa_standin.h"

// The dialog procedure under watch, the button and edit box it watches, and
// what the box held when the button was pressed.
struct BoxWatch {
    DLGPROC procedure;
    int button;
    int edit;
    std::string text;
};

inline BoxWatch& Watched()
{
    static BoxWatch watch;
    return watch;
}

// Reads the box before the watched procedure takes the button's command.
inline INT_PTR CALLBACK WatchingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    BoxWatch& watch = Watched();
    if (message == WM_COMMAND && LOWORD(wParam) == watch.button) {
        char text[400];
        GetDlgItemTextA(dialog, watch.edit, text, sizeof text);
        watch.text = text;
    }
    return watch.procedure(dialog, message, wParam, lParam);
}

class DialogTest : public ::testing::Test {
protected:
    // Other tests go on with the machine and current directory they had.
    TestMachine machine{"dialogs-machine"};
    const std::string& machineDir = machine.path();
    HWND mainWindow = NULL;

    void SetUp() override
    {
        DrainQueue();
        ASSERT_FALSE(machineDir.empty());
        StartProgramState();
        strcpy(g_state.title, "Installazione di Scrivex");
        strcpy(g_state.applicationName, "Scrivex");
        g_state.barBrush = CreateSolidBrush(RGB(0, 0, 255));
        g_state.trackBrush = CreateSolidBrush(RGB(192, 192, 192));

        mainWindow = CreateTestMainWindow();
        ASSERT_NE(mainWindow, (HWND)NULL);
        g_state.mainWindow = mainWindow;
    }

    void TearDown() override
    {
        DestroyWindow(mainWindow);
        DrainQueue();
        DeleteObject(g_state.barBrush);
        DeleteObject(g_state.trackBrush);
    }

    // Nothing one test leaves in the queue (a quit message above all, which
    // would end the next modal loop at once) reaches another.
    static void DrainQueue()
    {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        }
    }

    // The user plays the actions in the modal dialog of that template.
    INT_PTR RunDialog(ScriptedUser& user, const char* templateName, DLGPROC procedure, const std::string& actions)
    {
        user.Play(actions);
        return DialogBoxParamA(g_state.instance, templateName, mainWindow, procedure, 0);
    }

    // Runs the dialog TEMPLATE with PROCEDURE; boxText gets what the edit
    // box EDIT held when BUTTON was pressed, before the dialog took it.
    INT_PTR RunWatchingBox(const char* templateName, DLGPROC procedure, int button, int edit, std::string& boxText)
    {
        Watched() = {procedure, button, edit, ""};
        INT_PTR result = DialogBoxParamA(g_state.instance, templateName, mainWindow, WatchingDlgProc, 0);
        boxText = Watched().text;
        return result;
    }

    static std::string ItemText(HWND dialog, int id)
    {
        char text[300];
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }

    static std::string WindowText(HWND window)
    {
        char text[300];
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
};

// The same with the Copy dialog open over the main window.
class CopyDialogOpenTest : public DialogTest {
protected:
    HWND dialog = NULL;

    void SetUp() override
    {
        DialogTest::SetUp();
        dialog = CreateDialogParamA(g_state.instance, "Copy", mainWindow, CopyDlgProc, 0);
        ASSERT_NE(dialog, (HWND)NULL);
    }

    void TearDown() override
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        DialogTest::TearDown();
    }
};

#endif

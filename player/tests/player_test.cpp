// The player's scripted user on the stand-in: it answers boxes and dialogs
// from a small scenario file and leaves the transcript lines of what it saw
// and did.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include "actions.h"
#include "resource.h"
#include "player.h"
#include "temp_tree.h"
#include "wa_standin.h"

namespace {

class ScriptedUserTest : public ::testing::Test {
protected:
    TemporaryTree folder{"standin-user"};
    const std::string& dir = folder.path();
    HWND mainWindow = NULL;

    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        static ATOM registered = 0;
        if (registered == 0) {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = "ScriptedUserMain";
            registered = RegisterClassA(&windowClass);
        }
    }

    void TearDown() override
    {
        if (IsWindow(mainWindow)) DestroyWindow(mainWindow);
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        }
        unsetenv("WINAPI_SCENARIO");
        unsetenv("WINAPI_TRANSCRIPT");
        PlayerRestart();
    }

    void Play(const std::string& actions)
    {
        std::ofstream(dir + "/test.scn") << "medium empty\n" << actions;
        setenv("WINAPI_SCENARIO", (dir + "/test.scn").c_str(), 1);
        setenv("WINAPI_TRANSCRIPT", (dir + "/transcript.txt").c_str(), 1);
        PlayerRestart();
    }

    std::string Transcript()
    {
        return HostFileText(dir + "/transcript.txt");
    }

    void ShowMain()
    {
        mainWindow = CreateWindowExA(0, "ScriptedUserMain", "Installazione", WS_OVERLAPPEDWINDOW, 0, 0,
                                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
                                     NULL, NULL);
        ShowWindow(mainWindow, SW_SHOW);
    }
};

TEST_F(ScriptedUserTest, AnswersBoxesInOrderAndMarksTheUnscriptedOne)
{
    Play("box Yes\n# a comment between actions\nbox OK\n");
    ShowMain();
    EXPECT_EQ(MessageBoxA(mainWindow, "Desidera configurare Scrivex ?", "Prova", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxA(NULL, "Non pu\xf2 aprire \"X\" !", NULL, MB_ICONERROR), IDOK);
    // The script has no answer left: the first button is taken.
    EXPECT_EQ(MessageBoxA(mainWindow, "Fine", "Prova", MB_YESNOCANCEL | MB_ICONWARNING), IDYES);
    EXPECT_EQ(Transcript(),
              "main \"Installazione\"\n"
              "box \"Prova\" question Yes+No labels=&S\xc3\xac|&No owner=main \"Desidera configurare Scrivex ?\"\n"
              "> box Yes\n"
              "box \"Error\" error OK labels=OK owner=none \"Non pu\xc3\xb2 aprire \"X\" !\"\n"
              "> box OK\n"
              "box \"Prova\" warning Yes+No+Cancel labels=&S\xc3\xac|&No|Annulla owner=main \"Fine\"\n"
              "! unscripted\n");
}

// Each kind of box says the labels Italian Windows shows, left to right.
TEST_F(ScriptedUserTest, BoxLinesSayTheItalianLabels)
{
    struct Case {
        UINT type;
        const char* line;
    } cases[] = {
        {MB_OK, "box \"T\" none OK labels=OK owner=none \"x\"\n"},
        {MB_OKCANCEL, "box \"T\" none OK+Cancel labels=OK|Annulla owner=none \"x\"\n"},
        {MB_ABORTRETRYIGNORE,
         "box \"T\" none Abort+Retry+Ignore labels=&Interrompi|&Riprova|&Ignora owner=none \"x\"\n"},
        {MB_YESNOCANCEL, "box \"T\" none Yes+No+Cancel labels=&S\xc3\xac|&No|Annulla owner=none \"x\"\n"},
        {MB_YESNO, "box \"T\" none Yes+No labels=&S\xc3\xac|&No owner=none \"x\"\n"},
        {MB_RETRYCANCEL, "box \"T\" none Retry+Cancel labels=&Riprova|Annulla owner=none \"x\"\n"},
    };
    for (const Case& c : cases) {
        Play("");
        MessageBoxA(NULL, "x", "T", c.type);
        std::string transcript = Transcript();
        EXPECT_EQ(c.line, transcript.substr(0, transcript.find('\n') + 1)) << c.type;
    }
}

// Keys answer a box as they come: Tab moves along its buttons and Enter
// presses the one reached; a box the keys leave open goes on to the next
// action; with no action left it is unscripted.
TEST_F(ScriptedUserTest, KeysAnswerBoxesOrLeaveThemToTheNextAction)
{
    Play("key tab\nkey enter\nkey right\nbox Yes\nkey esc\nkey alt+n\nkey tab\n");
    ShowMain();
    EXPECT_EQ(MessageBoxA(mainWindow, "Uno", "Prova", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(mainWindow, "Due", "Prova", MB_YESNO), IDYES);
    // Esc does nothing without a Cancel button; the mnemonic answers.
    EXPECT_EQ(MessageBoxA(mainWindow, "Tre", "Prova", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(mainWindow, "Quattro", "Prova", MB_OKCANCEL), IDOK);
    EXPECT_EQ(Transcript(),
              "main \"Installazione\"\n"
              "box \"Prova\" none Yes+No labels=&S\xc3\xac|&No owner=main \"Uno\"\n> key tab\n> key enter\n"
              "box \"Prova\" none Yes+No labels=&S\xc3\xac|&No owner=main \"Due\"\n> key right\n> box Yes\n"
              "box \"Prova\" none Yes+No labels=&S\xc3\xac|&No owner=main \"Tre\"\n> key esc\n> key alt+n\n"
              "box \"Prova\" none OK+Cancel labels=OK|Annulla owner=main \"Quattro\"\n> key tab\n! unscripted\n");
}

struct DirectoryResult {
    char text[260];
};

INT_PTR CALLBACK DirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static DirectoryResult* result;
    switch (message) {
    case WM_INITDIALOG:
        result = (DirectoryResult*)lParam;
        SetWindowTextA(dialog, "Prova");
        SendDlgItemMessageA(dialog, IDC_DIR_EDIT, EM_LIMITTEXT, 12, 0);
        SetDlgItemTextA(dialog, IDC_DIR_EDIT, "C:\\Programmi");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_DIR_INSTALL) {
            GetDlgItemTextA(dialog, IDC_DIR_EDIT, result->text, sizeof result->text);
            EndDialog(dialog, IDC_DIR_INSTALL);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDC_DIR_CANCEL) {
            EndDialog(dialog, IDC_DIR_CANCEL);
            return TRUE;
        }
    }
    return FALSE;
}

TEST_F(ScriptedUserTest, TypesIntoTheModalDialogWithinItsLimitAndPressesEnter)
{
    Play("type 257 D:\\Altra\\cartella\nkey enter\n");
    ShowMain();
    DirectoryResult result = {};
    EXPECT_EQ(DialogBoxParamA(NULL, "Directory", mainWindow, DirectoryProc, (LPARAM)&result), IDC_DIR_INSTALL);
    EXPECT_STREQ(result.text, "D:\\Altra\\car");
    EXPECT_EQ(Transcript(),
              "main \"Installazione\"\n"
              "dialog Directory \"Prova\" rect=28,30,348,214\n"
              "  256 \"\"\n"
              "  257 \"C:\\Programmi\"\n"
              "  258 \"Questa installazione richiede %ld Kb.\"\n"
              "  259 \"&Installa\"\n"
              "  260 \"Annulla\"\n"
              "> type 257 D:\\Altra\\cartella\n"
              "> key enter\n");
}

TEST_F(ScriptedUserTest, ClearAndPressEndTheDialog)
{
    Play("clear 257\npress 259\n");
    ShowMain();
    DirectoryResult result = {};
    EXPECT_EQ(DialogBoxParamA(NULL, "Directory", mainWindow, DirectoryProc, (LPARAM)&result), IDC_DIR_INSTALL);
    EXPECT_STREQ(result.text, "");
}

TEST_F(ScriptedUserTest, UnscriptedDialogIsClosedByItsCloseBox)
{
    Play("box OK\n");
    ShowMain();
    DirectoryResult result = {};
    EXPECT_EQ(DialogBoxParamA(NULL, "Directory", mainWindow, DirectoryProc, (LPARAM)&result), IDC_DIR_CANCEL);
    std::string transcript = Transcript();
    EXPECT_NE(transcript.find("  260 \"Annulla\"\n! unscripted\n"), std::string::npos) << transcript;
    // The box answer is still there for the box that comes next.
    EXPECT_EQ(MessageBoxA(mainWindow, "Fine", "Prova", MB_OKCANCEL), IDOK);
    EXPECT_NE(Transcript().find("> box OK\n"), std::string::npos);
}

int g_cancelClicks = 0;

INT_PTR CALLBACK CopyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_COPY_CANCEL) {
        ++g_cancelClicks;
        return TRUE;
    }
    return FALSE;
}

TEST_F(ScriptedUserTest, CancelAtClicksAnnullaThroughTheQueueWhenTheLineShowsTheText)
{
    Play("cancel-at DUE.BIN : Due\n");
    ShowMain();
    g_cancelClicks = 0;
    HWND copy = CreateDialogParamA(NULL, "Copy", mainWindow, CopyProc, 0);
    ASSERT_NE(copy, (HWND)NULL);
    SetDlgItemTextA(copy, IDC_COPY_FILE, "UNO.TXT : Uno");
    SetDlgItemTextA(copy, IDC_COPY_FILE, "DUE.BIN : Due");
    EXPECT_EQ(g_cancelClicks, 0);  // a person's click arrives through the queue
    MSG message;
    while (PeekMessageA(&message, copy, 0, 0, PM_REMOVE)) IsDialogMessageA(copy, &message);
    EXPECT_EQ(g_cancelClicks, 1);
    EXPECT_NE(Transcript().find("  bar 257 rect=38,122,304,138\n  bar 258 rect=38,174,304,190\n> cancel-at DUE.BIN : Due\n"),
              std::string::npos)
        << Transcript();
    DestroyWindow(copy);
}

TEST_F(ScriptedUserTest, CloseMainWhenTheProgramWaits)
{
    Play("close-main\n");
    ShowMain();
    MSG message;
    while (IsWindow(mainWindow) && GetMessageA(&message, NULL, 0, 0)) DispatchMessageA(&message);
    EXPECT_FALSE(IsWindow(mainWindow));
    EXPECT_EQ(Transcript(), "main \"Installazione\"\n> close-main\n");
}

TEST_F(ScriptedUserTest, WaitingWithNothingToDoEndsTheProcessStuck)
{
    Play("box OK\n");
    ShowMain();
    EXPECT_EXIT(
        {
            MSG message;
            while (GetMessageA(&message, NULL, 0, 0)) DispatchMessageA(&message);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(Transcript(), "main \"Installazione\"\n! stuck\nexit 3\n");
}

TEST_F(ScriptedUserTest, ExitProcessLeavesItsCodeInTheTranscript)
{
    Play("");
    ShowMain();
    EXPECT_EXIT(ExitProcess(4), ::testing::ExitedWithCode(4), "");
    EXPECT_EQ(Transcript(), "main \"Installazione\"\nexit 4\n");
}

// The scenario reader: a script block is the medium's file, not actions;
// texts turn into code page 1252 with {TAB} and {CR} replaced.
TEST(ScenarioActions, ReadsActionsSkipsOtherLinesAndRefusesMalformedOnes)
{
    char path[] = "/tmp/standin-actions-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "medium empty\nscript\nbox OK\nend\n# box No\n  type 257 C:\\Citt\xc3\xa0{TAB}x{CR}\n"
                           "cancel-at UNO.TXT : Uno\nbox Yes  \nkey esc\nclick 257\ndrag 259 257\n";
    std::vector<ScenarioAction> actions;
    std::string error;
    ASSERT_TRUE(LoadScenarioActions(path, actions, error)) << error;
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_EQ(actions[0].kind, ActionType);
    EXPECT_EQ(actions[0].id, 257);
    EXPECT_EQ(actions[0].text, "C:\\Citt\xe0\tx\r");
    EXPECT_EQ(TranscriptAction(actions[0]), "> type 257 C:\\Citt\xc3\xa0{TAB}x{CR}");
    EXPECT_EQ(actions[1].kind, ActionCancelAt);
    EXPECT_EQ(actions[1].text, "UNO.TXT : Uno");
    EXPECT_EQ(actions[2].kind, ActionBox);
    EXPECT_EQ(actions[2].id, IDYES);
    EXPECT_EQ(actions[3].kind, ActionKey);
    // A click is let go where it went down.
    EXPECT_EQ(actions[4].kind, ActionClick);
    EXPECT_EQ(actions[4].id, 257);
    EXPECT_EQ(actions[4].to, 257);
    EXPECT_EQ(actions[5].kind, ActionDrag);
    EXPECT_EQ(actions[5].id, 259);
    EXPECT_EQ(actions[5].to, 257);

    for (const char* bad : {"box Maybe\n", "press\n", "key spacebar\n", "key alt+\n", "key meta+i\n", "key i x\n",
                            "keys\n", "key-at\n", "type x y\n", "close now\n", "click\n", "click 7 8\n",
                            "drag 259\n", "drag 259 x\n"}) {
        std::ofstream(path) << bad;
        EXPECT_FALSE(LoadScenarioActions(path, actions, error)) << bad;
    }
    unlink(path);
}

// Keys become strokes as fingers make them: modifiers down first and up
// last; typed text one character down and up after the other.
TEST(ScenarioActions, KeysBecomeStrokes)
{
    char path[] = "/tmp/standin-keys-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "key alt+shift+i\nkeys  a\xc3\xa0\nkey-at space UNO.TXT : Uno\n";
    std::vector<ScenarioAction> actions;
    std::string error;
    ASSERT_TRUE(LoadScenarioActions(path, actions, error)) << error;
    unlink(path);
    ASSERT_EQ(actions.size(), 3u);
    typedef std::vector<std::pair<int, bool>> Strokes;
    auto strokes = [](const ScenarioAction& action) {
        Strokes list;
        for (const ScenarioKeyStroke& s : action.strokes) list.push_back({s.key != 0 ? s.key : -s.character, s.up});
        return list;
    };
    EXPECT_EQ(strokes(actions[0]),
              Strokes({{0x12, false}, {0x10, false}, {'I', false}, {'I', true}, {0x10, true}, {0x12, true}}));
    EXPECT_EQ(actions[1].kind, ActionKeys);
    EXPECT_EQ(actions[1].text, " a\xe0");
    EXPECT_EQ(strokes(actions[1]), Strokes({{-' ', false}, {-' ', true}, {-'a', false}, {-'a', true}, {-0xe0, false},
                                            {-0xe0, true}}));
    EXPECT_EQ(actions[2].kind, ActionKeyAt);
    EXPECT_EQ(actions[2].text, "UNO.TXT : Uno");
    EXPECT_EQ(strokes(actions[2]), Strokes({{0x20, false}, {0x20, true}}));
}

// Without a scenario the person at the terminal answers: the answers come
// from standard input. Each case runs in a child process of its own, which
// writes what the program got on its standard error: the test matches it,
// and shows it when it differs.
class TerminalUserTest : public ScriptedUserTest {
protected:
    void Answer(const std::string& input)
    {
        std::string path = dir + "/answers.txt";
        std::ofstream(path) << input;
        ASSERT_NE(freopen(path.c_str(), "r", stdin), (FILE*)NULL);
    }
};

TEST_F(TerminalUserTest, BoxButtonByNumberAndFirstButtonAtEndOfInput)
{
    EXPECT_EXIT(
        {
            Answer("7\n2\n");  // 7 is no button of the box: asked again
            int first = MessageBoxA(NULL, "Desidera ?", "Prova", MB_YESNO);
            int second = MessageBoxA(NULL, "Fine", "Prova", MB_OKCANCEL);
            fprintf(stderr, "got %d then %d\n", first, second);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "got " + std::to_string(IDNO) + " then " + std::to_string(IDOK) + "\n");
}

// A text for an edit box and a button, or an empty line for the close box.
TEST_F(TerminalUserTest, DialogTakesATextAndAButtonOrClosesOnAnEmptyLine)
{
    struct Case {
        const char* answers;
        std::string reported;
    } cases[] = {
        {"257 D:\\Scrivex\n259\n", "ended " + std::to_string(IDC_DIR_INSTALL) + " with \"D:\\\\Scrivex\"\n"},
        {"\n", "ended " + std::to_string(IDC_DIR_CANCEL) + " with"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                Answer(c.answers);
                ShowMain();
                DirectoryResult result = {};
                INT_PTR ended = DialogBoxParamA(NULL, "Directory", mainWindow, DirectoryProc, (LPARAM)&result);
                fprintf(stderr, "ended %d with \"%s\"\n", (int)ended, result.text);
                exit(0);
            },
            ::testing::ExitedWithCode(0), c.reported)
            << c.answers;
    }
}

}  // namespace

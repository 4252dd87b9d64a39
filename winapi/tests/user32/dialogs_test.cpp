// Dialogs from the program's own templates: geometry in pixels, initial
// visibility and focus, Enter/Esc/close box, the edit limit, the modal loop,
// and the string table.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "resource.h"
#include "window_log.h"

namespace {

std::vector<int>& Commands()
{
    static std::vector<int> commands;
    return commands;
}

INT_PTR CALLBACK RecordingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return TRUE;
    // Edit boxes also notify focus changes; only the clicks count here.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Commands().push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

struct DialogFixture : ::testing::Test {
    HWND main = NULL;
    void SetUp() override
    {
        main = CreateFullScreen();
        ShowWindow(main, SW_SHOW);
        DrainQueue();
        Commands().clear();
    }
    void TearDown() override
    {
        DestroyWindow(main);
        DrainQueue();
    }
    HWND Open(const char* name)
    {
        return CreateDialogParamA(GetModuleHandleA(NULL), name, main, RecordingDlgProc, 0);
    }
    // Hands the dialog its waiting messages, as the program's loop does.
    void Pump(HWND dialog)
    {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &message)) DispatchMessageA(&message);
        }
    }
    bool Key(HWND dialog, HWND target, WPARAM key)
    {
        MSG message = {};
        message.hwnd = target;
        message.message = WM_KEYDOWN;
        message.wParam = key;
        BOOL taken = IsDialogMessageA(dialog, &message);
        Pump(dialog);
        return taken != FALSE;
    }
};

struct Rect {
    long left, top, right, bottom;
};

void ExpectWindowRect(HWND window, Rect expected)
{
    RECT r;
    ASSERT_TRUE(GetWindowRect(window, &r));
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
}

void ExpectClientSize(HWND window, long width, long height)
{
    RECT r;
    ASSERT_TRUE(GetClientRect(window, &r));
    EXPECT_EQ(r.right, width);
    EXPECT_EQ(r.bottom, height);
}

TEST_F(DialogFixture, CopyDialogGeometryInPixels)
{
    HWND dialog = Open("Copy");
    ASSERT_NE(dialog, (HWND)NULL);
    EXPECT_EQ(GetParent(dialog), main);
    ExpectWindowRect(dialog, {28, 30, 348, 289});
    ExpectClientSize(dialog, 314, 234);
    // The bars are bordered statics: the border lies outside the client area.
    ExpectWindowRect(GetDlgItem(dialog, IDC_COPY_TOTAL_BAR), {36, 120, 306, 140});
    ExpectClientSize(GetDlgItem(dialog, IDC_COPY_TOTAL_BAR), 266, 16);
    ExpectWindowRect(GetDlgItem(dialog, IDC_COPY_FILE_BAR), {36, 172, 306, 192});
    ExpectClientSize(GetDlgItem(dialog, IDC_COPY_FILE_BAR), 266, 16);
    ExpectWindowRect(GetDlgItem(dialog, IDC_COPY_CANCEL), {145, 244, 241, 270});
    ExpectWindowRect(GetDlgItem(dialog, IDC_COPY_TOTAL_PCT), {310, 124, 340, 137});
    DestroyWindow(dialog);
}

TEST_F(DialogFixture, MovedDialogTakesItsControlsAlong)
{
    HWND dialog = Open("Copy");
    ASSERT_TRUE(MoveWindow(dialog, 100, 50, 320, 259, TRUE));
    ExpectWindowRect(dialog, {100, 50, 420, 309});
    ExpectClientSize(dialog, 314, 234);
    ExpectWindowRect(GetDlgItem(dialog, IDC_COPY_TOTAL_BAR), {108, 140, 378, 160});
    DestroyWindow(dialog);
}

TEST_F(DialogFixture, DirectoryDialogGeometryInPixels)
{
    HWND dialog = Open("Directory");
    ASSERT_NE(dialog, (HWND)NULL);
    ExpectWindowRect(dialog, {28, 30, 348, 214});
    ExpectWindowRect(GetDlgItem(dialog, IDC_DIR_EDIT), {36, 104, 342, 124});
    ExpectClientSize(GetDlgItem(dialog, IDC_DIR_EDIT), 302, 16);
    ExpectWindowRect(GetDlgItem(dialog, IDC_DIR_INSTALL), {49, 166, 177, 195});
    DestroyWindow(dialog);
}

// The dialog manager measures the template's font ("MS Sans Serif" 8 on a
// 96-DPI screen): the 52 letters average 6 pixels, the cell is 13 high.
// MapDialogRect turns each value with those base units, rounding halves away
// from zero; a template without a font would use the system font's 8 x 16.
TEST_F(DialogFixture, DialogUnitsComeFromTheTemplateFont)
{
    HWND dialog = Open("Directory");
    ASSERT_NE(dialog, (HWND)NULL);
    HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    ASSERT_NE(font, (HFONT)NULL);
    HDC dc = GetDC(dialog);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, 13);
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, letters, 52, &extent));
    EXPECT_EQ(extent.cx, 323);
    EXPECT_EQ(extent.cy, 13);
    SIZE word;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Annulla", 7, &word));
    EXPECT_EQ(word.cx, 35);
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);

    struct Case {
        RECT units;
        RECT pixels;
    } cases[] = {
        {{0, 0, 4, 8}, {0, 0, 6, 13}},
        {{1, 1, 3, 5}, {2, 2, 5, 8}},
        {{209, 98, 204, 12}, {314, 159, 306, 20}},
    };
    for (const Case& c : cases) {
        RECT r = c.units;
        ASSERT_TRUE(MapDialogRect(dialog, &r));
        EXPECT_EQ(r.left, c.pixels.left);
        EXPECT_EQ(r.top, c.pixels.top);
        EXPECT_EQ(r.right, c.pixels.right);
        EXPECT_EQ(r.bottom, c.pixels.bottom);
    }
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
    DestroyWindow(dialog);
}

TEST_F(DialogFixture, DialogAndBarsPaintInTheButtonFaceColour)
{
    HWND dialog = Open("Copy");
    HWND bar = GetDlgItem(dialog, IDC_COPY_TOTAL_BAR);
    Pump(dialog);
    const COLORREF face = RGB(0xF5, 0xF5, 0xF5);
    HDC dc = GetDC(dialog);
    EXPECT_EQ(GetPixel(dc, 1, 1), face);
    ReleaseDC(dialog, dc);
    dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 0, 0), face);
    EXPECT_EQ(GetPixel(dc, 265, 15), face);
    ReleaseDC(bar, dc);
    DestroyWindow(dialog);
}

TEST_F(DialogFixture, VisibilityFocusAndTextsFromTheTemplates)
{
    struct Case {
        const char* name;
        bool visible;
        int focus;
        int item;
        const char* itemText;
    } cases[] = {
        {"Directory", false, IDC_DIR_EDIT, IDC_DIR_INSTALL, "&Installa"},
        {"copy", true, IDC_COPY_CANCEL, IDC_COPY_CANCEL, "Annulla"},
        {"REGISTRATION", true, IDC_REG_TYPES, IDNO, "&No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = Open(c.name);
        ASSERT_NE(dialog, (HWND)NULL);
        EXPECT_EQ(IsWindowVisible(dialog) != FALSE, c.visible);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus);
        char text[64];
        EXPECT_EQ(GetDlgItemTextA(dialog, c.item, text, sizeof text), strlen(c.itemText));
        EXPECT_STREQ(text, c.itemText);
        DestroyWindow(dialog);
    }
    HWND registration = Open("Registration");
    char caption[64];
    GetWindowTextA(registration, caption, sizeof caption);
    EXPECT_STREQ(caption, "Registrazione tipi di file");
    DestroyWindow(registration);
}

TEST_F(DialogFixture, EnterPressesDefaultButtonEscCancels)
{
    HWND dialog = Open("Directory");
    HWND edit = GetDlgItem(dialog, IDC_DIR_EDIT);
    EXPECT_TRUE(Key(dialog, edit, VK_RETURN));
    EXPECT_TRUE(Key(dialog, edit, VK_ESCAPE));
    // Tab moves the focus from the edit box over the two buttons; the push
    // button that has it is the one that Enter presses.
    EXPECT_TRUE(Key(dialog, edit, VK_TAB));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_DIR_INSTALL);
    EXPECT_TRUE(Key(dialog, GetFocus(), VK_TAB));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_DIR_CANCEL);
    EXPECT_TRUE(Key(dialog, GetFocus(), VK_RETURN));
    EXPECT_EQ(Commands(), std::vector<int>({IDC_DIR_INSTALL, IDCANCEL, IDC_DIR_CANCEL}));

    // Messages of other windows are not the dialog's business.
    MSG message = {};
    message.hwnd = main;
    message.message = WM_KEYDOWN;
    message.wParam = VK_RETURN;
    EXPECT_FALSE(IsDialogMessageA(dialog, &message));
    DestroyWindow(dialog);
}

TEST_F(DialogFixture, CloseBoxAndButtonClickBecomeCommands)
{
    HWND dialog = Open("Registration");
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump(dialog);
    EXPECT_TRUE(IsWindow(dialog));
    SendDlgItemMessageA(dialog, IDYES, BM_CLICK, 0, 0);
    Pump(dialog);
    EXPECT_EQ(Commands(), std::vector<int>({IDCANCEL, IDYES}));
    DestroyWindow(dialog);
}

TEST_F(DialogFixture, EditLimitHoldsForTypingNotForSetText)
{
    HWND dialog = Open("Registration");
    HWND edit = GetDlgItem(dialog, IDC_REG_TYPES);
    SendMessageA(edit, EM_LIMITTEXT, 5, 0);
    SetWindowTextA(edit, "");
    for (const char* c = "txtlogini"; *c != 0; ++c) SendMessageA(edit, WM_CHAR, (WPARAM)*c, 0);
    char text[64];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "txtlo");
    SetDlgItemTextA(dialog, IDC_REG_TYPES, "txt log ini");
    GetDlgItemTextA(dialog, IDC_REG_TYPES, text, sizeof text);
    EXPECT_STREQ(text, "txt log ini");
    DestroyWindow(dialog);
}

// Records whether the dialog was visible when its own posted message came,
// and ends it once it has been shown.
TEST_F(DialogFixture, TypingGoesInAtTheCaretAndSkipsControlKeys)
{
    HWND dialog = Open("Registration");
    HWND edit = GetDlgItem(dialog, IDC_REG_TYPES);
    SetWindowTextA(edit, "abc");
    SendMessageA(edit, WM_CHAR, 'x', 0);  // the caret stands at the start
    char text[64];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "xabc");
    SetWindowTextA(edit, "");
    for (const char* c = "a\tb\rc\x7f" "d\xe0"; *c != 0; ++c) SendMessageA(edit, WM_CHAR, (unsigned char)*c, 0);
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "abcd\xe0");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, 8, 0);
    EXPECT_EQ(GetWindowTextA(edit, text, sizeof text), 0);
    DestroyWindow(dialog);
}

std::vector<std::pair<int, int>>& Notifications()
{
    static std::vector<std::pair<int, int>> notifications;
    return notifications;
}

INT_PTR CALLBACK NotifiedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) Notifications().push_back(std::make_pair((int)LOWORD(wParam), (int)HIWORD(wParam)));
    return message == WM_INITDIALOG;
}

// What an edit box tells its dialog: focus, changes, and a character that
// the limit refused (followed by the change notices all the same).
TEST_F(DialogFixture, EditBoxNotifiesItsDialog)
{
    Notifications().clear();
    HWND dialog = CreateDialogParamA(GetModuleHandleA(NULL), "Registration", main, NotifiedDlgProc, 0);
    HWND edit = GetDlgItem(dialog, IDC_REG_TYPES);
    SendMessageA(edit, EM_LIMITTEXT, 3, 0);
    SetWindowTextA(edit, "txt");
    SendMessageA(edit, WM_CHAR, 'x', 0);
    SendMessageA(edit, WM_CHAR, 8, 0);  // the caret stands at the start: nothing to delete
    SendDlgItemMessageA(dialog, IDNO, BM_CLICK, 0, 0);
    const int id = IDC_REG_TYPES;
    typedef std::pair<int, int> N;
    EXPECT_EQ(Notifications(), std::vector<N>({N(id, 0x100), N(id, 0x400), N(id, 0x300), N(id, 0x501), N(id, 0x400),
                                               N(id, 0x300), N(id, 0x200), N(IDNO, 0)}));
    DestroyWindow(dialog);
}

INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static bool visibleAtPosted;
    if (message == WM_INITDIALOG) {
        visibleAtPosted = true;
        PostMessageA(dialog, WM_USER + 9, 0, 0);
        return TRUE;
    }
    if (message == WM_USER + 9) {
        visibleAtPosted = IsWindowVisible(dialog) != FALSE;
        return TRUE;
    }
    if (message == WM_SHOWWINDOW && wParam) PostMessageA(dialog, WM_USER + 10, 0, 0);
    if (message == WM_USER + 10) {
        EndDialog(dialog, visibleAtPosted ? -5 : 259);
        return TRUE;
    }
    return FALSE;
}

// A template without WS_VISIBLE is shown when the modal loop first runs dry,
// after the messages posted during its initialisation.
TEST_F(DialogFixture, ModalDialogShownWhenIdleReturnsTheEndDialogValue)
{
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), "Directory", main, EndingDlgProc, 0);
    EXPECT_EQ(result, 259);
}

TEST(Resources, StringsInCodePage1252CutToTheBuffer)
{
    char text[256];
    EXPECT_EQ(LoadStringA(GetModuleHandleA(NULL), IDS_ERR_WRITE, text, sizeof text), 24);
    EXPECT_STREQ(text, "Non  pu\xf2 scrivere \"%s\" !");
    EXPECT_EQ(LoadStringA(GetModuleHandleA(NULL), IDS_DONE_WITH_ERRORS, text, 8), 7);
    EXPECT_STREQ(text, "L'insta");
    text[0] = 'x';
    EXPECT_EQ(LoadStringA(GetModuleHandleA(NULL), 8, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_NE(LoadIconA(GetModuleHandleA(NULL), "Install"), (HICON)NULL);
}

}  // namespace

// The keyboard in the program's dialogs, as a person gives it: key events
// through the input queue (keybd_event), handed to IsDialogMessageA by the
// loop. Mnemonics with and without Alt, Tab and Shift+Tab, the arrows in a
// group, Space and Enter on a button, Esc, and the default button.
#include <gtest/gtest.h>
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "resource.h"
#include "dialog_input.h"

namespace {

// Presses the keys down in order and lets them go in reverse, as fingers do.
void Chord(std::initializer_list<BYTE> keys)
{
    std::vector<BYTE> held(keys);
    for (BYTE key : held) keybd_event(key, (BYTE)MapVirtualKeyA(key, 0), 0, 0);
    for (size_t i = held.size(); i-- > 0;)
        keybd_event(held[i], (BYTE)MapVirtualKeyA(held[i], 0), KEYEVENTF_KEYUP, 0);
}

struct KeyboardFixture : DialogInputFixture {
    void Press(std::initializer_list<BYTE> keys)
    {
        Chord(keys);
        Pump();
    }
};

TEST_F(KeyboardFixture, ControlsTellTheDialogManagerWhatTheyWant)
{
    Open("Registration");
    EXPECT_EQ(Code(IDC_REG_TYPES), DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS);
    EXPECT_EQ(Code(IDYES), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Code(IDNO), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    HWND label = GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDC_REG_TYPES), TRUE);
    ASSERT_NE(label, (HWND)NULL);
    EXPECT_EQ(SendMessageA(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// Tab and Shift+Tab walk the tab stops in template order and wrap round.
TEST_F(KeyboardFixture, TabAndShiftTabWalkTheTabStops)
{
    Open("Directory");
    ASSERT_EQ(Focus(), IDC_DIR_EDIT);
    const int forward[] = {IDC_DIR_INSTALL, IDC_DIR_CANCEL, IDC_DIR_EDIT, IDC_DIR_INSTALL};
    for (int id : forward) {
        Press({VK_TAB});
        EXPECT_EQ(Focus(), id);
    }
    const int back[] = {IDC_DIR_EDIT, IDC_DIR_CANCEL, IDC_DIR_INSTALL};
    for (int id : back) {
        Press({VK_SHIFT, VK_TAB});
        EXPECT_EQ(Focus(), id);
    }
    EXPECT_TRUE(Clicks().empty());
    // Back in the edit box, its whole text is selected: typing replaces it.
    SetDlgItemTextA(dialog, IDC_DIR_EDIT, "C:\\Old");
    Press({VK_TAB});
    Press({VK_TAB});
    EXPECT_EQ(Focus(), IDC_DIR_EDIT);
    Press({'X'});
    EXPECT_EQ(Text(IDC_DIR_EDIT), "x");
}

// A push button with the focus looks like the default one and is what
// Enter presses; DM_GETDEFID still names the template's default, which
// takes its look back when the focus leaves the buttons.
TEST_F(KeyboardFixture, FocusedButtonIsPressedByEnterTheDefaultIdStays)
{
    Open("Directory");
    Press({VK_SHIFT, VK_TAB});
    ASSERT_EQ(Focus(), IDC_DIR_CANCEL);
    EXPECT_EQ(Code(IDC_DIR_CANCEL), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Code(IDC_DIR_INSTALL), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDC_DIR_INSTALL, DC_HASDEFID));
    Press({VK_RETURN});
    Press({VK_TAB});
    ASSERT_EQ(Focus(), IDC_DIR_EDIT);
    EXPECT_EQ(Code(IDC_DIR_INSTALL), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Code(IDC_DIR_CANCEL), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    Press({VK_RETURN});
    Press({VK_ESCAPE});
    // On a static that the arrows reached, Enter is the default's again.
    Press({VK_SHIFT, VK_TAB});
    Press({VK_RIGHT});
    ASSERT_EQ(SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    EXPECT_EQ(Code(IDC_DIR_INSTALL), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Code(IDC_DIR_CANCEL), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    Press({VK_RETURN});
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_CANCEL, IDC_DIR_INSTALL, IDCANCEL, IDC_DIR_INSTALL}));
}

// Space presses the focused button when it is let go; in the edit box it
// is a blank like any other character.
TEST_F(KeyboardFixture, SpacePressesTheFocusedButton)
{
    Open("Directory");
    SetDlgItemTextA(dialog, IDC_DIR_EDIT, "");
    Press({VK_SPACE});
    EXPECT_EQ(Text(IDC_DIR_EDIT), " ");
    EXPECT_TRUE(Clicks().empty());
    Press({VK_SHIFT, VK_TAB});
    keybd_event(VK_SPACE, (BYTE)MapVirtualKeyA(VK_SPACE, 0), 0, 0);
    Pump();
    EXPECT_TRUE(Clicks().empty());
    keybd_event(VK_SPACE, (BYTE)MapVirtualKeyA(VK_SPACE, 0), KEYEVENTF_KEYUP, 0);
    Pump();
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_CANCEL}));
}

// Alt and a letter press the button of that mnemonic from anywhere; the
// letter alone does so only while no edit box has the focus, since an edit
// box wants its characters. Letters without a mnemonic press nothing.
TEST_F(KeyboardFixture, MnemonicsWithAndWithoutAlt)
{
    Open("Directory");
    SetDlgItemTextA(dialog, IDC_DIR_EDIT, "");
    Press({'I'});
    EXPECT_EQ(Text(IDC_DIR_EDIT), "i");
    EXPECT_TRUE(Clicks().empty());
    Press({VK_MENU, 'I'});
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_INSTALL}));
    EXPECT_EQ(Text(IDC_DIR_EDIT), "i");
    EXPECT_EQ(Focus(), IDC_DIR_INSTALL);

    Clicks().clear();
    Press({VK_TAB});
    ASSERT_EQ(Focus(), IDC_DIR_CANCEL);
    Press({'A'});
    Press({VK_MENU, 'A'});
    EXPECT_TRUE(Clicks().empty());
    Press({VK_SHIFT, 'I'});
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_INSTALL}));
}

// A label's mnemonic puts the focus on the control after it, selecting an
// edit box's text; the buttons' mnemonics answer the dialog.
TEST_F(KeyboardFixture, LabelMnemonicFocusesTheNextControl)
{
    Open("Registration");
    SetDlgItemTextA(dialog, IDC_REG_TYPES, "txt log");
    Press({VK_TAB});
    ASSERT_EQ(Focus(), IDYES);
    Press({VK_MENU, 'T'});
    EXPECT_EQ(Focus(), IDC_REG_TYPES);
    Press({'I'});
    Press({'N'});
    EXPECT_EQ(Text(IDC_REG_TYPES), "in");
    EXPECT_TRUE(Clicks().empty());
    Press({VK_TAB});
    Press({'T'});
    EXPECT_EQ(Focus(), IDC_REG_TYPES);
    Press({VK_MENU, 'N'});
    Press({VK_MENU, 'S'});
    EXPECT_EQ(Clicks(), std::vector<int>({IDNO, IDYES}));
}

// The arrows move through a group, from its WS_GROUP control to the next
// one and round the end of the template to its start: past "Annulla" come
// the first icon and the size line, statics that take the focus too. In
// an edit box the arrows stay its own.
TEST_F(KeyboardFixture, ArrowsMoveRoundTheGroup)
{
    // A template's id -1, held in 16 bits.
    const int kNoId = 0xFFFF;
    struct Case {
        const char* dialog;
        int from;
        BYTE key;
        int path[4];
    } cases[] = {
        {"Directory", IDC_DIR_INSTALL, VK_RIGHT, {IDC_DIR_CANCEL, kNoId, IDC_DIR_SIZE, IDC_DIR_INSTALL}},
        {"Directory", IDC_DIR_INSTALL, VK_DOWN, {IDC_DIR_CANCEL, kNoId, IDC_DIR_SIZE, IDC_DIR_INSTALL}},
        {"Directory", IDC_DIR_INSTALL, VK_LEFT, {IDC_DIR_SIZE, kNoId, IDC_DIR_CANCEL, IDC_DIR_INSTALL}},
        {"Directory", IDC_DIR_INSTALL, VK_UP, {IDC_DIR_SIZE, kNoId, IDC_DIR_CANCEL, IDC_DIR_INSTALL}},
        {"Directory", IDC_DIR_EDIT, VK_RIGHT, {IDC_DIR_EDIT, IDC_DIR_EDIT, IDC_DIR_EDIT, IDC_DIR_EDIT}},
        // "&Tipi:" starts the group of the edit box and the two buttons.
        {"Registration", IDYES, VK_RIGHT, {IDNO, kNoId, kNoId, IDC_REG_TYPES}},
        {"Registration", IDNO, VK_LEFT, {IDYES, IDC_REG_TYPES, IDC_REG_TYPES, IDC_REG_TYPES}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog << " from " << c.from << " key " << (int)c.key);
        Open(c.dialog);
        SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, c.from), TRUE);
        for (int id : c.path) {
            Press({c.key});
            EXPECT_EQ(Focus(), id);
            if (id == kNoId) {
                EXPECT_EQ(SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
            }
        }
        DestroyWindow(dialog);
        dialog = NULL;
    }
    EXPECT_TRUE(Clicks().empty());
}

// The edit box's own keys leave no selection; the arrows go from the caret,
// which a selection made by EM_SETSEL has at its end. A typed character
// comes as VK_PACKET and arrives as it was.
TEST_F(KeyboardFixture, EditKeysAndTypedCharacters)
{
    Open("Registration");
    struct Case {
        BYTE key;
        int start, end;
        const char* after;  // once an "X" is typed
    } cases[] = {
        {VK_LEFT, 2, 4, "abcxdef"},   {VK_LEFT, 0, -1, "abcdexf"}, {VK_LEFT, 3, 3, "abxcdef"},
        {VK_RIGHT, 2, 4, "abcdexf"},  {VK_RIGHT, 0, -1, "abcdefx"}, {VK_HOME, 2, 4, "xabcdef"},
        {VK_END, 2, 4, "abcdefx"},    {VK_DELETE, 2, 4, "abxef"},   {VK_DELETE, 0, -1, "x"},
        {VK_DELETE, 3, 3, "abcxef"},  {VK_BACK, 2, 4, "abxef"},     {VK_BACK, 3, 3, "abxdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << (int)c.key << " from " << c.start << "-" << c.end);
        SetDlgItemTextA(dialog, IDC_REG_TYPES, "abcdef");
        SendDlgItemMessageA(dialog, IDC_REG_TYPES, EM_SETSEL, c.start, c.end);
        Press({c.key});
        Press({'X'});
        EXPECT_EQ(Text(IDC_REG_TYPES), c.after);
    }
    SetDlgItemTextA(dialog, IDC_REG_TYPES, "");
    const WCHAR typed[] = {L'\x00e0', L'T', L':', L'\\', L' '};
    for (WCHAR c : typed) {
        INPUT keys[2] = {};
        keys[0].type = INPUT_KEYBOARD;
        keys[0].ki.wScan = c;
        keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[1] = keys[0];
        keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        EXPECT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    }
    Pump();
    EXPECT_EQ(Text(IDC_REG_TYPES), "\xe0T:\\ ");
    EXPECT_TRUE(Clicks().empty());
}

// The copy dialog's one button: Space, Enter and no mnemonic; Esc is
// IDCANCEL, which the dialog does not have.
TEST_F(KeyboardFixture, CopyDialogButton)
{
    Open("Copy");
    ASSERT_EQ(Focus(), IDC_COPY_CANCEL);
    Press({VK_SPACE});
    Press({VK_RETURN});
    Press({'A'});
    Press({VK_MENU, 'A'});
    Press({VK_TAB});
    Press({VK_ESCAPE});
    EXPECT_EQ(Focus(), IDC_COPY_CANCEL);
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_COPY_CANCEL, IDC_COPY_CANCEL, IDCANCEL}));
}

}  // namespace

namespace {

// Keys a person has already pressed when a message box appears go to it:
// Enter and Space take the focused button (the first), Tab and the arrows
// move along the buttons, Esc is "Cancel" where there is one; a button's
// mnemonic answers at once. (Esc on a box without Cancel does nothing, or
// gives IDOK on an "OK" box, as documented; Wine gives IDCANCEL, so the
// stand-in's own tests hold that.)
TEST_F(KeyboardFixture, MessageBoxKeys)
{
    struct Case {
        UINT type;
        std::vector<std::vector<BYTE>> chords;
        int answer;
    } cases[] = {
        {MB_YESNO, {{VK_RETURN}}, IDYES},
        {MB_YESNO, {{VK_SPACE}}, IDYES},
        {MB_YESNO, {{VK_TAB}, {VK_RETURN}}, IDNO},
        {MB_YESNO, {{VK_RIGHT}, {VK_SPACE}}, IDNO},
        {MB_YESNO, {{VK_LEFT}, {VK_RETURN}}, IDNO},
        {MB_YESNOCANCEL, {{VK_SHIFT, VK_TAB}, {VK_RETURN}}, IDCANCEL},
        {MB_YESNOCANCEL, {{VK_RIGHT}, {VK_RIGHT}, {VK_RETURN}}, IDCANCEL},
        {MB_YESNOCANCEL, {{VK_ESCAPE}}, IDCANCEL},
        {MB_OKCANCEL, {{VK_ESCAPE}}, IDCANCEL},
        {MB_YESNO, {{'N'}}, IDNO},
        {MB_YESNO, {{VK_MENU, 'N'}}, IDNO},
        {MB_YESNOCANCEL, {{VK_TAB}, {'N'}}, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " first key " << (int)c.chords[0].back());
        SetForegroundWindow(main);
        SetFocus(main);
        for (const std::vector<BYTE>& chord : c.chords) {
            for (BYTE key : chord) keybd_event(key, (BYTE)MapVirtualKeyA(key, 0), 0, 0);
            for (size_t i = chord.size(); i-- > 0;)
                keybd_event(chord[i], (BYTE)MapVirtualKeyA(chord[i], 0), KEYEVENTF_KEYUP, 0);
        }
        EXPECT_EQ(MessageBoxA(main, "Testo", "Titolo", c.type | MB_ICONQUESTION), c.answer);
        DrainQueue();
    }
}

}  // namespace

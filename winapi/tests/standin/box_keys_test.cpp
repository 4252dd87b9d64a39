// Esc on a message box, where Wine and the documentation part: a box with
// only "OK" takes Esc as "OK" (IDOK, as documented; Wine answers IDCANCEL,
// a button the box does not have), a box without Cancel ignores it.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

void PressEscape()
{
    keybd_event(VK_ESCAPE, (BYTE)MapVirtualKeyA(VK_ESCAPE, 0), 0, 0);
    keybd_event(VK_ESCAPE, (BYTE)MapVirtualKeyA(VK_ESCAPE, 0), KEYEVENTF_KEYUP, 0);
}

TEST(StandinBoxKeys, EscapeIsOkOnAnOkBoxAndNothingWithoutCancel)
{
    PressEscape();
    EXPECT_EQ(MessageBoxA(NULL, "Testo", "Titolo", MB_OK), IDOK);
    // Nobody at the screen: a box the keys left open takes its first button.
    PressEscape();
    EXPECT_EQ(MessageBoxA(NULL, "Testo", "Titolo", MB_YESNO), IDYES);
    PressEscape();
    EXPECT_EQ(MessageBoxA(NULL, "Testo", "Titolo", MB_RETRYCANCEL), IDCANCEL);
}

}  // namespace

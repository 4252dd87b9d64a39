// Esc on a message box, where Wine and the documentation part. As
// documented, a box with only "OK" takes Esc as "OK" and any other box
// without a Cancel button ignores it; Wine closes every box on Esc with
// IDCANCEL, a button those boxes do not have.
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

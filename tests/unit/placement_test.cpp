// Placement of a dialog over the main window, kept on the screen.
#include "dialog_fixture.h"
#include "ui/dialogs.h"

class PlacementTest : public DialogTest {};

TEST_F(PlacementTest, CentresOverTheParentAndStaysOnTheScreen)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GE(sw, 640);
    ASSERT_GE(sh, 480);
    struct Case {
        const char* what;
        RECT parent;
        int width, height;
        int x, y;
    };
    const Case cases[] = {
        {"plain centre", {0, 0, 800, 600}, 300, 200, 250, 200},
        {"odd width truncates", {0, 0, 801, 600}, 300, 200, 250, 200},
        {"offset parent", {20, 10, 420, 310}, 100, 50, 170, 135},
        {"negative goes to 0", {-400, -300, 400, 300}, 300, 200, 0, 0},
        {"pushed back from the far edges", {sw - 200, sh - 100, sw + 600, sh + 500}, 300, 200, sw - 300, sh - 200},
        {"far edge on the screen edge is kept", {sw - 300, sh - 200, sw, sh}, 300, 200, sw - 300, sh - 200},
        {"larger than the screen", {0, 0, sw, sh}, sw + 100, sh + 50, -100, -50},
    };
    for (const Case& c : cases) {
        HWND parent = CreateWindowExA(0, TEST_WINDOW_CLASS, "", WS_POPUP, c.parent.left, c.parent.top,
                                      c.parent.right - c.parent.left, c.parent.bottom - c.parent.top, NULL, NULL,
                                      g_state.instance, NULL);
        HWND dialog = CreateWindowExA(0, TEST_WINDOW_CLASS, "", WS_POPUP, 7, 9, c.width, c.height, parent, NULL,
                                      g_state.instance, NULL);
        ASSERT_NE(dialog, (HWND)NULL) << c.what;
        CenterOverParent(parent, dialog);
        RECT placed;
        GetWindowRect(dialog, &placed);
        EXPECT_EQ(c.x, placed.left) << c.what;
        EXPECT_EQ(c.y, placed.top) << c.what;
        EXPECT_EQ(c.width, placed.right - placed.left) << c.what;
        EXPECT_EQ(c.height, placed.bottom - placed.top) << c.what;
        DestroyWindow(dialog);
        DestroyWindow(parent);
    }
}

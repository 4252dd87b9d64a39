// The thread's message queue: posted against sent messages, the window
// filter of PeekMessageA and the quit message.
#include <gtest/gtest.h>
#include <windows.h>

#include "window_log.h"

namespace {

std::vector<UINT> UserMessagesFor(HWND window)
{
    std::vector<UINT> seen;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.window == window && m.message >= WM_USER) seen.push_back(m.message - WM_USER);
    }
    return seen;
}

TEST(Messages, SentRunsAtOncePostedWaitsInOrder)
{
    HWND window = CreateHidden();
    ASSERT_NE(window, (HWND)NULL);
    DrainQueue();
    MessageLog().clear();
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 11, 12));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 21, 22));
    EXPECT_EQ(SendMessageA(window, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(UserMessagesFor(window), std::vector<UINT>({3}));

    MSG message;
    ASSERT_TRUE(GetMessageA(&message, NULL, 0, 0));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, (UINT)(WM_USER + 1));
    EXPECT_EQ(message.wParam, (WPARAM)11);
    EXPECT_EQ(message.lParam, (LPARAM)12);
    DispatchMessageA(&message);
    DrainQueue();
    EXPECT_EQ(UserMessagesFor(window), std::vector<UINT>({3, 1, 2}));
    DestroyWindow(window);
}

TEST(Messages, PeekFilterTakesTheWindowAndItsChildrenOnly)
{
    HWND parent = CreateHidden();
    HWND child = CreateHidden(parent);
    HWND other = CreateHidden();
    ASSERT_NE(child, (HWND)NULL);
    DrainQueue();
    PostMessageA(other, WM_USER + 5, 0, 0);
    PostMessageA(child, WM_USER + 6, 0, 0);

    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, parent, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, child);
    ASSERT_TRUE(PeekMessageA(&message, parent, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, (UINT)(WM_USER + 6));
    EXPECT_FALSE(PeekMessageA(&message, parent, 0, 0, PM_REMOVE));

    // The other window's message is still there for an unfiltered look.
    ASSERT_TRUE(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, other);
    EXPECT_EQ(message.message, (UINT)(WM_USER + 5));
    DestroyWindow(parent);
    DestroyWindow(other);
}

TEST(Messages, QuitEndsGetMessageWithItsCodeAfterPostedMessages)
{
    HWND window = CreateHidden();
    DrainQueue();
    PostMessageA(window, WM_USER + 7, 0, 0);
    PostQuitMessage(42);
    MSG message;
    ASSERT_TRUE(GetMessageA(&message, NULL, 0, 0));
    EXPECT_EQ(message.message, (UINT)(WM_USER + 7));
    EXPECT_FALSE(GetMessageA(&message, NULL, 0, 0));
    EXPECT_EQ(message.message, (UINT)WM_QUIT);
    EXPECT_EQ(message.wParam, (WPARAM)42);
    DestroyWindow(window);
}

TEST(Messages, QuitPassesAnyWindowFilterAndRangeButNotADeadWindow)
{
    HWND live = CreateHidden();
    HWND dead = CreateHidden();
    DestroyWindow(dead);
    DrainQueue();
    PostQuitMessage(5);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, dead, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&message, live, WM_USER, WM_USER + 0x100, PM_REMOVE));
    EXPECT_EQ(message.message, (UINT)WM_QUIT);
    EXPECT_EQ(message.wParam, (WPARAM)5);
    EXPECT_FALSE(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE));
    DestroyWindow(live);
}

}  // namespace

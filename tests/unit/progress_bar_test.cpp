// The progress bar as it appears on the Copy dialog's bar control.
#include "bar_pixels.h"
#include "dialog_fixture.h"
#include "ui/progress_bar.h"
#include "resource.h"

// Each bar drawn whole (-1: as the Copy dialog draws a bar it cannot trust).
class ProgressBarTest : public CopyDialogOpenTest {
};

TEST_F(ProgressBarTest, PiecesOnAHundredPixelBar)
{
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    struct Case { WORD percent; std::string columns; };
    const Case cases[] = {
        {0, BarOf(0, 1, 3, 96)},
        {50, BarOf(50, 1, 3, 46)},
        {95, BarOf(95, 1, 3, 1)},
        {96, BarOf(96, 1, 3, 0)},
        {97, BarOf(97, 1, 2, 0)},
        {99, BarOf(99, 1, 0, 0)},
        {100, BarOf(100, 0, 0, 0)},
        {0, BarOf(0, 1, 3, 96)},  // a full bar is wiped again
    };
    for (const Case& c : cases) {
        DrawBarGrowth(GetDlgItem(dialog, IDC_COPY_FILE_BAR), -1, c.percent);
        EXPECT_EQ(c.columns, BarColumns(dialog, IDC_COPY_FILE_BAR)) << c.percent << " %";
    }
}

TEST_F(ProgressBarTest, ScalesToTheControlsOwnWidth)
{
    struct Case { int width; WORD percent; int blue; };
    const Case cases[] = {
        {240, 50, 120},
        {241, 50, 120},  // truncated
        {33, 10, 3},
        {3, 0, 0},  // narrower than the track: cut at the edge
    };
    for (const Case& c : cases) {
        SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, c.width);
        DrawBarGrowth(GetDlgItem(dialog, IDC_COPY_TOTAL_BAR), -1, c.percent);
        std::string expected = BarOf(c.blue, 1, 3, c.width - c.blue - 4).substr(0, c.width);
        EXPECT_EQ(expected, BarColumns(dialog, IDC_COPY_TOTAL_BAR)) << c.width << " px at " << c.percent << " %";
    }
}

TEST_F(ProgressBarTest, TheTemplatesBarIsPaintedEdgeToEdge)
{
    // The control's real size, whatever the dialog units make of it.
    RECT client;
    GetClientRect(GetDlgItem(dialog, IDC_COPY_FILE_BAR), &client);
    ASSERT_GT(client.right, 100);
    DrawBarGrowth(GetDlgItem(dialog, IDC_COPY_FILE_BAR), -1, 25);
    int blue = 25 * client.right / 100;
    EXPECT_EQ(BarOf(blue, 1, 3, client.right - blue - 4), BarColumns(dialog, IDC_COPY_FILE_BAR));
    // the other bar is left alone
    EXPECT_EQ(std::string::npos, BarColumns(dialog, IDC_COPY_TOTAL_BAR).find('B'));
}

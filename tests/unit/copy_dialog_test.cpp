// The copy progress dialog: its texts, its two bars and "Annulla".
#include "bar_pixels.h"
#include "dialog_fixture.h"
#include "ui/dialogs.h"
#include "resource.h"

class CopyDialogTest : public CopyDialogOpenTest {
protected:
    void Send(int id) { SendMessageA(dialog, WM_COMMAND, id, 0); }

    void Progress(int fileDone, int fileSize, int totalDone, int totalSize)
    {
        g_state.fileDone = fileDone;
        g_state.fileSize = fileSize;
        g_state.totalDone = totalDone;
        g_state.totalSize = totalSize;
        Send(IDC_COPY_FILE_PCT);
    }

    void Key(WPARAM key)
    {
        MSG message;
        memset(&message, 0, sizeof message);
        message.hwnd = dialog;
        message.message = WM_KEYDOWN;
        message.wParam = key;
        IsDialogMessageA(dialog, &message);
    }
};

TEST_F(CopyDialogTest, OpensCentredWithTheTitleAndOverallZero)
{
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ("Installazione di Scrivex", WindowText(dialog));
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    EXPECT_EQ("", ItemText(dialog, IDC_COPY_FILE_PCT));
    RECT main;
    RECT placed;
    GetWindowRect(mainWindow, &main);
    GetWindowRect(dialog, &placed);
    EXPECT_EQ((main.right - (placed.right - placed.left)) / 2, placed.left);
    EXPECT_EQ((main.bottom - (placed.bottom - placed.top)) / 2, placed.top);
}

TEST_F(CopyDialogTest, EntryLineShowsValueThenKey)
{
    strcpy(g_state.entryKey, "SCRIVEX.EXE");
    strcpy(g_state.entryValue, "Programma");
    Send(IDC_COPY_FILE);
    EXPECT_EQ("Programma : SCRIVEX.EXE", ItemText(dialog, IDC_COPY_FILE));
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_FILE_PCT));
}

TEST_F(CopyDialogTest, FileBarGrowsAndOverallMovesOnlyWhenAFileCompletes)
{
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, 100);
    const int size = 3 * CHUNK_SIZE;
    const int total = 4 * size;
    const std::string totalBefore = BarColumns(dialog, IDC_COPY_TOTAL_BAR);
    Send(IDC_COPY_FILE);
    Progress(0, size, size, total);  // files open: the second of four
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ(BarOf(0, 1, 3, 96), BarColumns(dialog, IDC_COPY_FILE_BAR));

    struct Step { int chunks; const char* filePct; int blue; const char* totalPct; };
    const Step steps[] = {
        {1, "33 %", 33, "0 %"},
        {2, "66 %", 66, "0 %"},
        {3, "100 %", 100, "50 %"},
    };
    for (const Step& s : steps) {
        Progress(s.chunks * CHUNK_SIZE, size, size + s.chunks * CHUNK_SIZE, total);
        EXPECT_EQ(s.filePct, ItemText(dialog, IDC_COPY_FILE_PCT)) << s.chunks;
        std::string file = BarColumns(dialog, IDC_COPY_FILE_BAR);
        EXPECT_EQ(std::string(s.blue, 'B'), file.substr(0, s.blue)) << s.chunks;
        if (s.blue < 100) {
            EXPECT_EQ('K', file[s.blue]) << s.chunks;
        }
        EXPECT_EQ(s.totalPct, ItemText(dialog, IDC_COPY_TOTAL_PCT)) << s.chunks;
        if (s.chunks < 3) {
            EXPECT_EQ(totalBefore, BarColumns(dialog, IDC_COPY_TOTAL_BAR)) << s.chunks;
        }
    }
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ(BarOf(50, 1, 3, 46), BarColumns(dialog, IDC_COPY_TOTAL_BAR));
}

TEST_F(CopyDialogTest, HugeFileUsesTheWholeProduct)
{
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, 100);
    const int size = 300 * 1024 * 1024;  // size * 100 does not fit in 32 bits
    Progress(size / 2, size, size / 2, size);
    EXPECT_EQ("50 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ(BarOf(50, 1, 3, 46), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    Progress(size, size, size, size);
    EXPECT_EQ("100 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ("100 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_TOTAL_BAR));
}

TEST_F(CopyDialogTest, EmptyFileAndUnmeasuredTotalShowZero)
{
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, 100);
    std::string totalBefore = BarColumns(dialog, IDC_COPY_TOTAL_BAR);
    Send(IDC_COPY_FILE);
    Progress(0, 0, 0, 1000);
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ(BarOf(0, 1, 3, 96), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ(totalBefore, BarColumns(dialog, IDC_COPY_TOTAL_BAR));

    Progress(500, 500, 500, 0);  // a file completes, but nothing was counted at start-up
    EXPECT_EQ("100 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    EXPECT_EQ(BarOf(0, 1, 3, 96), BarColumns(dialog, IDC_COPY_TOTAL_BAR));
}

TEST_F(CopyDialogTest, SourceThatGrewShowsAFullBarAndAFittingText)
{
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, 100);
    Progress(3 * CHUNK_SIZE, CHUNK_SIZE, 3 * CHUNK_SIZE, CHUNK_SIZE);
    EXPECT_EQ("100 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ("100 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_TOTAL_BAR));
    // a size that could not be measured
    Progress(2 * CHUNK_SIZE, -1, 2 * CHUNK_SIZE, -1);
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ(BarOf(0, 1, 3, 96), BarColumns(dialog, IDC_COPY_FILE_BAR));
}

TEST_F(CopyDialogTest, ANewDialogShowsTheEntryZeroAgain)
{
    // The first dialog ends on an empty file, at 0 %.
    Send(IDC_COPY_FILE);
    Progress(0, 0, 0, 0);
    DestroyWindow(dialog);
    dialog = CreateDialogParamA(g_state.instance, "Copy", mainWindow, CopyDlgProc, 0);
    ASSERT_NE(dialog, (HWND)NULL);
    EXPECT_EQ("", ItemText(dialog, IDC_COPY_FILE_PCT));
    Send(IDC_COPY_FILE);
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ("0 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    // and its progress goes to its own controls
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, 100);
    Progress(10, 10, 10, 40);
    EXPECT_EQ("100 %", ItemText(dialog, IDC_COPY_FILE_PCT));
    EXPECT_EQ("25 %", ItemText(dialog, IDC_COPY_TOTAL_PCT));
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ(BarOf(25, 1, 3, 71), BarColumns(dialog, IDC_COPY_TOTAL_BAR));
}

TEST_F(CopyDialogTest, AnnullaRaisesTheFlagAndEscAndCloseDoNothing)
{
    Key(VK_ESCAPE);
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(0, g_state.cancelRequested);

    Key(VK_RETURN);  // Enter presses the default button, "Annulla"
    EXPECT_EQ(1, g_state.cancelRequested);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_COPY_CANCEL, 1), 0);  // a second press
    EXPECT_EQ(1, g_state.cancelRequested);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(CopyDialogTest, BarsAreDrawnAgainAfterTheDialogWasRepainted)
{
    SetBarWidth(dialog, IDC_COPY_FILE_BAR, 100);
    SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, 100);
    const int size = 4 * CHUNK_SIZE;
    Send(IDC_COPY_FILE);
    Progress(size, size, size, 4 * size);  // the first of four files completes
    Progress(size, size, size, 4 * size);  // the same state again draws nothing new
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ(BarOf(25, 1, 3, 71), BarColumns(dialog, IDC_COPY_TOTAL_BAR));

    // Hidden and shown again: the dialog and its controls repaint, which
    // wipes both bars.
    ShowWindow(dialog, SW_HIDE);
    ShowWindow(dialog, SW_SHOW);
    MSG message;
    while (PeekMessageA(&message, dialog, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    ASSERT_EQ(std::string::npos, BarColumns(dialog, IDC_COPY_FILE_BAR).find('B'));
    ASSERT_EQ(std::string::npos, BarColumns(dialog, IDC_COPY_TOTAL_BAR).find('B'));

    // The next progress, at an unchanged percentage, shows both bars again.
    Progress(size, size, size, 4 * size);
    EXPECT_EQ(BarOf(100, 0, 0, 0), BarColumns(dialog, IDC_COPY_FILE_BAR));
    EXPECT_EQ(BarOf(25, 1, 3, 71), BarColumns(dialog, IDC_COPY_TOTAL_BAR));
}

// A growing bar is painted only where it changes; chunk after chunk, file
// after file, it must still show what a bar drawn whole shows, on bars
// narrower than, as wide as and wider than a hundred columns.
TEST_F(CopyDialogTest, BarsGrownChunkByChunkLookDrawnWhole)
{
    struct Whole {
        static std::string At(int width, int percent)
        {
            int blue = percent * width / 100;
            int grey = width - blue - 1 < 3 ? width - blue - 1 : 3;
            return BarOf(blue, blue < width ? 1 : 0, grey > 0 ? grey : 0, width - blue - 4);
        }
    };
    const int widths[] = {37, 100, 263};
    const int chunks = 150;
    const int files = 3;
    const int size = chunks * CHUNK_SIZE;
    for (int width : widths) {
        DestroyWindow(dialog);
        dialog = CreateDialogParamA(g_state.instance, "Copy", mainWindow, CopyDlgProc, 0);
        ASSERT_NE(dialog, (HWND)NULL);
        SetBarWidth(dialog, IDC_COPY_FILE_BAR, width);
        SetBarWidth(dialog, IDC_COPY_TOTAL_BAR, width);
        for (int file = 0; file < files; file++) {
            Send(IDC_COPY_FILE);
            for (int chunk = 0; chunk <= chunks; chunk++) {
                Progress(chunk * CHUNK_SIZE, size, file * size + chunk * CHUNK_SIZE, files * size);
                ASSERT_EQ(Whole::At(width, chunk * 100 / chunks), BarColumns(dialog, IDC_COPY_FILE_BAR))
                    << width << " px, file " << file << ", chunk " << chunk;
            }
            ASSERT_EQ(Whole::At(width, (file + 1) * 100 / files), BarColumns(dialog, IDC_COPY_TOTAL_BAR))
                << width << " px, file " << file;
        }
    }
}

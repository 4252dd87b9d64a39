// The pictures of a driven run (driver.exe --pictures FOLDER), for the demo:
// each stage is saved before the driver answers it, once the program has
// finished painting it and the screen shows it steadily, so that every run
// gives the same pictures. The copy is pictured at one fixed moment: the
// chunk at which the file bar of the sample's largest file first reaches
// half, while the program waits inside the hook with the dialog painted.
#include "driver.h"
#include "screen.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

const char kPictureEntry[] = "Purgex.exe : Disinstallazione";
const int kPictureFilePercent = 50;
const DWORD kPaintWaitMs = 20000;

enum Stage { StageDirectory, StageCopy, StageQuestion, StageRegistration, StageReport, StageCount };
const char* const kStageNames[StageCount] = {"1-directory", "2-copy", "3-question", "4-registration", "5-report"};

std::string g_folder;
int g_next = StageDirectory;
bool g_saved[StageCount];

void Wait(DWORD milliseconds)
{
    PumpMessages(milliseconds);
}

std::string TextOf(HWND dialog, int id)
{
    char text[256] = "";
    HWND control = GetDlgItem(dialog, id);
    // The caption, without a message: the program may be waiting for the driver.
    if (control != NULL) GetWindowTextA(control, text, sizeof text);
    return text;
}

// "57 %" -> 57; -1 for anything else.
int PercentOf(const std::string& text)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    char* end = NULL;
    long value = strtol(text.c_str(), &end, 10);
    return lstrcmpA(end, " %") == 0 ? (int) value : -1;
}

int StageOf(HWND window, WindowKind kind)
{
    switch (kind) {
    case KindDirectory: return StageDirectory;
    case KindRegistration: return StageRegistration;
    case KindBox: {
        unsigned buttons = BoxButtonsStyle(window);
        return buttons == MB_YESNO ? StageQuestion : buttons == MB_OK ? StageReport : -1;
    }
    default: return -1;
    }
}

void Save(int stage, HWND window, bool dialogFace)
{
    // A stage missed goes unpictured; the later ones are still taken.
    g_next = stage + 1;
    if (!WaitUntilPainted(window, dialogFace, kPaintWaitMs, Wait)) {
        fprintf(stderr, "pictures: %s did not finish painting\n", kStageNames[stage]);
        return;
    }
    std::string path = g_folder + "\\" + kStageNames[stage] + ".bmp";
    g_saved[stage] = SaveStage(path.c_str(), window);
}

}  // namespace

void PicturesStart(const char* folder)
{
    g_folder = folder != NULL ? folder : "";
    g_next = StageDirectory;
    for (bool& saved : g_saved) saved = false;
}

bool PicturesTaken()
{
    return !g_folder.empty();
}

void PictureBeforeAnswer(HWND window, WindowKind kind)
{
    int stage = StageOf(window, kind);
    if (g_folder.empty() || stage < g_next) return;
    // A message box shows no dialog face over most of it.
    Save(stage, window, kind != KindBox);
}

bool PictureCopyMoment(HWND copyDialog)
{
    if (g_folder.empty() || g_next > StageCopy || TextOf(copyDialog, 256) != kPictureEntry) return false;
    return PercentOf(TextOf(copyDialog, 260)) >= kPictureFilePercent && PercentOf(TextOf(copyDialog, 259)) > 0;
}

void PictureCopy(HWND copyDialog)
{
    if (!g_folder.empty() && g_next <= StageCopy) Save(StageCopy, copyDialog, true);
}

int PicturesMissing()
{
    int missing = 0;
    for (int stage = 0; stage < StageCount && !g_folder.empty(); stage++) {
        if (g_saved[stage]) continue;
        fprintf(stderr, "pictures: no picture of %s\n", kStageNames[stage]);
        missing++;
    }
    return missing;
}

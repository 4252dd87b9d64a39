// The medium check: what SETUP.EXE will do with the medium it lies on, said
// by the program's own reading code. tools/mediumcheck.py starts it as the
// medium's setup program, on a throwaway machine of the stand-in.
//   mediumcheck [--json] [--medium HOSTFOLDER] [--left-out LIST]
//               [--run TRANSCRIPT [--absent LIST] [--registry LIST]] [--cd-names 8.3|joliet --cd-list LIST]
// --left-out: what the medium folder holds that the copy of the run leaves
// out; --run: the transcript of the dry run, whose boxes and final report
// join the report; --absent: what the list after it shows as absent;
// --registry: the values the run wrote; --cd-list: the name xorriso gives
// each file of the medium (tools/harness/cdimage.py).
#include "checks.h"
#include "report.h"

#include <string.h>

static int ScriptSize()
{
    HANDLE file = CreateFileA(GetScriptPath(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int size = GetFileSizeBySeek(file);
    CloseHandle(file);
    return size;
}

static HWND MakeOwner(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "MediumCheck";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "MediumCheck", "", WS_OVERLAPPEDWINDOW, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), NULL, NULL, instance, NULL);
}

static int Finish(bool json)
{
    if (json)
        WriteReportJson();
    else
        WriteReportText();
    return ReportStatus();
}

int main(int argc, char** argv)
{
    bool json = false;
    const char* run = NULL;
    const char* absent = NULL;
    const char* registry = NULL;
    const char* cdNames = NULL;
    const char* cdList = NULL;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--json") == 0)
            json = true;
        else if (strcmp(argv[i], "--run") == 0 && i + 1 < argc)
            run = argv[++i];
        else if (strcmp(argv[i], "--absent") == 0 && i + 1 < argc)
            absent = argv[++i];
        else if (strcmp(argv[i], "--registry") == 0 && i + 1 < argc)
            registry = argv[++i];
        else if (strcmp(argv[i], "--left-out") == 0 && i + 1 < argc)
            ReadLeftOut(argv[++i]);
        else if (strcmp(argv[i], "--cd-names") == 0 && i + 1 < argc)
            cdNames = argv[++i];
        else if (strcmp(argv[i], "--cd-list") == 0 && i + 1 < argc)
            cdList = argv[++i];
        else if (strcmp(argv[i], "--medium") == 0 && i + 1 < argc)
            g_report.medium = argv[++i];
    }
    HINSTANCE instance = GetModuleHandleA(NULL);
    LoadLibraryTexts(instance);
    BuildScriptPath(instance);
    g_report.script = GetScriptPath();
    // Windows 95 sets the high bit of the version.
    g_report.windows = (GetVersion() & 0x80000000u) != 0 ? "Windows 95" : "Windows NT 4.0";
    int fileSize = ScriptSize();
    TakeBoxes();
    if (LoadLibraryScript(GetLoadedText(TextAppName), GetScriptPath()) != 0) {
        std::vector<std::string> boxes = TakeBoxes();
        AddProblem(LevelError, 0, "unreadable-script",
                   "the script cannot be read: the program shows " +
                       (boxes.empty() ? std::string("a message") : boxes[0]) + " and stops");
        if (run != NULL)
            CheckRun(run, absent);
        return Finish(json);
    }
    CheckText(fileSize);
    SectionStarts starts = CheckSections();
    if (starts.install >= 0) {
        const char* keys[4] = {GetLoadedText(TextTitleKey), GetLoadedText(TextApplicationKey),
                               GetLoadedText(TextDirectoryKey), GetLoadedText(TextBitmapKey)};
        CheckKeyLines(GetLoadedText(TextInstallSection), starts.install, keys, 4);
        ReadSettings(starts.install);
        CheckSettingValues();
    }
    std::vector<std::string> startupBoxes;
    if (starts.file >= 0) {
        TakeBoxes();
        SumSourceSizesAt(starts.file);
        startupBoxes = TakeBoxes();
    }
    HWND owner = MakeOwner(instance);
    ProposeDirectory(owner);
    if (starts.file >= 0)
        CheckFiles(starts.file, startupBoxes);
    CheckLeftOut();
    if (starts.file >= 0)
        CheckEditorInstalled();
    CheckGroup(starts.group);
    CheckRegistration(starts.registration);
    CheckPicture(owner);
    if (cdNames != NULL && cdList != NULL) {
        char program[MAX_PATH];
        DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
        program[length < sizeof program ? length : sizeof program - 1] = 0;
        CheckCdNames(cdNames, cdList, program);
    }
    if (run != NULL)
        CheckRun(run, absent);
    if (run != NULL && registry != NULL)
        ReadRunValues(registry);
    return Finish(json);
}

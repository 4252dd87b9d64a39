// The installer's one process-wide record.
#ifndef INSTALLER_STATE_H
#define INSTALLER_STATE_H

#include <windows.h>

// Step messages, each posted to the main window with wParam and lParam 0.
#define IM_START (WM_USER + 0)
#define IM_NEXT_FILE (WM_USER + 1)
#define IM_COPY_CHUNK (WM_USER + 2)
#define IM_COPY_DONE (WM_USER + 3)
#define IM_MAKE_GROUP (WM_USER + 4)
#define IM_REGISTER (WM_USER + 5)
#define IM_FINISH (WM_USER + 6)

#define CHUNK_SIZE 8192

struct InstallerState {
    // process, windows and drawing objects
    HINSTANCE instance;
    HWND mainWindow;
    HWND copyDialog;
    HBITMAP backgroundBitmap;
    int clientWidth;
    int clientHeight;
    HBRUSH barBrush;
    HBRUSH trackBrush;

    // texts from the string table
    char appName[32];
    char directoryPrompt[128];
    char sizeFormat[128];
    char fileSection[32];
    char groupSection[32];
    char installSection[32];
    char registerSection[32];
    char bitmapKey[32];
    char applicationKey[32];
    char titleKey[32];
    char directoryKey[32];
    char suffixesKey[32];

    // settings from the script
    char bitmapFile[128];
    char applicationName[128];
    char title[128];
    char installDir[128];
    char suffixes[128];

    // script and scanning state
    HGLOBAL scriptMemory;
    const char* scriptText;
    int scanOffset;
    int entryLength;
    int keyLength;
    const char* valuePtr;
    int valueLength;
    char entryKey[128];
    char entryValue[128];

    // paths, files and copy state
    // The [File] entries, by scan offset and in order, whose source
    // start-up reported; once the room is full every later entry counts as
    // reported (reportedCount one past the room).
    int reportedSources[64];
    int reportedCount;
    char modulePath[260];
    int driveEnd;
    int dirEnd;
    int extPos;
    char bitmapPath[128];
    HANDLE sourceFile;
    HANDLE targetFile;
    char targetPath[260];
    // The new bytes go to tempPath beside the target; an existing target,
    // held in replacedFile meanwhile, is moved to asidePath only for the
    // moment of a swap without a replacing rename. Both are names this run
    // made. tempPath is empty when no copy is under way.
    char tempPath[260];
    char asidePath[260];
    HANDLE replacedFile;
    char ioBuffer[8192];
    int chunkBytes;
    char programsFolder[128];
    char groupFolder[128];
    int fileDone;
    int fileSize;
    LONGLONG totalDone;
    LONGLONG totalSize;
    int cancelRequested;
    int errorCount;

    // The installation's record: open (not NULL) from the start of the copy
    // to the final report; recordBroken once a line could not be written,
    // after which none is. The earlier record's lines, when the directory
    // held one, tell what was there before the first installation.
    HANDLE recordFile;
    int recordBroken;
    char recordPath[260];
    HGLOBAL earlierMemory;
    const char* earlierText;
    int earlierLength;
};

extern InstallerState g_state;

#endif

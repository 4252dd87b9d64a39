// Scrivex, the sample medium's editor: a window with an edit control that
// shows the file named on its command line ("/p FILE" asks for printing).
#include <windows.h>

static HWND g_edit;

// The file name from the command line, without the quotes the shell adds.
static void TakeFileName(const char* commandLine, char* name, int size, int* print)
{
    const char* p = commandLine;
    *print = 0;
    while (*p == ' ')
        p++;
    if (p[0] == '/' && (p[1] == 'p' || p[1] == 'P') && (p[2] == ' ' || p[2] == 0)) {
        *print = 1;
        p += 2;
        while (*p == ' ')
            p++;
    }
    int quoted = *p == '"';
    if (quoted)
        p++;
    int n = 0;
    while (*p != 0 && !(quoted && *p == '"') && n < size - 1)
        name[n++] = *p++;
    while (!quoted && n > 0 && name[n - 1] == ' ')
        n--;
    name[n] = 0;
}

static void LoadFileInto(HWND edit, const char* name)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        char text[400];
        wsprintfA(text, "Impossibile aprire \"%.300s\".", name);
        MessageBoxA(NULL, text, "Scrivex", MB_ICONERROR);
        return;
    }
    DWORD size = GetFileSize(file, NULL);
    if (size > 1024 * 1024)
        size = 1024 * 1024;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + 1);
    char* text = memory ? (char*)GlobalLock(memory) : NULL;
    DWORD read = 0;
    if (text != NULL && ReadFile(file, text, size, &read, NULL)) {
        text[read] = 0;
        SetWindowTextA(edit, text);
    }
    if (text != NULL)
        GlobalUnlock(memory);
    if (memory != NULL)
        GlobalFree(memory);
    CloseHandle(file);
}

static LRESULT CALLBACK ScrivexWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                     ES_AUTOHSCROLL,
                                 0, 0, 0, 0, window, (HMENU)1, ((CREATESTRUCTA*)lParam)->hInstance, NULL);
        SendMessageA(g_edit, WM_SETFONT, (WPARAM)GetStockObject(ANSI_FIXED_FONT), 0);
        return 0;
    case WM_SIZE:
        MoveWindow(g_edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g_edit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSA windowClass = {0};
    windowClass.lpfnWndProc = ScrivexWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "Scrivex";
    RegisterClassA(&windowClass);

    char name[MAX_PATH];
    int print;
    TakeFileName(commandLine, name, sizeof name, &print);
    char caption[MAX_PATH + 16];
    wsprintfA(caption, name[0] ? "Scrivex - %s" : "Scrivex", name);
    HWND window = CreateWindowExA(0, "Scrivex", caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                                  NULL, NULL, instance, NULL);
    if (window == NULL)
        return 1;
    if (name[0])
        LoadFileInto(g_edit, name);
    ShowWindow(window, show);
    UpdateWindow(window);
    if (print)
        MessageBoxA(window, "La stampa non e disponibile in questa versione di Scrivex.", "Scrivex",
                    MB_ICONINFORMATION);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}

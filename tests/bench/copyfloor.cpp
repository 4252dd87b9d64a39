// The floor of the installer's copy design, for the benchmark: the same
// bytes copied in 8192-byte ReadFile/WriteFile chunks with one posted-message
// round trip per chunk, and nothing else (no dialog, no script). With
// "plain", not even the round trip: the platform's own cost of the bytes.
// usage: copyfloor LIST [plain]   where each line of LIST is "SOURCE|TARGET" (Windows paths)
#include <windows.h>
#include <stdio.h>
#include <string.h>

static char g_buffer[8192];
static bool g_plain;

static LRESULT CALLBACK FloorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

static int CopyOne(HWND window, const char* source, const char* target)
{
    HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                            NULL);
    if (in == INVALID_HANDLE_VALUE)
        return -1;
    HANDLE out = CreateFileA(target, GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return -1;
    }
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(in, g_buffer, sizeof g_buffer, &count, NULL))
            break;
        if (count > 0) {
            DWORD written = 0;
            WriteFile(out, g_buffer, count, &written, NULL);
        }
        MSG message;
        if (g_plain) {
            if (count < sizeof g_buffer)
                break;
            continue;
        }
        PostMessageA(window, WM_USER, 0, 0);
        GetMessageA(&message, NULL, 0, 0);
        DispatchMessageA(&message);
        if (count < sizeof g_buffer)
            break;
    }
    CloseHandle(in);
    CloseHandle(out);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: copyfloor LIST\n");
        return 2;
    }
    g_plain = argc > 2 && strcmp(argv[2], "plain") == 0;
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = FloorWndProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "CopyFloor";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "CopyFloor", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    FILE* list = fopen(argv[1], "r");
    if (list == NULL)
        return 2;
    char line[1024];
    int failures = 0;
    while (fgets(line, sizeof line, list)) {
        line[strcspn(line, "\r\n")] = 0;
        char* bar = strchr(line, '|');
        if (bar == NULL)
            continue;
        *bar = 0;
        if (CopyOne(window, line, bar + 1) != 0)
            failures++;
    }
    fclose(list);
    return failures != 0;
}

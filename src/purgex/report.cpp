// The lists of the final box: every name the script led to, under what
// became of it. A list that outgrows its buffer is cut at a whole line.
#include "purgex.h"
#include "purgex_res.h"
#include "installer/state.h"
#include "script/text.h"

#define LIST_SIZE 4096

static char g_lists[OutcomeCount][LIST_SIZE];
static int g_lengths[OutcomeCount];
static int g_counts[OutcomeCount];
static const UINT kHeadings[OutcomeCount] = {IDS_PG_HEAD_PLANNED, IDS_PG_HEAD_REMOVED, IDS_PG_HEAD_LATER,
                                             IDS_PG_HEAD_RESTORED, IDS_PG_HEAD_MISSING, IDS_PG_HEAD_LEFT,
                                             IDS_PG_HEAD_KEPT};

void ClearReport()
{
    for (int i = 0; i < OutcomeCount; i++) {
        g_lists[i][0] = 0;
        g_lengths[i] = 0;
        g_counts[i] = 0;
    }
}

void Note(Outcome outcome, const char* name, UINT why)
{
    char line[PATH_SIZE + 64];
    char reason[48] = "";
    if (why != 0)
        LoadStringA(g_state.instance, why, reason, sizeof reason);
    int length = CopyBounded(line, sizeof line, "\n  ", 3);
    length = AppendBounded(line, sizeof line, length, name, lstrlenA(name));
    if (reason[0] != 0) {
        length = AppendBounded(line, sizeof line, length, " (", 2);
        length = AppendBounded(line, sizeof line, length, reason, lstrlenA(reason));
        length = AppendBounded(line, sizeof line, length, ")", 1);
    }
    g_counts[outcome]++;
    if (g_lengths[outcome] + length < LIST_SIZE)
        g_lengths[outcome] = AppendBounded(g_lists[outcome], LIST_SIZE, g_lengths[outcome], line, length);
}

int NotedCount(Outcome outcome)
{
    return g_counts[outcome];
}

int AppendLists(char* text, int size, int length, Outcome first, Outcome last)
{
    for (int i = first; i <= last; i++) {
        if (g_counts[i] == 0)
            continue;
        char heading[64];
        int n = LoadStringA(g_state.instance, kHeadings[i], heading, sizeof heading);
        length = AppendBounded(text, size, length, "\n\n", 2);
        length = AppendBounded(text, size, length, heading, n);
        length = AppendBounded(text, size, length, g_lists[i], g_lengths[i]);
    }
    return length;
}

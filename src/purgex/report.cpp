// The lists of the boxes: every name the record led to, under what became
// of it. A list that outgrows its room ends with how many more there are,
// so that no name is dropped without a word.
#include "purgex.h"
#include "purgex_res.h"


static char g_lists[OutcomeCount][LIST_SIZE];
static int g_lengths[OutcomeCount];
static int g_counts[OutcomeCount];
static int g_shown[OutcomeCount];
static const UINT kHeadings[OutcomeCount] = {
    IDS_PG_HEAD_PLANNED, IDS_PG_HEAD_PLANNED_RESTORE, IDS_PG_HEAD_PLANNED_KEEP, IDS_PG_HEAD_REMOVED,
    IDS_PG_HEAD_LATER,   IDS_PG_HEAD_RESTORED,        IDS_PG_HEAD_MISSING,      IDS_PG_HEAD_LEFT,
    IDS_PG_HEAD_KEPT};

void ClearReport()
{
    for (int i = 0; i < OutcomeCount; i++) {
        g_lists[i][0] = 0;
        g_lengths[i] = 0;
        g_counts[i] = 0;
        g_shown[i] = 0;
    }
}

void Note(Outcome outcome, const char* name, UINT why)
{
    if (g_planning) {
        if (outcome == Removed || outcome == RemovedLater)
            outcome = Planned;
        else if (outcome == Restored)
            outcome = PlannedRestore;
        else if (outcome == Kept || outcome == Left)
            outcome = PlannedKeep;
    }
    char line[PATH_SIZE * 2 + 64];
    char reason[64] = "";
    if (why != 0)
        LoadStringA(g_instance, why, reason, sizeof reason);
    int length = CopyBounded(line, sizeof line, "\n  ", 3);
    length = AppendBounded(line, sizeof line, length, name, lstrlenA(name));
    if (reason[0] != 0) {
        length = AppendBounded(line, sizeof line, length, " (", 2);
        length = AppendBounded(line, sizeof line, length, reason, lstrlenA(reason));
        length = AppendBounded(line, sizeof line, length, ")", 1);
    }
    g_counts[outcome]++;
    // Room is kept for the line that counts the rest.
    if (g_shown[outcome] == g_counts[outcome] - 1 && g_lengths[outcome] + length < LIST_SIZE - 64) {
        g_lengths[outcome] = AppendBounded(g_lists[outcome], LIST_SIZE, g_lengths[outcome], line, length);
        g_shown[outcome]++;
    }
}

int NotedCount(Outcome outcome)
{
    return g_counts[outcome];
}

// How many lines each list shows: a few of each first, then the rest of
// the box's lines in order.
static void ShareLines(Outcome first, Outcome last, int* lines)
{
    int room = BOX_LINES;
    for (int i = first; i <= last; i++) {
        lines[i] = g_shown[i] < BOX_FEW_LINES ? g_shown[i] : BOX_FEW_LINES;
        room -= lines[i];
    }
    for (int i = first; i <= last && room > 0; i++) {
        int more = g_shown[i] - lines[i];
        if (more > room)
            more = room;
        lines[i] += more;
        room -= more;
    }
}

int AppendLists(char* text, int size, int length, Outcome first, Outcome last)
{
    // A box taller than the screen cannot be read: it shows so many lines
    // in all, and says how many more each list has.
    int lines[OutcomeCount];
    ShareLines(first, last, lines);
    for (int i = first; i <= last; i++) {
        if (g_counts[i] == 0)
            continue;
        char heading[64];
        int n = LoadStringA(g_instance, kHeadings[i], heading, sizeof heading);
        length = AppendBounded(text, size, length, "\n\n", 2);
        length = AppendBounded(text, size, length, heading, n);
        // Each line starts with its line break.
        int end = 0;
        for (int shown = 0; end < g_lengths[i] && shown < lines[i]; shown++) {
            end++;
            while (end < g_lengths[i] && g_lists[i][end] != '\n')
                end++;
        }
        length = AppendBounded(text, size, length, g_lists[i], end);
        if (lines[i] < g_counts[i]) {
            char format[64];
            char more[96];
            LoadStringA(g_instance, IDS_PG_MORE, format, sizeof format);
            int m = wsprintfA(more, format, g_counts[i] - lines[i]);
            length = AppendBounded(text, size, length, more, m);
        }
    }
    return length;
}

// String ids of Purgex's own texts (the script's names and the reader's
// messages are the installer's, shared through script_strings.rc).
#ifndef PURGEX_RES_H
#define PURGEX_RES_H

#define IDS_PG_APP_NAME 100
#define IDS_PG_TITLE 101
#define IDS_PG_SCRIPT_NAME 102
#define IDS_PG_USAGE 103
#define IDS_PG_NO_SCRIPT 104
#define IDS_PG_ASK 105
#define IDS_PG_DONE 106
#define IDS_PG_DONE_PARTLY 107
#define IDS_PG_HEAD_PLANNED 110
#define IDS_PG_HEAD_REMOVED 111
#define IDS_PG_HEAD_LATER 112
#define IDS_PG_HEAD_RESTORED 113
#define IDS_PG_HEAD_MISSING 114
#define IDS_PG_HEAD_LEFT 115
#define IDS_PG_HEAD_KEPT 116
#define IDS_PG_WHY_IN_USE 120
#define IDS_PG_WHY_READ_ONLY 121
#define IDS_PG_WHY_NOT_EMPTY 122
#define IDS_PG_WHY_OUTSIDE 123
#define IDS_PG_WHY_FILE_TYPE 124
#define IDS_PG_WHY_OTHER_PROGRAM 125
#define IDS_PG_WHY_FAILED 126
#define IDS_PG_WHY_LONG_NAME 127
#define IDS_PG_WHY_FOLDER 128

#endif

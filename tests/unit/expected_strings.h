// The program's string table as the user must see it, in code page 1252.
#ifndef EXPECTED_STRINGS_H
#define EXPECTED_STRINGS_H

struct ExpectedString {
    unsigned id;
    const char* text;
};

static const ExpectedString kExpectedStrings[] = {
    {1, "Install"},
    {2, "Installa Scrivex nella directory:"},
    {3, "Questa installazione richiede %ld Kb."},
    {4, "Desidera configurare Scrivex come editore di testo per difetto ?"},
    {5, "Installazione normalmente terminata. Una directory \"%s\" e stata creata nel menu \"Avvio\\programmi\"."},
    {6, "L'installazione non e stata eseguita correttamente nella sua totalit\xE0. E' preferibile reinstallare dopo "
        "correzione !"},
    {7, "Installazione abandonnata."},
    {16, "File"},
    {17, "Gruppo"},
    {18, "Installazione"},
    {19, "Registrazione"},
    {20, "Applicazione"},
    {21, "Bitmap"},
    {22, "Titolo"},
    {23, "Directory"},
    {24, "Suffissi"},
    {2044, "Non pu\xF2 aprire \"%s\" !"},
    {2045, "Non pu\xF2 leggere \"%s\" !"},
    {2050, "Non pu\xF2 creare \"%s\" !"},
    {2051, "Non  pu\xF2 scrivere \"%s\" !"},
    {2052, "%s: allocazione memoria impossibile !"},
    {2053, "%s: accesso memoria impossibile !"},
    {2054, "%s: creazione di bitmap impossibile !"},
    {2055, "La sezione [%s] non esiste !"},
};

// Ids around and between the used ones that must not exist.
static const unsigned kAbsentStringIds[] = {8, 15, 25, 2043, 2046, 2049, 2056};

#endif

// The dialog in which the user confirms or edits the extensions to associate.
#include "dialog_fixture.h"
#include "scripted_user.h"
#include "ui/dialogs.h"
#include "resource.h"

class RegistrationDialogTest : public DialogTest {
protected:
    INT_PTR Run(ScriptedUser& user, const std::string& actions)
    {
        return RunDialog(user, "Registration", RegistrationDlgProc, actions);
    }
};

TEST_F(RegistrationDialogTest, ShowsTheListUnderTheInstallersTitle)
{
    ScriptedUser user(machineDir);
    strcpy(g_state.suffixes, "txt ini\tlog");
    EXPECT_EQ(IDYES, Run(user, "key enter"));
    EXPECT_EQ("\"txt ini\tlog\"", user.Control(IDC_REG_TYPES));
    EXPECT_STREQ("txt ini\tlog", g_state.suffixes);
    EXPECT_TRUE(user.SawLineStarting("dialog Registration \"Installazione di Scrivex\" "));
}

TEST_F(RegistrationDialogTest, OnlyYesTakesTheEditedList)
{
    struct Case { const char* before; const char* actions; INT_PTR result; const char* after; };
    const Case cases[] = {
        {"txt ini", "type 257 txt log\npress 6", IDYES, "txt log"},
        {"txt ini", "type 257 txt log\nkey enter", IDYES, "txt log"},
        {"txt ini", "clear 257\npress 6", IDYES, ""},
        {"", "press 6", IDYES, ""},
        {"txt ini", "type 257 txt log\npress 7", IDNO, "txt ini"},
        {"txt ini", "type 257 txt log\nkey esc", IDNO, "txt ini"},
        {"txt ini", "type 257 txt log\nclose", IDNO, "txt ini"},
    };
    for (const Case& c : cases) {
        ScriptedUser user(machineDir);
        strcpy(g_state.suffixes, c.before);
        EXPECT_EQ(c.result, Run(user, c.actions)) << c.actions;
        EXPECT_STREQ(c.after, g_state.suffixes) << c.actions;
    }
}

TEST_F(RegistrationDialogTest, TheBoxTakesAtMost127CharactersAndAllOfThemArrive)
{
    std::string typed;
    for (int i = 0; i < 50; i++)
        typed += "e" + std::to_string(i % 10) + " ";  // 150 characters
    ScriptedUser user(machineDir);
    user.Play("type 257 " + typed + "\npress 6");
    // What the edit box holds when "&Si" is pressed.
    std::string boxText;
    EXPECT_EQ(IDYES, RunWatchingBox("Registration", RegistrationDlgProc, IDYES, IDC_REG_TYPES, boxText));
    EXPECT_EQ(typed.substr(0, 127), boxText);
    EXPECT_EQ(typed.substr(0, 127), std::string(g_state.suffixes));
}

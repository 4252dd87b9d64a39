// A machine of its own for each test and a scripted user on it, for the
// tests that look at the boxes the user was shown.
#ifndef TESTS_USER_FIXTURE_H
#define TESTS_USER_FIXTURE_H

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "machine_fixture.h"
#include "scripted_user.h"

class UserTest : public ::testing::Test {
protected:
    explicit UserTest(const char* machinePrefix) : machine(machinePrefix), user(machine.path()) {}

    TestMachine machine;
    ScriptedUser user;

    // The message boxes the user saw, in order.
    std::vector<std::string> Boxes() const { return user.Boxes(); }
};

#endif

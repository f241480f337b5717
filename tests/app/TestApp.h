/*
 * Gives a FrameApp fixed game identity values and no option loading, and answers own-user queries
 * from two public fields that tests set.
 */
#pragma once
#include "app/FrameApp.h"

#include <string>
#include <vector>

// An application with the game's identity and recorded steps, for tests.
class TestApp : public FrameApp {
public:
    int GetGameKindId() const override { return 408; }
    std::string GetGameKey() const override { return "tarq4"; }
    std::string GetGameTitle() const override { return "Title"; }
    void LoadOptions() override {}
    // Fails and leaves out untouched until a test sets hasUser.
    bool GetOwnUserFields(OwnUserFields& out) const override
    {
        if (!hasUser)
            return false;
        out = user;
        return true;
    }

    bool hasUser = false;
    OwnUserFields user;
};

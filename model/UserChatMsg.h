#pragma once
#include <cstdint>
#include <string>

class GameUser;

// One chat line of the table, passed with the table's chat signal.
struct UserChatMsg {
    GameUser* sender = nullptr;
    GameUser* receiver = nullptr; // null: everybody at the table
    uint32_t colour = 0;
    std::string text;
    uint32_t reserved = 0;
};

// The client's entry point: one GameApp on the stack runs the whole program.
#include "program/GameApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    GameApp app;
    return app.Run(args);
}

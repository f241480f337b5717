// The client's entry point: one GameApp on the stack runs the whole program.
#include "program/GameApp.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    int status = 0;
    bool loaderHeld = false;
    {
        GameApp app;
        status = app.Run(args);
        loaderHeld = app.LoaderHeld();
    }
    // The exit's unloading would wait for the held loader for ever.
    if (loaderHeld) {
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}

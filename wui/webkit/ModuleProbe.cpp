// wui-module-probe <module>: loads the browser module in a process of its
// own and exits 0 once it has loaded. The program loads the module only
// after this: a library of it whose start never returns then holds this
// process, not the program's loader, which the table's drawing and the
// program's exit take too.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    if (!dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL)) {
        const char* error = dlerror();
        std::fprintf(stderr, "%s\n", error ? error : argv[1]);
        return 1;
    }
    return 0;
}

// The browser module loads on a thread of its own while the table goes on,
// and GTK on the UI thread opens modules of its own meanwhile (image
// loaders): neither may wait for the other.
#include <gtest/gtest.h>

#include <gmodule.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/Until.h"
#include "wui/WebEngine.h"

TEST(WebModuleLoad, ALoadOnItsThreadWaitsForNoModuleTheUiThreadOpens)
{
    // A child of its own: the module loads once in a process, and a load that
    // hangs must not hang the test.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::atomic<bool> loaded{false};
        wui::PrepareWebEngine();
        std::thread waiter([&] {
            wui::StopPreparingWebEngine();
            loaded = true;
        });
        // The UI thread opening a module all the while the load runs (one
        // the process holds already: each open still goes to the loader).
        int opened = 0;
        while (!loaded)
            if (GModule* m = g_module_open("libm.so.6", G_MODULE_BIND_LOCAL)) {
                g_module_close(m);
                ++opened;
            }
        waiter.join();
        _exit(opened > 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::Reaped("the load of the browser module beside the UI thread's own module opens", pid,
                                    status, std::chrono::seconds(60)));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

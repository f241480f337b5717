#include "platform/CrashHook.h"

#include "platform/Descriptors.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>

namespace platform {

namespace {

char g_reporter[PATH_MAX];
std::atomic<bool> g_entered{false};
alignas(16) unsigned char g_altStack[64 * 1024];

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void PutLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// snprintf is not async-signal-safe: the few formats we need, by hand.
char* AppendText(char* p, const char* s)
{
    while (*s)
        *p++ = *s++;
    return p;
}
char* AppendHex8(char* p, uint32_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i)
        *p++ = digits[(v >> (4 * i)) & 0xF];
    return p;
}
char* AppendDec(char* p, uint32_t v)
{
    char tmp[12];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *p++ = tmp[--n];
    return p;
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    CrashReportFilter(info);
    // Let the default action end the process with the original signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnTerminate()
{
    CrashReportFilter(nullptr);
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

std::string CrashReporterPathFor(const std::string& programPath)
{
    std::string p = programPath;
    for (int i = 0; i < 2; ++i) {
        size_t cut = p.find_last_of('/');
        p = cut == std::string::npos ? std::string() : p.substr(0, cut);
    }
    return p + "/bugreport";
}

void InstallCrashHook(const std::string& reporterPath)
{
    std::strncpy(g_reporter, reporterPath.c_str(), sizeof g_reporter - 1);
    g_reporter[sizeof g_reporter - 1] = '\0';

    // A separate stack so that a stack overflow can still be reported.
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa{};
    sa.sa_sigaction = &OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals)
        sigaction(sig, &sa, nullptr);
    std::set_terminate(&OnTerminate);
}

int CrashReportFilter(const void* exceptionInfo)
{
    if (g_entered.exchange(true))
        return 1;

    // Crash record: size, exception info, thread id, two empty texts. Pointers
    // are 64-bit here; the record and the command line carry the low 32 bits.
    static unsigned char record[kCrashRecordSize];
    std::memset(record, 0, sizeof record);
    PutLE32(record + 0, kCrashRecordSize);
    PutLE32(record + 4, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(exceptionInfo)));
    PutLE32(record + 8, static_cast<uint32_t>(syscall(SYS_gettid)));

    // The event: the reporter writes a byte to (or closes) the pipe's write end,
    // the one descriptor of ours it is handed.
    int event[2];
    if (pipe2(event, O_CLOEXEC) != 0)
        return 0;
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        close(event[0]);
        close(event[1]);
        return 0;
    }

    char cmd[256];
    char* p = AppendText(cmd, "/buginfo:");
    p = AppendHex8(p, static_cast<uint32_t>(event[1]));
    *p++ = ':';
    p = AppendHex8(p, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)));
    *p++ = ':';
    p = AppendDec(p, static_cast<uint32_t>(getpid()));
    *p = '\0';

    pid_t pid = fork();
    if (pid == 0) {
        // The reporter gets the event's writing end and nothing else of ours;
        // the status end goes at its exec.
        const int kept[] = {event[1], status[1]};
        CloseDescriptorsBut(kept, 2);
        fcntl(event[1], F_SETFD, 0);
        char* argv[] = {g_reporter, cmd, nullptr};
        execv(g_reporter, argv);
        char c = 1;
        ssize_t w = write(status[1], &c, 1);
        (void)w;
        _exit(127);
    }
    close(event[1]);
    close(status[1]);
    bool started = false;
    if (pid > 0) {
        char c;
        ssize_t n;
        do {
            n = read(status[0], &c, 1);
        } while (n < 0 && errno == EINTR);
        started = n == 0;
    }
    close(status[0]);
    if (!started) {
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        close(event[0]);
        return 0;
    }
    char c;
    ssize_t n;
    do {
        n = read(event[0], &c, 1);
    } while (n < 0 && errno == EINTR);
    close(event[0]);
    return 1;
}

} // namespace platform

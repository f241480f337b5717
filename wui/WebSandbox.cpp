#include "wui/WebSandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "platform/RegularFile.h"

extern char** environ;

namespace wui {

namespace {

// Where Debian's WebKit calls the tool.
const char kSandboxTool[] = "/usr/bin/bwrap";
// WebKit leaves the sandbox off whenever this is set to anything but "0",
// whatever the program asks.
const char kSandboxOffVariable[] = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";
// Where the trial's data bind lands inside the sandbox, as WebKit lays a file
// of its own at the root.
const char kTrialDataPath[] = "/.web-sandbox-trial";
const char kTrialData[] = "web sandbox trial\n";
// What the tool reports on the info pipe; WebKit needs the pid of its child.
const char kChildPidKey[] = "\"child-pid\"";
// Bigger reports are no report of the tool's.
const size_t kMaxInfoBytes = 4096;
const int kPollMs = 2;
const char kStoppedEarly[] = "the program stopped before the trial ended";
// Descriptors handed to the trial are first lifted above those it expects.
const int kAboveTrialFds = 10;

#if defined(__x86_64__)
const uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
const uint32_t kAuditArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
const uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
const uint32_t kAuditArch = AUDIT_ARCH_ARM;
#else
const uint32_t kAuditArch = 0;  // no filter here: the trial then fails
#endif
#if defined(__x86_64__)
// x32 calls pass the x86-64 architecture check under other numbers.
const uint32_t kX32SyscallBit = 0x40000000;
#endif

// Calls WebKit's own filter refuses too, harmless where they get through.
const long kRefusedCalls[] = {SYS_syslog, SYS_get_mempolicy, SYS_set_mempolicy,
                              SYS_add_key, SYS_keyctl,        SYS_request_key};

std::vector<sock_filter> FilterProgram()
{
    std::vector<sock_filter> p;
    if (kAuditArch == 0)
        return p;
    auto op = [&p](uint16_t code, uint32_t k, uint8_t jt = 0, uint8_t jf = 0) { p.push_back({code, jt, jf, k}); };
    op(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch));
    op(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0);
    op(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
    op(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr));
    // Every check below jumps to the refusal, which follows the one allow.
    struct Check {
        uint16_t code;
        uint32_t k;
    };
    std::vector<Check> checks;
#if defined(__x86_64__)
    checks.push_back({BPF_JMP | BPF_JGE | BPF_K, kX32SyscallBit});
#endif
    for (long nr : kRefusedCalls)
        checks.push_back({BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr)});
    for (size_t i = 0; i < checks.size(); ++i)
        op(checks[i].code, checks[i].k, static_cast<uint8_t>(checks.size() - i), 0);
    op(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    op(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
    return p;
}

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    // A copy above the trial's own numbers, so that placing one of them never
    // overwrites another still to be placed.
    bool Lift()
    {
        const int high = fcntl(fd, F_DUPFD_CLOEXEC, kAboveTrialFds);
        Close();
        fd = high;
        return fd >= 0;
    }
};

// A file in memory holding the bytes, read from its start.
bool MemoryFile(Fd& out, const std::string& bytes)
{
    out.fd = static_cast<int>(syscall(SYS_memfd_create, "web-sandbox-trial", MFD_CLOEXEC));
    return out.fd >= 0 && platform::WriteAll(out.fd, bytes) && lseek(out.fd, 0, SEEK_SET) == 0 && out.Lift();
}

// What lies in the pipe now, up to the limit; never waits.
std::string Drain(int fd)
{
    std::string text;
    char buf[512];
    while (text.size() <= kMaxInfoBytes) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

// True when the report names a child pid, as the tool writes it:
// "child-pid": 123.
bool NamesChildPid(const std::string& info)
{
    if (info.size() > kMaxInfoBytes)
        return false;
    size_t at = info.find(kChildPidKey);
    if (at == std::string::npos)
        return false;
    at += std::strlen(kChildPidKey);
    while (at < info.size() && (info[at] == ' ' || info[at] == '\t' || info[at] == '\n'))
        ++at;
    if (at >= info.size() || info[at] != ':')
        return false;
    ++at;
    while (at < info.size() && (info[at] == ' ' || info[at] == '\t' || info[at] == '\n'))
        ++at;
    bool digits = false, nonZero = false;
    for (; at < info.size() && info[at] >= '0' && info[at] <= '9'; ++at) {
        digits = true;
        nonZero = nonZero || info[at] != '0';
    }
    return digits && nonZero;
}

bool SandboxTurnedOffByEnvironment()
{
    const char* value = std::getenv(kSandboxOffVariable);
    return value && std::strcmp(value, "0") != 0;
}

} // namespace

std::vector<std::string> WebSandboxTrial()
{
    std::vector<std::string> argv = {kSandboxTool,   "--die-with-parent", "--unshare-pid", "--unshare-uts",
                                     "--unshare-net", "--unshare-ipc",    "--unshare-cgroup-try"};
    // The system's programs and libraries, read-only, where they exist.
    for (const char* dir : {"/usr", "/etc", "/bin", "/sbin", "/lib", "/lib32", "/lib64"})
        argv.insert(argv.end(), {"--ro-bind-try", dir, dir});
    argv.insert(argv.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp"});
    // The GPU where there is one, the X server's sockets where they are.
    argv.insert(argv.end(), {"--dev-bind-try", "/dev/dri", "/dev/dri", "--bind-try", "/tmp/.X11-unix", "/tmp/.X11-unix"});
    // A file of ours inside, the filter and the report, on the trial's descriptors.
    argv.insert(argv.end(), {"--ro-bind-data", std::to_string(kTrialDataFd), kTrialDataPath, "--seccomp",
                             std::to_string(kTrialFilterFd), "--info-fd", std::to_string(kTrialInfoFd)});
    argv.insert(argv.end(), {"--", "/usr/bin/true"});
    return argv;
}

std::string WebSandboxFilter()
{
    const std::vector<sock_filter> program = FilterProgram();
    return std::string(reinterpret_cast<const char*>(program.data()), program.size() * sizeof(sock_filter));
}

WebSandbox::WebSandbox(std::vector<std::string> trial, int timeoutMs) : trial_(std::move(trial)), timeoutMs_(timeoutMs)
{
}

WebSandbox::~WebSandbox() { Stop(); }

namespace {
std::unique_ptr<WebSandbox>& ProgramSandbox()
{
    static std::unique_ptr<WebSandbox> sandbox;
    return sandbox;
}
} // namespace

WebSandbox& WebSandbox::ForProgram()
{
    std::unique_ptr<WebSandbox>& sandbox = ProgramSandbox();
    if (!sandbox)
        sandbox = std::make_unique<WebSandbox>();
    return *sandbox;
}

void WebSandbox::SetProgramTrial(std::vector<std::string> trial, int timeoutMs)
{
    ProgramSandbox() = std::make_unique<WebSandbox>(std::move(trial), timeoutMs);
}

void WebSandbox::Start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_)
        return;
    started_ = true;
    if (SandboxTurnedOffByEnvironment()) {
        why_ = std::string(kSandboxOffVariable) + " is set";
        answer_ = static_cast<int>(Answer::Off);
        return;
    }
    thread_ = std::thread(&WebSandbox::Run, this);
}

WebSandbox::Answer WebSandbox::Ask()
{
    const Answer answer = static_cast<Answer>(answer_.load());
    if (answer == Answer::Off && !told_) {
        told_ = true;
        DebugLog("web: the sandbox cannot run on this machine (" + why_ + "); pages run without it");
    }
    return answer;
}

void WebSandbox::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    int pending = static_cast<int>(Answer::Pending);
    if (answer_.compare_exchange_strong(pending, static_cast<int>(Answer::Off)) && why_.empty())
        why_ = kStoppedEarly;
}

void WebSandbox::Run()
{
    std::string why;
    const bool on = RunsCleanly(why);
    why_ = why;
    answer_ = static_cast<int>(on ? Answer::On : Answer::Off);
}

// True when the trial ends with status 0 within the time and the tool has
// reported its child. One still running then, or when the program stops, is
// killed.
bool WebSandbox::RunsCleanly(std::string& why)
{
    if (trial_.empty()) {
        why = "no trial";
        return false;
    }
    Fd filter, data, infoRead, infoWrite;
    int info[2];
    if (!MemoryFile(filter, WebSandboxFilter()) || !MemoryFile(data, kTrialData) ||
        pipe2(info, O_CLOEXEC) != 0) {
        why = std::string("no descriptors for the trial: ") + std::strerror(errno);
        return false;
    }
    infoRead.fd = info[0];
    infoWrite.fd = info[1];
    // Only our end waits for nothing: the trial writes as it would anywhere.
    if (fcntl(infoRead.fd, F_SETFL, O_NONBLOCK) != 0 || !infoWrite.Lift()) {
        why = std::string("no descriptors for the trial: ") + std::strerror(errno);
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : trial_)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&io, filter.fd, kTrialFilterFd);
    posix_spawn_file_actions_adddup2(&io, infoWrite.fd, kTrialInfoFd);
    posix_spawn_file_actions_adddup2(&io, data.fd, kTrialDataFd);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, args[0], &io, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    // Only the trial holds the pipe's writing end now.
    infoWrite.Close();
    if (started != 0) {
        why = trial_[0] + " does not start: " + std::strerror(started);
        return false;
    }
    std::string report;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        report += Drain(infoRead.fd);
        if (r == pid) {
            report += Drain(infoRead.fd);
            if (WIFSIGNALED(status)) {
                why = "bubblewrap was killed by signal " + std::to_string(WTERMSIG(status));
                return false;
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                why = "bubblewrap fails with status " + std::to_string(WEXITSTATUS(status));
                return false;
            }
            if (!NamesChildPid(report)) {
                why = "bubblewrap reports no child";
                return false;
            }
            return true;
        }
        if (r < 0 && errno != EINTR) {
            why = std::string("the trial is lost: ") + std::strerror(errno);
            return false;
        }
        const bool late = std::chrono::steady_clock::now() >= end;
        if (late || stop_) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            why = late ? "bubblewrap runs past " + std::to_string(timeoutMs_) + " ms" : kStoppedEarly;
            return false;
        }
        usleep(kPollMs * 1000);
    }
}

} // namespace wui

// Started by a crashing client as: bugreport /buginfo:EVENT:RECORD:PID
// EVENT is the client's inherited pipe end (hex), RECORD the low 32 bits of the
// crash record's address (hex), PID the client's process id. We log the report
// next to ourselves and on stderr, then signal the event so the client can end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool ParseBugInfo(const char* arg, unsigned& event, unsigned& record, unsigned& pid)
{
    const char* prefix = "/buginfo:";
    if (std::strncmp(arg, prefix, std::strlen(prefix)) != 0)
        return false;
    char tail = 0;
    int n = std::sscanf(arg + std::strlen(prefix), "%8x:%8x:%u%c", &event, &record, &pid, &tail);
    return n == 3;
}

std::string LogPath(const char* self)
{
    std::string p = self;
    size_t cut = p.find_last_of('/');
    return (cut == std::string::npos ? std::string() : p.substr(0, cut + 1)) + "bugreport.log";
}

} // namespace

int main(int argc, char** argv)
{
    unsigned event = 0, record = 0, pid = 0;
    if (argc < 2 || !ParseBugInfo(argv[1], event, record, pid)) {
        std::fprintf(stderr, "bugreport: expected /buginfo:EVENT:RECORD:PID\n");
        return 2;
    }
    char line[256];
    std::snprintf(line, sizeof line, "%ld crash report: pid %u, record %08X, event %u\n",
                  static_cast<long>(std::time(nullptr)), pid, record, event);
    std::fputs(line, stderr);
    if (FILE* f = std::fopen(LogPath(argv[0]).c_str(), "a")) {
        std::fputs(line, f);
        std::fclose(f);
    }
    // Only ever write to a descriptor we inherited as the event.
    if (event > 2 && fcntl(static_cast<int>(event), F_GETFD) != -1) {
        char c = 1;
        ssize_t w = write(static_cast<int>(event), &c, 1);
        (void)w;
    }
    return 0;
}

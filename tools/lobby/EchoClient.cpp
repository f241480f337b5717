// lobby_echo_client: a stand-in for the game on the lobby link, for testing
// the lobby stand-in end to end. Takes "/RoomToken:<name>", opens the block,
// writes its window id, connects the way the block says, says hello (main 4
// sub 14 "hello"), echoes every packet, and leaves on main 4 sub 2 (answering
// it) or when the link drops.
#include "net/IoServiceThread.h"
#include "net/IpcClientSession.h"
#include "net/LobbyShm.h"
#include "platform/WindowPort.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {
class EchoSession : public IpcClientSession {
public:
    bool connected = false;
    bool lost = false;

protected:
    void OnConnected() override { connected = true; }
    void OnDisconnected() override { lost = true; }
};

constexpr uint16_t kControlMain = 4;
constexpr uint16_t kCloseSub = 2;
constexpr uint16_t kTextSub = 14;
} // namespace

int main(int argc, char** argv)
{
    const std::string prefix = "/RoomToken:";
    std::string token;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            token = std::string(argv[i]).substr(prefix.size());
    LobbyShm shm;
    if (!shm.Open(token)) {
        std::fprintf(stderr, "lobby_echo_client: cannot open block \"%s\"\n", token.c_str());
        return 2;
    }
    platform::WindowPort mainWindow;
    if (mainWindow.Create())
        shm.SetGameWindow(mainWindow.Id());

    IoServiceThread io;
    EchoSession session;
    const std::string pipe = shm.GetPipeName();
    bool ok;
    if (pipe.empty()) {
        ok = session.ConnectCopyData(shm.GetLobbyWindow());
    } else {
        ok = session.ConnectNamedPipe(io.Context(), pipe);
        io.Start();
    }
    if (!ok) {
        std::fprintf(stderr, "lobby_echo_client: cannot connect\n");
        return 3;
    }
    bool greeted = false;
    for (;;) {
        session.ProcessEvents();
        if (session.connected && !greeted) {
            ClientPacket hello(0, kControlMain, kTextSub);
            hello.Write("hello", 5);
            session.SendPacket(hello);
            greeted = true;
        }
        ClientPacket* p = nullptr;
        while (session.TryPopPacket(p)) {
            std::unique_ptr<ClientPacket> owned(p);
            session.SendPacket(*owned);
            if (owned->GetMainId() == kControlMain && owned->GetSubId() == kCloseSub) {
                session.Close();
                return 0;
            }
        }
        if (session.lost)
            return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

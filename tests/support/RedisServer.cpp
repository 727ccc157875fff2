/*
 * Runs redis-server as a child process on a loopback port and ties its life to the object. The
 * constructor and Restart both go through start(), which spawns the server, reads its output up to
 * the readiness line and sets pid_ and port_ only on success. stop() and Kill() signal the child,
 * reap it and set pid_ to -1, so a later stop(), the destructor's included, does nothing.
 */
#include "tests/support/RedisServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace testing_support {

int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("no socket for finding a free port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick an unused port; getsockname then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("could not find a free port");
    }
    int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

RedisServer::RedisServer(std::vector<std::string> extraArguments) : extra_(std::move(extraArguments)) {
    std::string output;
    // Another process may take the port between choosing and binding it; try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (start(FreeLoopbackPort(), output)) return;
    }
    throw std::runtime_error("redis-server did not start: " + output);
}

// Starts the server and reads its log from a pipe until it says it is ready (or exits),
// so the test waits exactly as long as the server needs.
bool RedisServer::start(int port, std::string& output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe for redis-server");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string portText = std::to_string(port);
    std::vector<std::string> args = {Executable, "--port", portText, "--bind", "127.0.0.1",
                                     "--save", "", "--appendonly", "no", "--dir", dir_.Path(),
                                     "--daemonize", "no", "--loglevel", "notice"};
    // Each argument is a copy, so extra_ keeps its placeholders and every attempt fills them in
    // afresh. "{dir}" may stand inside an argument, while "{free-port}" has to be the whole of it.
    for (std::string argument : extra_) {
        if (auto at = argument.find("{dir}"); at != std::string::npos) argument.replace(at, 5, dir_.Path());
        if (argument == "{free-port}") argument = std::to_string(FreeLoopbackPort());
        args.push_back(argument);
    }
    // argv points into the strings of args, so args must not change until posix_spawn has
    // returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, Executable, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn reports failure by its return value. This throw skips the callers' retries,
    // which are for a server that ran but did not get ready.
    if (rc != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot run ") + Executable + " (install redis-server)");
    }
    // Cleared on each attempt, so the callers' exception carries the last attempt's log.
    output.clear();
    bool ready = false;
    char buffer[4096];
    // The parent's write end is closed by now, so a server that exits gives end of file here
    // instead of a read that blocks forever.
    for (;;) {
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
        // Searches all the output so far, because the line may be split between two reads.
        if (output.find("Ready to accept connections") != std::string::npos) {
            ready = true;
            break;
        }
    }
    ::close(pipeFds[0]);  // later log lines go nowhere; redis-server ignores SIGPIPE
    if (!ready) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    pid_ = pid;
    port_ = port;
    return true;
}

RedisServer::~RedisServer() { stop(); }

void RedisServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Waits again when a signal interrupts the call; otherwise the child would be left
        // unreaped.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

void RedisServer::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

// port_ outlives stop(), so clients keep their address. After Kill() there is nothing to stop and
// this goes straight to starting.
void RedisServer::Restart() {
    const int port = port_;
    stop();
    std::string output;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (start(port, output)) return;
    }
    throw std::runtime_error("redis-server did not start again: " + output);
}

} // namespace testing_support

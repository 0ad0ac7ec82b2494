// connecting_client COMMAND...: opens a connection to DISPLAY's server and holds it before the
// set-up while COMMAND, a whole client, comes and goes, then completes the set-up with the
// cookie of XAUTHORITY. Status 0 when the server still takes it: a server that resets when its
// last running client leaves drops every connection not yet set up, and a window test that
// starts one program as another ends loses the new one.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

void pad(std::string& s) { s.append((4 - s.size() % 4) % 4, '\0'); }

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (argc < 2 || display == nullptr || display[0] != ':') {
        std::fprintf(stderr, "usage: connecting_client COMMAND... (DISPLAY=:N)\n");
        return 2;
    }
    std::string number(display + 1);
    number = number.substr(0, number.find('.'));
    // `xauth list` ends each line with the cookie in hex.
    std::string listed = output_of("xauth list \"$DISPLAY\"");
    std::string hex = listed.substr(0, listed.find('\n'));
    hex = hex.substr(hex.find_last_of(' ') + 1);
    std::string cookie;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        cookie += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    if (cookie.size() != 16) {
        std::fprintf(stderr, "connecting_client: no cookie for %s in: %s\n", display,
                     listed.c_str());
        return 2;
    }

    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::snprintf(where.sun_path, sizeof where.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        std::perror("connecting_client: connect");
        return 2;
    }
    // The server has accepted the connection once it has read from it; give it the time.
    usleep(300 * 1000);
    std::string command;
    for (int i = 1; i < argc; i++) command += std::string(i > 1 ? " " : "") + argv[i];
    if (std::system((command + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "connecting_client: %s failed\n", command.c_str());
        return 2;
    }
    usleep(500 * 1000);  // a reset, if it comes, is over by now

    const std::string name = "MIT-MAGIC-COOKIE-1";
    std::string setup = {
        'l', 0, 11, 0, 0, 0, static_cast<char>(name.size()), 0, static_cast<char>(cookie.size()),
        0,   0, 0};
    std::string tail = name;
    pad(tail);
    tail += cookie;
    pad(tail);
    setup += tail;
    char answer = 0;
    bool sent =
        send(fd, setup.data(), setup.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(setup.size());
    bool read_back = sent && read(fd, &answer, 1) == 1;
    close(fd);
    if (read_back && answer == 1) {
        std::printf("ok: a connection made before %s came and went was still set up\n",
                    command.c_str());
        return 0;
    }
    std::printf("FAIL: the server %s the connection made before %s came and went\n",
                read_back ? "refused" : "dropped", command.c_str());
    return 1;
}

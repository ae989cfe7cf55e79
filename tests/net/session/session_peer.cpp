// session_peer: one headless peer of a network session over UDP, for the
// test that runs a host and several clients as processes.
//
//   session_peer host CLIENTS END_FILE
//     hosts, waits for CLIENTS clients, greets them, starts the game once
//     every client has chatted, and ends the session when END_FILE exists.
//   session_peer join NAME CLIENTS stay|leave
//     joins 127.0.0.1, chats once all CLIENTS have joined, then stays until
//     the host shuts down, or leaves when the game starts.
//
// Every command a client executes is printed as "recv COMMAND"; the host
// prints its chat lines at the end. Each peer gives up after 60 seconds.
#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "game/commands.h"
#include "game/session.h"
#include "game/session_link.h"
#include "net/session/distribution.h"
#include "net/session/netlayer.h"
#include "net/session/relay.h"
#include "net/session/session_start.h"
#include "net/session/session_ui.h"
#include "net/transport/sockets.h"

namespace {

const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

void pause()
{
    if (std::chrono::steady_clock::now() > deadline) {
        std::printf("timed out\n");
        std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void print_message(const char *text)
{
    std::string line = text;
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    std::printf("message: %s\n", line.c_str());
}

bool seats_present(int clients)
{
    for (int seat = 0; seat <= clients; seat++)
        if (!seats[seat].present)
            return false;
    return true;
}

bool chat_holds(const std::string &text)
{
    for (const CHAT_LINE &line : chat_lines)
        if (text == line.text)
            return true;
    return false;
}

void print_chat()
{
    for (int k = 0; k < CHAT_LINE_COUNT; k++)
        if (const char *text = chat_lines[(chat_next + k) % CHAT_LINE_COUNT].text; *text)
            std::printf("chat %s\n", text);
}

bool file_exists(const char *path)
{
    std::FILE *file = std::fopen(path, "r");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

int run_host(int clients, const char *end_file)
{
    session_mode = SESSION_HOST;
    if (!start_session())
        return 1;
    std::printf("hosting\n");
    std::fflush(stdout);
    game_started = session_closed = 0;
    while (!seats_present(clients)) {
        serve_clients();
        pause();
    }
    std::printf("clients %d\n", player_count - 1);
    send_command("/msg#-1: hello from host");
    for (int seat = 1; seat <= clients;) {
        serve_clients();
        seat += chat_holds(std::string(seats[seat].name) + ": hi from " + seats[seat].name);
        pause();
    }
    send_command("/START");
    std::printf("started\n");
    std::fflush(stdout);
    while (!file_exists(end_file)) {
        serve_clients();
        pause();
    }
    std::printf("players %d\n", player_count);
    print_chat();
    end_session();
    return 0;
}

void take_messages()
{
    while (client_receive(receive_buffer) > 0) {
        std::printf("recv %s\n", receive_buffer);
        execute_command(receive_buffer);
    }
}

int run_client(const char *name, int clients, bool leave)
{
    std::snprintf(server_address, sizeof server_address, "127.0.0.1");
    std::snprintf(nickname, sizeof nickname, "%s", name);
    session_mode = SESSION_JOIN;
    if (!start_session()) {
        std::printf("not joined\n");
        return 0;
    }
    std::printf("seat %d\n", local_player);
    std::fflush(stdout);
    game_started = session_closed = 0;
    while (!seats_present(clients)) {
        take_messages();
        pause();
    }
    std::snprintf(command_buffer, sizeof command_buffer, "%shi from %s", "/msg", name);
    send_command(command_buffer);
    while (!session_closed && !(leave && game_started)) {
        take_messages();
        pause();
    }
    if (leave)
        end_session();
    std::printf(leave ? "left\n" : "closed\n");
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    install_game_link();
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        return 1;
    sockets::set_resolver_hook(sockets::resolve_loopback_only);
    network_open(SESSION_PEER_CONFIG_DIR);
    for (int i = 0; i < network_driver_count(); i++)
        if (std::strcmp(network_driver_name(i), "TCP/IP (Winsock)") == 0)
            net_driver_type = i;
    set_session_ui({print_message, nullptr, nullptr, nullptr, 0, nullptr});
    std::string role = argc > 1 ? argv[1] : "";
    if (role == "host" && argc == 4)
        return run_host(std::atoi(argv[2]), argv[3]);
    if (role == "join" && argc == 5)
        return run_client(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "leave") == 0);
    std::fprintf(stderr, "usage: session_peer host CLIENTS END_FILE | join NAME CLIENTS stay|leave\n");
    return 2;
}
END_OF_MAIN()

// The host's handling of client messages during a game: the real host on
// "Local Host" with two joined clients, seats 0 to 2 playing. The input is
// cut into messages at NUL bytes and line feeds; a message that begins with
// byte 1 comes from the second client, any other from the first; "!" has the
// seat to move play its turn as the bot would (a client's seat from that
// client). A client acts only for its own seat: no other seat changes, and a
// move from a seat that is not to move changes nothing at all. The clock
// moves on at every reading, so the host's waits end at once.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "game/headless.h"
#include "game/session.h"
#include "net/session/distribution.h"
#include "net/session/netlayer.h"
#include "net/session/relay.h"

namespace {

int ticking_now;
int ticking_clock() { return ticking_now += 5; }

CONNECTION *clients[2];

int local_host_index()
{
    for (int i = 0; i < network_driver_count(); i++)
        if (std::string(network_driver_name(i)) == "Local Host")
            return i;
    std::abort();
}

void drain_clients()
{
    char buffer[MESSAGE_LIMIT + 1];
    for (CONNECTION *c : clients)
        if (c)
            while (conn_receive(c, buffer, sizeof buffer) > 0) {
            }
}

// The host's tick draws the mover's tile before each command it takes.
void serve()
{
    for (int i = 0; i < 3; i++) {
        serve_clients(draw_mover_tile);
        drain_clients();
    }
}

void send_from(CONNECTION *c, const std::string &text)
{
    if (c && c->status == CONN_CONNECTED)
        conn_send(c, text.c_str(), static_cast<int>(text.size()) + 1);
}

CONNECTION *join(int seat, const char *name)
{
    CONNECTION *c = conn_open(NETLIB_LOCAL_ID, nullptr);
    if (!c || conn_connect(c, "7") != 0)
        std::abort();
    for (int i = 0; i < 20 && conn_connect_progress(c) == 0; i++)
        serve();
    send_from(c, "/pnm" + std::to_string(seat) + "," + name);
    send_from(c, "/join");
    serve();
    return c;
}

void open_session()
{
    static const bool opened = [] {
        fuzz_scratch_dir();
        install_allegro(SYSTEM_NONE, &errno, nullptr);
        return network_open(".") == 1;
    }();
    if (!opened)
        std::abort();
    netlib_set_clock_hook(ticking_clock);
    std::string error;
    if (!start_headless_game(HEADLESS_SETUP{1, 3, "", ""}, error))
        std::abort();
    networked = is_host = -1;
    game_started = 0;   // a game in progress turns newcomers away
    reset_relay();
    if (server_open_at(local_host_index(), "7") != 1)
        std::abort();
    clients[0] = join(1, "Ann");
    clients[1] = join(2, "Bo");
    game_started = -1;
    if (!server_slot_occupied(0) || !server_slot_occupied(1) || !seats[2].active)
        std::abort();
}

int bot_seat;

void send_from_bot_seat(const std::string &command)
{
    send_from(clients[bot_seat - 1], command);
    serve();
}

bool is_move(const std::string &message)
{
    for (const char *keyword : {"/ptile", "/rotl", "/rotr", "/pman", "/eturn"})
        if (message.rfind(keyword, 0) == 0)
            return true;
    return false;
}

// Seat `sender` sends the message, or plays its turn for "!".
void take(int sender, const std::string &message)
{
    if (message != "!")
        send_from(clients[sender - 1], message);
    else if ((bot_seat = sender) == 0)
        bot_move();
    else
        bot_move(send_from_bot_seat);
    serve();
}

void check_one_message(const std::string &input)
{
    bool second = !input.empty() && input[0] == '\1';
    std::string message = second ? input.substr(1) : input;
    draw_mover_tile();   // as the tick before it would
    if (current_player > 2)
        std::abort();   // the turn passes among the seats that play only
    int sender = message == "!" ? current_player : 1 + second;
    bool may_move = sender == current_player && seats[sender].active;
    SEAT before[SEAT_COUNT];
    std::memcpy(before, seats, sizeof before);
    std::string digest = state_digest();
    take(sender, message);
    for (int seat = 0; seat < SEAT_COUNT; seat++)
        if (seat != sender && std::memcmp(&before[seat], &seats[seat], sizeof before[seat]) != 0)
            std::abort();
    if (is_move(message) && !may_move && state_digest() != digest)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    open_session();
    for (const std::string &input : split_messages(data, size))
        check_one_message(input);
    server_close();
    for (CONNECTION *&c : clients) {
        conn_close(c);
        c = nullptr;
    }
    end_headless_game();
    return 0;
}

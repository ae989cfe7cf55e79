// Entry point; the start-up sequence grows here as the shell is built.
#include <allegro.h>
#include <cerrno>
#include <cstdio>

int main()
{
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        return 1;
    std::printf("Tesseravale: the game screens are not built yet.\n");
    allegro_exit();
    return 0;
}
END_OF_MAIN()

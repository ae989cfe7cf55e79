// The program's entry: everything happens in run_program.
#include "app/startup.h"

#include <allegro.h>

int main(int argc, char **argv)
{
    return run_program(argc, argv);
}
END_OF_MAIN()

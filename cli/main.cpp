/*
 * Runs the console program once, leaving its design to process exit.
 */
#include "TavrionProgram.h"

int main(int argc, char* argv[])
{
    return run_tavrion(argc, argv, DesignAfterRun::left_to_exit);
}

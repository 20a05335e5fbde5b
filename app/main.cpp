/*
 * Runs the whole program with the default menu and returns its exit status.
 */
#include "app/Startup.h"

int main(int argc, char** argv) {
    return vexa::runProgram(argc, argv);
}

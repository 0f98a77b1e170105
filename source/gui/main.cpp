// The program's entry: everything happens in the start-up sequence.
#include "gui/startup.h"

int main(int argc, char** argv)
{
    return startup::runQuorvant(argc, argv);
}

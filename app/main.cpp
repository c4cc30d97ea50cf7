#include "app/VelorinMain.h"

int main(int argc, char **argv)
{
    return velorinMain(argc, argv);
}

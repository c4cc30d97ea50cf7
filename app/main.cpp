#include "app/CommandLine.h"
#include "app/VelorinMain.h"

int main(int argc, char **argv)
{
    // Any argument, and a missing display, is answered before a window
    // exists: Qt's window system would end the program without a word.
    if (const int code = runCommandLine(argc, argv); code >= 0)
        return code;
    return velorinMain(argc, argv);
}

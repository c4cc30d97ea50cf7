#pragma once

// The whole program: single-instance test, window, store, event loop.
int velorinMain(int argc, char **argv);

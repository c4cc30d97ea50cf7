#pragma once

// The whole program: single-instance test, window, store, event loop.
int velorinMain(int argc, char **argv);

class QTranslator;

// Loads Qt's own texts in Turkish (the standard buttons "Evet", "Hayır",
// "Tamam", the file dialogs) from the translations installed with Qt and
// installs them on the application. Returns false when they are missing;
// the program then runs with Qt's English texts.
bool installQtTranslations(QTranslator &translator);

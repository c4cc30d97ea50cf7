#pragma once

#include "core/Bell.h"

#include <QWidget>

#include <array>

class BellSounds;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The contents of the bell sound page: one band per bell (file name and
// "Müzik Seç", duration, volume scroll bar and number box, "Kaydet"), the
// anthem's file with "Aç", and "Sayfayı Kapat". Shows what BellSounds holds
// and hands what the user does to it. Laid right of the page's caption
// strip.
class BellSoundsPage : public QWidget
{
    Q_OBJECT
public:
    BellSoundsPage(BellSounds &sounds, QWidget *page);

signals:
    // "Sayfayı Kapat" was pressed.
    void closeRequested();

private:
    struct Band
    {
        QLineEdit *fileEdit = nullptr;
        QLineEdit *durationEdit = nullptr;
        QScrollBar *volumeScrollBar = nullptr;
        QLineEdit *volumeEdit = nullptr;
    };

    // The band's caption and box, as a row of the page.
    QLayout *addBand(Bell bell);
    Band &band(Bell bell);
    void showFile(Bell bell, const QString &path);
    void showDuration(Bell bell, const QString &text);
    void showVolume(Bell bell, int percent);
    void showVolumeText(Bell bell, const QString &text);

    BellSounds &m_sounds;
    std::array<Band, RingingBells.size()> m_bands;
    QLineEdit *m_anthemFileEdit = nullptr;
};

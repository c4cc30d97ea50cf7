#pragma once

#include <QString>
#include <QStringList>

// The sound files the installed GStreamer decoders play, by extension: PCM
// (wav, Sun au/snd, AIFF and AIFF-C), MPEG audio (mp3, mp2), AAC (raw ADTS
// streams and m4a), Windows Media Audio, and Ogg Vorbis, Ogg FLAC, Opus and
// FLAC. Checked against the decoders by the filters' test, which fails for
// an extension here that does not play, or one of its formats missing here.
inline const QStringList &soundFileExtensions()
{
    static const QStringList extensions{
        QStringLiteral("wav"),  QStringLiteral("snd"),  QStringLiteral("au"),
        QStringLiteral("aif"),  QStringLiteral("aifc"), QStringLiteral("aiff"),
        QStringLiteral("wma"),  QStringLiteral("mp2"),  QStringLiteral("mp3"),
        QStringLiteral("adts"), QStringLiteral("adt"),  QStringLiteral("aac"),
        QStringLiteral("m4a"),  QStringLiteral("ogg"),  QStringLiteral("oga"),
        QStringLiteral("opus"), QStringLiteral("flac")};
    return extensions;
}

// The filters of the program's sound-file dialogs: the sound files first
// (preselected), under the given title, then every file.
inline QStringList soundFileFilters(const QString &soundFilesTitle)
{
    QStringList patterns;
    for (const QString &extension : soundFileExtensions())
        patterns << QStringLiteral("*.") + extension;
    return {soundFilesTitle + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                QLatin1Char(')'),
            QStringLiteral("Tüm Dosyalar (*)")};
}

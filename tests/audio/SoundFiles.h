#pragma once

#include <QString>

// Makes short sound files for the audio tests with the tools a sound
// technician would use (sox, lame) and GStreamer's own encoders.
namespace SoundFiles {

enum class Channels
{
    Both,
    LeftOnly,
    RightOnly
};

// A steady 440 Hz tone at half scale, stereo, 44.1 kHz, in WAV.
bool makeToneWav(const QString &path, double seconds, Channels channels = Channels::Both);
// Half tone, half noise: a variable-bitrate encoder gives its halves very
// different bitrates, so a length guessed from the start is far off.
bool makeVariedWav(const QString &path, double seconds);

// Encodes a WAV file into the format its target's suffix names: mp3 (constant
// bitrate), ogg, flac, m4a (AAC), aac (bare ADTS frames, no index, so no
// length known before it is read) or wma.
bool encode(const QString &wav, const QString &target);
// An mp3 of variable bitrate with no Xing/Info header (lame -V2 -t).
bool encodeVbrWithoutHeader(const QString &wav, const QString &target);

// A file of the given file's bytes over and over: for a stream of frames
// (mp3 without a Xing header, ADTS), one long sound.
bool repeat(const QString &part, int times, const QString &target);

// The last failure's text, for QVERIFY2.
QString lastError();

} // namespace SoundFiles

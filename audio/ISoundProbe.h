#pragma once

#include <QString>

// Looks at the sound files and the sound output before they are needed. The
// calls may take a while (a file is decoded, the sound server is asked): they
// are made on a worker thread, one at a time, never on the window's thread.
class ISoundProbe
{
public:
    struct FileVerdict
    {
        enum class Kind
        {
            Readable,
            Missing,
            Unreadable
        };
        Kind kind = Kind::Readable;
        // Why, in Turkish, for the log; empty when readable.
        QString reason;
    };

    virtual ~ISoundProbe() = default;
    // Whether the file exists and a decoder reads sound from it.
    virtual FileVerdict checkFile(const QString &path) = 0;
    // Whether a sound output is there for the bells: the sound server
    // answers, or an ALSA device opens.
    virtual bool outputPresent() = 0;
};

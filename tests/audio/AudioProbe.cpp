// A separate process for what a test cannot do inside its own: use the audio
// parts with a different environment (no sound server) or as another user.
//
//   audio_probe [--as-nobody] open FILE   prints "open: <length>" or the error text; exit 0/1
//   audio_probe [--as-nobody] mixer       sets 95 % on the program's mixer, prints the
//                                         channels read back and the volume
//   audio_probe [--as-nobody] alsa-mixer  the same on ALSA's mixer directly
//   audio_probe sound-output              prints "present" or "absent", as the sound check finds it
#include "audio/AlsaMixer.h"
#include "audio/AudioBackend.h"
#include "audio/GstSoundProbe.h"
#include "audio/MasterVolume.h"
#include "core/Errors.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    if (!arguments.isEmpty() && arguments.first() == "--as-nobody") {
        arguments.removeFirst();
        // Root reads every file; a file without read permission needs a plain user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            out << "cannot become nobody\n";
            return 2;
        }
    }
    if (arguments.size() == 2 && arguments[0] == "open") {
        const auto player = createDirectMediaPlayer();
        player->setFileName(arguments[1]);
        try {
            player->open();
            out << "open: " << player->length() << "\n";
            return 0;
        } catch (const PlayerError &e) {
            out << e.text() << "\n";
            return 1;
        }
    }
    if (arguments.size() == 1 && (arguments[0] == "mixer" || arguments[0] == "alsa-mixer")) {
        const std::unique_ptr<IMixer> mixer =
            arguments[0] == "mixer" ? createMasterMixer() : std::make_unique<AlsaMixer>();
        MasterVolume controller(*mixer);
        setMasterVolume(controller, 95);
        unsigned left = 1;
        unsigned right = 1;
        mixer->channels(left, right);
        out << left << " " << right << " " << controller.volume() << "\n";
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "sound-output") {
        out << (GstSoundProbe().outputPresent() ? "present" : "absent") << "\n";
        return 0;
    }
    out << "usage: audio_probe [--as-nobody] open FILE | mixer | alsa-mixer | sound-output\n";
    return 2;
}

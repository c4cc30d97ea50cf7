#pragma once

#include <QObject>
#include <QString>

class IMediaPlayer;
class IMessages;

// Who has the bell player: the bells (with their announcements) or a
// ceremony. Both ask here before they take it, and what the player reports
// after open() or play() returned (a failure, a sound heard or played to its
// end) goes to the one that has it now. A bell that starts takes the player from a ceremony, which
// hears of it and ends; a ceremony that starts takes it from the bells, which
// give up their count and what they armed.
class BellPlayerOwner : public QObject
{
    Q_OBJECT
public:
    enum class Holder
    {
        Bells,
        Ceremony,
    };

    // messages: where an error of a receiver of the player's reports is shown,
    // without waiting (the reports come on the timed path).
    BellPlayerOwner(IMediaPlayer &bellPlayer, IMessages &messages, QObject *parent = nullptr);
    ~BellPlayerOwner() override;

    Holder holder() const { return m_holder; }

    // A bell starts: a ceremony that had the player loses it.
    void takeForBells();
    // A ceremony starts: the bells lose the player.
    void takeForCeremony();
    // The ceremony is over: the player is the bells' again, with nothing to give up.
    void releaseFromCeremony();

signals:
    // The bells had to give the player to a ceremony.
    void takenFromBells();
    // The ceremony had to give the player to a bell.
    void takenFromCeremony();

    // The player's reports, for the holder of the moment.
    void bellsPlayerFailed(const QString &text);
    void bellsPlayerStarted();
    void bellsPlayerFinished();
    void ceremonyPlayerFailed(const QString &text);
    void ceremonyPlayerFinished();

private:
    void playerFailed(const QString &text);
    void playerStarted();
    void playerFinished();

    IMediaPlayer &m_bellPlayer;
    IMessages &m_messages;
    Holder m_holder = Holder::Bells;
};

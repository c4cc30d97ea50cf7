#include "ceremony/BellPlayerOwner.h"

#include "audio/IMediaPlayer.h"
#include "core/Guard.h"

BellPlayerOwner::BellPlayerOwner(IMediaPlayer &bellPlayer, IMessages &messages, QObject *parent)
    : QObject(parent), m_bellPlayer(bellPlayer), m_messages(messages)
{
    connect(&m_bellPlayer, &IMediaPlayer::failed, this,
            [this](const QString &text) { playerFailed(text); });
    connect(&m_bellPlayer, &IMediaPlayer::started, this, &BellPlayerOwner::playerStarted);
    connect(&m_bellPlayer, &IMediaPlayer::finished, this, &BellPlayerOwner::playerFinished);
}

BellPlayerOwner::~BellPlayerOwner() = default;

void BellPlayerOwner::takeForBells()
{
    if (m_holder == Holder::Bells)
        return;
    m_holder = Holder::Bells;
    emit takenFromCeremony();
}

void BellPlayerOwner::takeForCeremony()
{
    m_holder = Holder::Ceremony;
    // Whatever the bells hold on the player goes, even between two ceremonies.
    emit takenFromBells();
}

void BellPlayerOwner::releaseFromCeremony()
{
    m_holder = Holder::Bells;
}

void BellPlayerOwner::playerFailed(const QString &text)
{
    runReported(m_messages, [this, &text] {
        if (m_holder == Holder::Ceremony)
            emit ceremonyPlayerFailed(text);
        else
            emit bellsPlayerFailed(text);
    });
}

void BellPlayerOwner::playerStarted()
{
    // A ceremony keeps no log of when its sounds are heard; a bell does.
    runReported(m_messages, [this] {
        if (m_holder == Holder::Bells)
            emit bellsPlayerStarted();
    });
}

void BellPlayerOwner::playerFinished()
{
    // A ceremony follows its sound's end; the bells log an announcement's.
    runReported(m_messages, [this] {
        if (m_holder == Holder::Ceremony)
            emit ceremonyPlayerFinished();
        else
            emit bellsPlayerFinished();
    });
}

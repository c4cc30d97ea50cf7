#pragma once

#include <QObject>

class IMessages;
class Store;

// "İlk Açılışta Program Sistem Tepsisinde Çalışsın": the stored start-hidden
// flag. It decides only what the next start does; the running program is
// neither hidden nor shown by it.
class StartHidden : public QObject
{
    Q_OBJECT
public:
    StartHidden(Store &store, IMessages &messages, QObject *parent = nullptr);

    bool isOn() const { return m_on; }
    // Takes the stored flag; the store must be open.
    void load();
    // Turns the stored flag over and says what the next start will do. A
    // failure to store it propagates, with the flag as it was.
    void toggleStartHidden();

signals:
    void changed(bool on);

private:
    void setOn(bool on);

    Store &m_store;
    IMessages &m_messages;
    bool m_on = false;
};

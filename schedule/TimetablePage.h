#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class BreakMusicSwitches;
class IMessages;
class QCheckBox;
class QComboBox;
class QLineEdit;
class Timetable;

// The timetable page's contents, laid over the page's face under its title
// strip: the lesson grid with the 36 time fields and the break-music
// switches, the day list and the buttons. It shows the timetable's chosen day
// and passes what the user types and clicks to it; a failure is shown in an
// error box.
class TimetablePage : public QWidget
{
    Q_OBJECT
public:
    // breakMusicSwitches: the break-music switches, which the page places
    // beside the breaks.
    TimetablePage(Timetable &timetable, BreakMusicSwitches *breakMusicSwitches, IMessages &messages,
                  QWidget *page);

    // The special days' timetables, offered in the day list after the seven
    // days; the day shown stays chosen.
    void setSpecialDays(const QStringList &names);

    static constexpr int PageWidth = 614;
    static constexpr int PageHeight = 370;

signals:
    // "ANASAYFAYA DÖN" was clicked.
    void closeRequested();

private:
    void user(const std::function<void()> &operation);
    void showShownDay();
    void showWeekendLessons(bool on);

    Timetable &m_timetable;
    IMessages &m_messages;
    QComboBox *m_dayComboBox = nullptr;
    QCheckBox *m_weekendLessonsCheckBox = nullptr;
    // In slot order.
    QList<QLineEdit *> m_timeEdits;
    std::optional<bool> m_readOnly;
};

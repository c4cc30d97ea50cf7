#pragma once

#include <QWidget>

#include <functional>

struct CalendarFileHolidays;
class CalendarFileReader;
class IFileDialogs;
class IMessages;
class QPushButton;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;
class SchoolCalendar;

// The page "Tatil ve Özel Günler", laid over the page's face right of its
// title strip. On the left the holidays: their list, the fields of the one
// chosen or to add, the national holidays of the school year in one go, and
// holidays read from a calendar file after the user has seen them (read on a
// thread of its own; the page goes on meanwhile). On the
// right the special dates (a date and the special day's times it rings) and
// the special days' timetables themselves, whose times are typed on the
// timetable page like a weekday's. What the calendar refuses is shown in a
// box; nothing of it is stored.
class CalendarPage : public QWidget
{
    Q_OBJECT
public:
    // today: the date the fields start at, and the school year the national
    // holidays are offered for.
    CalendarPage(SchoolCalendar &calendar, IMessages &messages, IFileDialogs &fileDialogs,
                 std::function<QDate()> today, QWidget *page);

    static constexpr int PageWidth = 614;
    static constexpr int PageHeight = 370;

    // The calendar as stored, into the lists; the fields keep what is typed.
    void showCalendar();

signals:
    void closeRequested();

private:
    void user(const std::function<void()> &operation);
    void showHolidays();
    void showSpecialDates();
    void showSpecialTimetables();
    void holidayChosen();
    void addHoliday();
    void changeHoliday();
    void removeHoliday();
    void addNationalHolidays();
    void importCalendarFile();
    void calendarFileRead(const CalendarFileHolidays &read);
    void calendarFileReadingEnded();
    void addSpecialDate();
    void removeSpecialDate();
    void addSpecialTimetable();
    void renameSpecialTimetable();
    void removeSpecialTimetable();
    // The id of the chosen row of a list; -1 with none chosen.
    static qint64 chosenId(const QTableWidget *table);

    SchoolCalendar &m_calendar;
    IMessages &m_messages;
    IFileDialogs &m_fileDialogs;
    std::function<QDate()> m_today;

    QTableWidget *m_holidays = nullptr;
    QDateEdit *m_holidayStart = nullptr;
    QDateEdit *m_holidayEnd = nullptr;
    QLineEdit *m_holidayName = nullptr;
    QPushButton *m_importCalendar = nullptr;
    CalendarFileReader *m_calendarFileReader = nullptr;
    QTableWidget *m_specialDates = nullptr;
    QDateEdit *m_specialDate = nullptr;
    QComboBox *m_specialTimetable = nullptr;
    QLineEdit *m_specialTimetableName = nullptr;
};

/*
 * Builds the calendar page from two boxes: holidays (a table, date and name fields, and buttons)
 * and special days (a table of dates, a timetable combo box, and its name field). Each user action
 * goes through user(), which hands it to runGuarded with the message interface; the edits go to
 * SchoolCalendar, whose changed signal redraws all three lists. Importing a calendar file starts
 * the CalendarFileReader and disables the import button. On either outcome the button is restored,
 * and the read holidays that m_calendar.unstored returns are shown for confirmation before
 * addHolidays stores them.
 */
#include "schedule/CalendarPage.h"

#include "core/Guard.h"
#include "core/IFileDialogs.h"
#include "core/IMessages.h"
#include "schedule/CalendarFile.h"
#include "schedule/CalendarFileReader.h"
#include "schedule/NationalHolidays.h"
#include "schedule/SchoolCalendar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char *const PageStyle = R"(
QGroupBox { color: #0f2d5f; font-family: Arial; font-size: 13px; font-weight: bold;
    background: rgba(255, 255, 255, 150); border: 1px solid #9fb6d6; border-radius: 6px;
    margin-top: 16px; padding: 6px 5px 5px 5px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; top: 0px; }
QLabel { color: #0f2d5f; background: transparent; font-family: Arial; font-size: 12px; }
QLineEdit, QDateEdit, QComboBox { color: #102a4c; font-family: Arial; font-size: 12px; }
QLineEdit:focus, QDateEdit:focus { border: 2px solid #2f6cc0; }
QTableWidget { font-family: Arial; font-size: 12px; color: #102a4c; background: white;
    selection-background-color: #2f6cc0; selection-color: white; }
QHeaderView::section { font-family: Arial; font-size: 11px; font-weight: bold; color: #0f2d5f;
    background: #d3e0f1; border: 0; border-right: 1px solid #9fb6d6; padding: 2px; }
QPushButton { font-size: 12px; padding: 2px 4px; }
)";

// Used both for table cells and as the date edits' display format, so the lists and the fields
// show dates alike.
const QString DateFormat = QStringLiteral("dd.MM.yyyy");
// Kept as a constant so calendarFileReadingEnded can restore the button's text after the reading
// text has replaced it.
const QString ImportText = QStringLiteral("Takvim Dosyasından Al");

QString shown(const QDate &date)
{
    return date.toString(DateFormat);
}

// A holiday's days and name on one line.
QString holidayLine(const Holiday &h)
{
    // A holiday whose start and end are the same day shows that date once; a longer one shows both
    // ends joined by " - ".
    const QString days =
        h.start == h.end ? shown(h.start) : shown(h.start) + QStringLiteral(" - ") + shown(h.end);
    return days + QLatin1Char(' ') + h.name;
}

// Lines of a box, cut short after the first 25.
QString listed(const QList<Holiday> &holidays)
{
    // With 30 holidays, 25 lines are listed and a 26th line says 5 more; with 25 or fewer, all are
    // listed and no extra line is added.
    constexpr int Shown = 25;
    QStringList lines;
    for (const Holiday &h : holidays.mid(0, Shown))
        lines << holidayLine(h);
    if (holidays.size() > Shown)
        lines << QStringLiteral("… ve %1 tatil daha").arg(holidays.size() - Shown);
    return lines.join(QLatin1Char('\n'));
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(DateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

QTableWidget *table(QWidget *parent, const char *name, const QStringList &headers)
{
    // The column count follows the number of headers given, so the holiday table gets three
    // columns and the special-date table two.
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are chosen whole and one at a time, which is what chosenId relies on to find a single
    // id.
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only; a holiday is edited through the fields below the table and the Değiştir
    // button.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setDefaultSectionSize(20);
    return t;
}

// A row of a list, its id kept on its first cell.
void setRow(QTableWidget *t, int row, qint64 id, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        // Only the first cell carries the id; chosenId reads it back from the selected item in
        // column 0.
        if (column == 0)
            item->setData(Qt::UserRole, id);
        t->setItem(row, column, item);
    }
}

} // namespace

CalendarPage::CalendarPage(SchoolCalendar &calendar, IMessages &messages, IFileDialogs &fileDialogs,
                           std::function<QDate()> today, QWidget *page)
    : QWidget(page), m_calendar(calendar), m_messages(messages), m_fileDialogs(fileDialogs),
      m_today(std::move(today))
{
    setGeometry(0, 0, PageWidth, PageHeight);
    setStyleSheet(QString::fromLatin1(PageStyle));

    auto *row = new QHBoxLayout(this);
    // Right of the title strip, as on the timetable page.
    row->setContentsMargins(40, 0, 5, 4);
    row->setSpacing(5);

    // Holidays.
    auto *holidayBox = new QGroupBox(QStringLiteral("Tatiller"), this);
    holidayBox->setObjectName(QStringLiteral("holidayBox"));
    auto *left = new QVBoxLayout(holidayBox);
    left->setSpacing(4);
    m_holidays =
        table(holidayBox, "holidayTable",
              {QStringLiteral("Başlangıç"), QStringLiteral("Bitiş"), QStringLiteral("Ad")});
    m_holidays->setColumnWidth(0, 78);
    m_holidays->setColumnWidth(1, 78);
    left->addWidget(m_holidays, 1);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(3);
    m_holidayStart = dateEdit(holidayBox, "holidayStartEdit");
    m_holidayEnd = dateEdit(holidayBox, "holidayEndEdit");
    m_holidayName = new QLineEdit(holidayBox);
    m_holidayName->setObjectName(QStringLiteral("holidayNameEdit"));
    m_holidayName->setPlaceholderText(QStringLiteral("29 Ekim Cumhuriyet Bayramı"));
    fields->addWidget(new QLabel(QStringLiteral("Başlangıç"), holidayBox), 0, 0);
    fields->addWidget(m_holidayStart, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Bitiş"), holidayBox), 0, 2);
    fields->addWidget(m_holidayEnd, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Ad"), holidayBox), 1, 0);
    fields->addWidget(m_holidayName, 1, 1, 1, 3);
    left->addLayout(fields);

    auto *edits = new QHBoxLayout;
    auto *add = button(holidayBox, "addHolidayButton", QStringLiteral("Ekle"));
    auto *change = button(holidayBox, "changeHolidayButton", QStringLiteral("Değiştir"));
    auto *remove = button(holidayBox, "removeHolidayButton", QStringLiteral("Sil"));
    for (QPushButton *b : {add, change, remove})
        edits->addWidget(b);
    left->addLayout(edits);
    auto *more = new QHBoxLayout;
    auto *national =
        button(holidayBox, "nationalHolidaysButton", QStringLiteral("Resmî Tatilleri Ekle"));
    m_importCalendar = button(holidayBox, "importCalendarButton", ImportText);
    more->addWidget(national);
    more->addWidget(m_importCalendar);
    // Created as a child of the page, so it is destroyed with the page, and its destructor then
    // tells a read still running to stop.
    m_calendarFileReader = new CalendarFileReader(this);
    left->addLayout(more);
    row->addWidget(holidayBox, 3);

    // Special days.
    auto *specialBox = new QGroupBox(QStringLiteral("Özel Günler"), this);
    specialBox->setObjectName(QStringLiteral("specialDayBox"));
    auto *right = new QVBoxLayout(specialBox);
    right->setSpacing(4);
    m_specialDates = table(specialBox, "specialDateTable",
                           {QStringLiteral("Tarih"), QStringLiteral("Ders Saatleri")});
    m_specialDates->setColumnWidth(0, 78);
    right->addWidget(m_specialDates, 1);
    m_specialDate = dateEdit(specialBox, "specialDateEdit");
    m_specialTimetable = new QComboBox(specialBox);
    m_specialTimetable->setObjectName(QStringLiteral("specialTimetableComboBox"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_specialDate);
    dateRow->addWidget(m_specialTimetable, 1);
    right->addLayout(dateRow);
    auto *dateButtons = new QHBoxLayout;
    auto *addDate = button(specialBox, "addSpecialDateButton", QStringLiteral("Ekle"));
    auto *removeDate = button(specialBox, "removeSpecialDateButton", QStringLiteral("Sil"));
    dateButtons->addWidget(addDate);
    dateButtons->addWidget(removeDate);
    right->addLayout(dateButtons);

    auto *timetableCaption = new QLabel(
        QStringLiteral("Özel gün saatleri (saatleri Saat Girişi sayfasında girilir)"), specialBox);
    timetableCaption->setWordWrap(true);
    right->addWidget(timetableCaption);
    m_specialTimetableName = new QLineEdit(specialBox);
    m_specialTimetableName->setObjectName(QStringLiteral("specialTimetableNameEdit"));
    m_specialTimetableName->setPlaceholderText(QStringLiteral("Sınav Günü"));
    right->addWidget(m_specialTimetableName);
    auto *timetableButtons = new QHBoxLayout;
    auto *addTimetable = button(specialBox, "addSpecialTimetableButton", QStringLiteral("Yeni"));
    auto *renameTimetable =
        button(specialBox, "renameSpecialTimetableButton", QStringLiteral("Adını Değiştir"));
    auto *removeTimetable =
        button(specialBox, "removeSpecialTimetableButton", QStringLiteral("Sil"));
    for (QPushButton *b : {addTimetable, renameTimetable, removeTimetable})
        timetableButtons->addWidget(b);
    right->addLayout(timetableButtons);
    auto *back = button(specialBox, "calendarBackButton", QStringLiteral("ANASAYFAYA DÖN"));
    right->addWidget(back);
    row->addWidget(specialBox, 2);
    // Placed now rather than when first shown, as the other pages are.
    row->activate();

    // m_today is called once here, and all three date fields start at that date.
    const QDate now = m_today();
    for (QDateEdit *edit : {m_holidayStart, m_holidayEnd, m_specialDate})
        edit->setDate(now);

    connect(m_holidays, &QTableWidget::itemSelectionChanged, this,
            [this] { user([this] { holidayChosen(); }); });
    connect(add, &QPushButton::clicked, this, [this] { user([this] { addHoliday(); }); });
    connect(change, &QPushButton::clicked, this, [this] { user([this] { changeHoliday(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { user([this] { removeHoliday(); }); });
    connect(national, &QPushButton::clicked, this,
            [this] { user([this] { addNationalHolidays(); }); });
    connect(m_importCalendar, &QPushButton::clicked, this,
            [this] { user([this] { importCalendarFile(); }); });
    // calendarFileReadingEnded runs outside user(), so the button comes back before
    // calendarFileRead is tried. read is captured by reference, which holds only as long as user
    // runs the operation before this slot returns.
    connect(m_calendarFileReader, &CalendarFileReader::fileRead, this,
            [this](const CalendarFileHolidays &read) {
                calendarFileReadingEnded();
                user([this, &read] { calendarFileRead(read); });
            });
    // A failed read is shown straight as an error; the text comes ready for the user from the
    // reader.
    connect(m_calendarFileReader, &CalendarFileReader::readFailed, this,
            [this](const QString &text) {
                calendarFileReadingEnded();
                m_messages.error(text);
            });
    connect(addDate, &QPushButton::clicked, this, [this] { user([this] { addSpecialDate(); }); });
    connect(removeDate, &QPushButton::clicked, this,
            [this] { user([this] { removeSpecialDate(); }); });
    connect(addTimetable, &QPushButton::clicked, this,
            [this] { user([this] { addSpecialTimetable(); }); });
    connect(renameTimetable, &QPushButton::clicked, this,
            [this] { user([this] { renameSpecialTimetable(); }); });
    connect(removeTimetable, &QPushButton::clicked, this,
            [this] { user([this] { removeSpecialTimetable(); }); });
    // Choosing a timetable in the combo box puts its name in the name field, ready to be renamed
    // or used as the base of a new one.
    connect(m_specialTimetable, &QComboBox::currentTextChanged, m_specialTimetableName,
            &QLineEdit::setText);
    connect(back, &QPushButton::clicked, this, &CalendarPage::closeRequested);
    // Every change stored in the calendar redraws all three lists, so the actions below never
    // redraw the page themselves.
    connect(&m_calendar, &SchoolCalendar::changed, this,
            [this] { user([this] { showCalendar(); }); });
}

void CalendarPage::user(const std::function<void()> &operation)
{
    runGuarded(m_messages, operation);
}

void CalendarPage::showCalendar()
{
    showHolidays();
    showSpecialDates();
    showSpecialTimetables();
}

void CalendarPage::showHolidays()
{
    // The chosen holiday is taken by id before the table is cleared. The same holiday then stays
    // chosen after the redraw, even when its row has moved.
    const qint64 chosen = chosenId(m_holidays);
    const QList<Holiday> holidays = m_calendar.holidays();
    // Without the blocker, clearing and reselecting rows would fire itemSelectionChanged, and
    // holidayChosen would overwrite what the user has typed in the fields.
    const QSignalBlocker block(m_holidays);
    m_holidays->clearContents();
    m_holidays->setRowCount(int(holidays.size()));
    for (int i = 0; i < holidays.size(); ++i) {
        const Holiday &h = holidays.at(i);
        setRow(m_holidays, i, h.id, {shown(h.start), shown(h.end), h.name});
        if (h.id == chosen)
            m_holidays->selectRow(i);
    }
}

void CalendarPage::showSpecialDates()
{
    const QList<SpecialDate> dates = m_calendar.specialDates();
    // No blocker is needed here, because no slot is connected to this table's selection.
    m_specialDates->clearContents();
    m_specialDates->setRowCount(int(dates.size()));
    for (int i = 0; i < dates.size(); ++i)
        setRow(m_specialDates, i, dates.at(i).id, {shown(dates.at(i).date), dates.at(i).timetable});
}

void CalendarPage::showSpecialTimetables()
{
    // The current name is kept so that the same timetable stays chosen after the list is rebuilt.
    const QString chosen = m_specialTimetable->currentText();
    // Blocking currentTextChanged keeps the rebuild from writing into the name field, which keeps
    // what was typed.
    const QSignalBlocker block(m_specialTimetable);
    m_specialTimetable->clear();
    m_specialTimetable->addItems(m_calendar.specialTimetables());
    const int index = m_specialTimetable->findText(chosen);
    // When the chosen name is gone, for example after a removal, the first timetable is chosen.
    m_specialTimetable->setCurrentIndex(index >= 0 ? index : 0);
}

qint64 CalendarPage::chosenId(const QTableWidget *table)
{
    // With whole-row single selection, at most one row is selected; its column-0 item holds the
    // id. With nothing selected, the loop finds nothing and the result is -1.
    const QList<QTableWidgetItem *> chosen = table->selectedItems();
    for (const QTableWidgetItem *item : chosen)
        if (item->column() == 0)
            return item->data(Qt::UserRole).toLongLong();
    return -1;
}

void CalendarPage::holidayChosen()
{
    const qint64 id = chosenId(m_holidays);
    // Fills the fields from the stored holiday whose id matches the chosen row; when none matches,
    // the fields are left as they are.
    for (const Holiday &h : m_calendar.holidays()) {
        if (h.id != id)
            continue;
        m_holidayStart->setDate(h.start);
        m_holidayEnd->setDate(h.end);
        m_holidayName->setText(h.name);
    }
}

void CalendarPage::addHoliday()
{
    // The id -1 marks a holiday that is not yet stored, as for the file's holidays.
    m_calendar.addHoliday(
        Holiday{-1, m_holidayStart->date(), m_holidayEnd->date(), m_holidayName->text()});
}

void CalendarPage::changeHoliday()
{
    // Changing and removing need a chosen row; without one, only a notice is shown and the
    // calendar is left as it was.
    const qint64 id = chosenId(m_holidays);
    if (id < 0) {
        m_messages.notice(QStringLiteral("Önce listeden bir tatil seçiniz."));
        return;
    }
    m_calendar.changeHoliday(
        Holiday{id, m_holidayStart->date(), m_holidayEnd->date(), m_holidayName->text()});
}

void CalendarPage::removeHoliday()
{
    const qint64 id = chosenId(m_holidays);
    if (id < 0) {
        m_messages.notice(QStringLiteral("Önce listeden bir tatil seçiniz."));
        return;
    }
    // The holiday is removed only after the user answers yes.
    if (m_messages.questionDefaultNo(QStringLiteral("Seçili tatil silinecek, emin misiniz?")))
        m_calendar.removeHoliday(id);
}

void CalendarPage::addNationalHolidays()
{
    const QDate today = m_today();
    // The list shown is built separately from what addNationalHolidays stores. The same today is
    // passed to both, so both work on one school year.
    const QList<Holiday> offered = nationalHolidays(today);
    QStringList lines;
    for (const Holiday &h : offered)
        lines << shown(h.start) + QLatin1Char(' ') + h.name;
    if (!m_messages.question(
            QStringLiteral("Bu öğretim yılının resmî tatilleri eklenecek (kayıtlı olanlar "
                           "atlanır):\n\n%1\n\nDinî bayramları ve okulun tatillerini siz "
                           "giriniz. Eklensin mi?")
                .arg(lines.join(QLatin1Char('\n')))))
        return;
    // Returns how many were added; 0 means every one was already stored, which gets its own
    // notice.
    const int added = m_calendar.addNationalHolidays(today);
    m_messages.notice(added == 0 ? QStringLiteral("Resmî tatillerin hepsi zaten kayıtlı.")
                                 : QStringLiteral("%1 resmî tatil eklendi.").arg(added));
}

void CalendarPage::importCalendarFile()
{
    // A click while a file is being read does nothing; the button is also disabled for that time.
    if (m_calendarFileReader->isReading())
        return;
    const QString path = m_fileDialogs.openFile(
        {QStringLiteral("Takvim Dosyaları (*.ics)"), QStringLiteral("Tüm Dosyalar (*)")});
    if (path.isEmpty())
        return; // cancelled
    // start refuses while a read is running. In that case the button is left as it is, and no
    // second read begins.
    if (!m_calendarFileReader->start(path, m_today()))
        return;
    // Read off the window's thread; the button says so until it is done.
    m_importCalendar->setEnabled(false);
    m_importCalendar->setText(QStringLiteral("Takvim Dosyası Okunuyor…"));
}

void CalendarPage::calendarFileReadingEnded()
{
    m_importCalendar->setText(ImportText);
    m_importCalendar->setEnabled(true);
}

void CalendarPage::calendarFileRead(const CalendarFileHolidays &read)
{
    // added is what m_calendar.unstored returns from the read holidays, and skipped is the
    // difference in count. For example, 12 read and 9 returned gives 3 skipped.
    const QList<Holiday> added = m_calendar.unstored(read.holidays);
    const qsizetype skipped = read.holidays.size() - added.size();
    QString tooLong;
    // Built once because both the notice and the question below list the events left out as too
    // long.
    if (!read.tooLong.isEmpty())
        tooLong = QStringLiteral("Bir öğretim yılından uzun olduğu için alınmayan %1 etkinlik:\n%2")
                      .arg(read.tooLong.size())
                      .arg(listed(read.tooLong));
    // With nothing to add, only a notice is shown: either the file gave no holidays, or the school
    // year's holidays are all stored already. The too-long events are listed in both cases.
    if (added.isEmpty()) {
        QStringList lines;
        if (read.holidays.isEmpty())
            lines << QStringLiteral("Takvim dosyasından tatil eklenmedi.");
        else
            lines << QStringLiteral("Takvim dosyasındaki %1 öğretim yılı tatillerinin hepsi "
                                    "(%2 tatil) zaten kayıtlı.")
                         .arg(schoolYearName(read.schoolYear))
                         .arg(read.holidays.size());
        if (!tooLong.isEmpty())
            lines << tooLong;
        m_messages.notice(lines.join(QStringLiteral("\n\n")));
        return;
    }
    // Shown whole before anything is stored; a long file is cut in the box.
    QStringList parts{QStringLiteral("Takvim dosyasındaki %1 öğretim yılının %2 tatili eklenecek:")
                          .arg(schoolYearName(read.schoolYear))
                          .arg(added.size()),
                      listed(added)};
    // The skipped count is mentioned only when some read holidays were already stored.
    if (skipped > 0)
        parts << QStringLiteral("Zaten kayıtlı olan %1 tatil atlanacak.").arg(skipped);
    if (!tooLong.isEmpty())
        parts << tooLong;
    parts << QStringLiteral("Eklensin mi?");
    if (!m_messages.question(parts.join(QStringLiteral("\n\n"))))
        return;
    // Only the holidays listed in the question are stored, and only after a yes.
    m_calendar.addHolidays(added);
}

void CalendarPage::addSpecialDate()
{
    // A special date must name a timetable to ring by. Without any timetable, a notice asks for
    // one to be created first.
    if (m_specialTimetable->currentText().isEmpty()) {
        m_messages.notice(
            QStringLiteral("Önce bir özel gün saati oluşturunuz (örneğin \"Sınav Günü\")."));
        return;
    }
    m_calendar.addSpecialDate(
        SpecialDate{-1, m_specialDate->date(), m_specialTimetable->currentText()});
}

void CalendarPage::removeSpecialDate()
{
    const qint64 id = chosenId(m_specialDates);
    if (id < 0) {
        m_messages.notice(QStringLiteral("Önce listeden bir özel gün seçiniz."));
        return;
    }
    m_calendar.removeSpecialDate(id);
}

void CalendarPage::addSpecialTimetable()
{
    // The typed name is trimmed, so spaces around it do not become part of the timetable's name.
    const QString name = m_specialTimetableName->text().trimmed();
    m_calendar.addSpecialTimetable(name);
    // Chooses the new timetable in the combo box, so the next special date is given to it.
    m_specialTimetable->setCurrentText(name);
}

void CalendarPage::renameSpecialTimetable()
{
    const QString from = m_specialTimetable->currentText();
    // With no timetable in the list, there is nothing to rename, and the click does nothing.
    if (from.isEmpty())
        return;
    const QString to = m_specialTimetableName->text().trimmed();
    m_calendar.renameSpecialTimetable(from, to);
    // Keeps the renamed timetable chosen under its new name.
    m_specialTimetable->setCurrentText(to);
}

void CalendarPage::removeSpecialTimetable()
{
    const QString name = m_specialTimetable->currentText();
    if (name.isEmpty())
        return;
    // The question names the timetable and says that the dates given to it are removed with it;
    // nothing is removed without a yes.
    if (m_messages.questionDefaultNo(
            QStringLiteral("\"%1\" saatleri ve bu saatlerin verildiği tarihler silinecek, emin "
                           "misiniz?")
                .arg(name)))
        m_calendar.removeSpecialTimetable(name);
}

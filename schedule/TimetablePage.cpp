#include "schedule/TimetablePage.h"

#include "core/Guard.h"
#include "music/BreakMusicSwitches.h"
#include "music/BreakSchedule.h"
#include "schedule/Timetable.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

using BellKind = Schema::BellKind;

// The lesson grid keeps fixed places: its rows are unevenly spaced, its
// column captions are wider than the columns and off their centres, and the
// break switches sit between rows, so a grid layout could not repeat it.
constexpr int RowTops[Schema::LessonCount] = {27,  56,  84,  113, 142, 171,
                                              200, 229, 257, 285, 312, 340};
constexpr int ColumnLefts[3] = {164, 258, 351};
constexpr BellKind Kinds[3] = {BellKind::StudentEntry, BellKind::TeacherEntry,
                               BellKind::LessonExit};
// Four positions, any character or none, and a fixed colon.
const QString TimeMask = QStringLiteral("xx:xx");
constexpr int FixedColon = 2;

const char *const PageStyle = R"(
QLabel { color: #0f2d5f; background: transparent; }
QFrame[box="true"] { background: rgba(255, 255, 255, 150); border: 1px solid #9fb6d6;
    border-radius: 6px; }
QLineEdit { color: #102a4c; background: white; border: 1px solid #8aa3c6; border-radius: 3px; }
QLineEdit:focus { border: 2px solid #2f6cc0; }
QLineEdit:read-only { background: #eef2f7; }
QComboBox { color: #102a4c; font-family: Arial; font-size: 14px; }
QCheckBox { color: #0f2d5f; background: transparent; }
QCheckBox::indicator {
    width: 15px; height: 15px; border: 1px solid #143e83; border-radius: 3px;
    background: #ffffff;
}
QCheckBox::indicator:hover { border-color: #3f7fd6; }
QCheckBox::indicator:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f7fd6, stop:1 #143e83);
    border-color: #143e83;
}
QCheckBox:focus { outline: none; }
QCheckBox::indicator:focus { border: 2px solid #2f6cc0; }
)";

QFont arial(int pixels, bool bold = true)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The largest size up to the given one at which the text fits the box,
// wrapped at word boundaries when flags ask for it.
QFont fitted(QFont font, const QString &text, const QSize &box, int flags)
{
    for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(QRect(QPoint(0, 0), box), flags, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    return font;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, const QRect &place,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int pixels = 13)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(align);
    label->setWordWrap(true);
    label->setFont(fitted(arial(pixels), text, place.size(), int(align) | Qt::TextWordWrap));
    return label;
}

QFrame *box(QWidget *parent, const QRect &place)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("box", true);
    frame->setGeometry(place);
    return frame;
}

// A box of the right column: its widgets stacked at their fixed heights,
// with the gaps given between them. The margins count from inside the
// box's one-pixel border.
QVBoxLayout *column(QFrame *frame, const QMargins &margins)
{
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return layout;
}

void add(QVBoxLayout *layout, QWidget *widget, int height, int gapBefore = 0)
{
    if (gapBefore > 0)
        layout->addSpacing(gapBefore);
    widget->setFixedHeight(height);
    layout->addWidget(widget);
}

// A button whose caption wraps onto a second line when one is not enough.
class WrappingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.setFont(font());
        style()->drawItemText(&p, rect().adjusted(6, 2, -6, -2), Qt::AlignCenter | Qt::TextWordWrap,
                              palette(), isEnabled(), text(), QPalette::ButtonText);
    }
};

// A check box whose caption wraps beside its box.
class WrappingCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect indicator =
            style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        QStyleOptionButton box = option;
        box.rect = indicator;
        p.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
        QRect text = rect();
        text.setLeft(indicator.right() + 7);
        p.setFont(font());
        style()->drawItemText(&p, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                              palette(), isEnabled(), this->text(), QPalette::WindowText);
        if (hasFocus()) {
            p.setPen(QPen(QColor(0x2f, 0x6c, 0xc0), 1, Qt::DotLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new WrappingButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

QString kindName(BellKind kind)
{
    switch (kind) {
    case BellKind::StudentEntry:
        return QStringLiteral("Student");
    case BellKind::TeacherEntry:
        return QStringLiteral("Teacher");
    case BellKind::LessonExit:
        break;
    }
    return QStringLiteral("Exit");
}

// A time field. Its mask moves the cursor past the fixed colon once the hour
// is typed, and then takes a typed colon as the first digit of the minutes:
// "09:18" would become "09::1". A colon typed at the fixed colon therefore
// steps over it; every other key goes where it is typed.
class TimeEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        const bool atFixedColon = at == FixedColon || at == FixedColon + 1;
        if (event->text() == QLatin1String(":") && atFixedColon && !isReadOnly() &&
            !inputMask().isEmpty()) {
            if (hasSelectedText())
                del(); // typed over, as any other key would
            setCursorPosition(FixedColon + 1);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A field with an input mask keeps every position: one left empty is a
// blank, and the mask's fixed characters are part of the text.
QString shownText(const QLineEdit &line)
{
    return line.inputMask().isEmpty() ? line.text() : line.displayText();
}

} // namespace

TimetablePage::TimetablePage(Timetable &timetable, BreakMusicSwitches *breakMusicSwitches,
                             IMessages &messages, QWidget *page)
    : QWidget(page), m_timetable(timetable), m_messages(messages)
{
    setGeometry(0, 0, PageWidth, PageHeight);
    setStyleSheet(QString::fromLatin1(PageStyle));

    // The boxes: the lesson grid, then the four on the right.
    box(this, QRect(40, 2, 396, 366));
    QFrame *dayBox = box(this, QRect(441, 4, 168, 113));
    QFrame *copyBox = box(this, QRect(441, 124, 168, 98));
    QFrame *clearBox = box(this, QRect(441, 224, 168, 89));
    QFrame *noteBox = box(this, QRect(441, 317, 168, 50));

    const Qt::Alignment centred = Qt::AlignCenter;
    caption(this, QStringLiteral("breakMusicColumnCaption"), QStringLiteral("Tenef Müzik"),
            QRect(42, 3, 42, 24), centred, 10);
    caption(this, QStringLiteral("lessonColumnCaption"), QStringLiteral("Ders"),
            QRect(85, 5, 60, 18));
    caption(this, QStringLiteral("studentColumnCaption"), QStringLiteral("Öğrenci Giriş"),
            QRect(152, 5, 92, 18), centred);
    caption(this, QStringLiteral("teacherColumnCaption"), QStringLiteral("Öğretmen Giriş"),
            QRect(247, 5, 92, 18), centred);
    caption(this, QStringLiteral("exitColumnCaption"), QStringLiteral("Ders Çıkış"),
            QRect(341, 5, 88, 18), centred);

    QList<QWidget *> order;
    for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson) {
        const int top = RowTops[lesson - 1];
        // Lessons 10 to 12 sit closer together, a little smaller.
        const bool small = lesson >= 10;
        const int height = small ? 23 : 24;
        caption(this, QStringLiteral("lesson%1Caption").arg(lesson),
                QStringLiteral("%1. Ders").arg(lesson), QRect(88, top, 70, height));
        for (int column = 0; column < 3; ++column) {
            const BellKind kind = Kinds[column];
            auto *edit = new TimeEdit(this);
            edit->setObjectName(
                QStringLiteral("lesson%1%2TimeEdit").arg(lesson).arg(kindName(kind)));
            edit->setGeometry(ColumnLefts[column], top, 66, height);
            edit->setFont(arial(small ? 15 : 16, false));
            edit->setAlignment(Qt::AlignCenter);
            edit->setInputMask(TimeMask);
            edit->setContextMenuPolicy(Qt::DefaultContextMenu);
            m_timeEdits << edit;
            order << edit;
            connect(edit, &QLineEdit::textChanged, this, [this, edit, lesson, kind] {
                user([&] { m_timetable.setTime(lesson, kind, shownText(*edit)); });
            });
        }
    }

    // The switch of break k lies between lesson k and lesson k + 1.
    QList<QWidget *> breakSwitches;
    breakMusicSwitches->setParent(this);
    breakMusicSwitches->setGeometry(55, 0, 20, PageHeight);
    for (int k = 1; k <= BreakSchedule::BreakCount; ++k) {
        QCheckBox *check = breakMusicSwitches->breakMusicCheckBox(k);
        const int middle = (RowTops[k - 1] + 24 + RowTops[k]) / 2;
        check->move(0, middle - 9);
        breakSwitches << check;
    }

    // The right column, box by box.
    QVBoxLayout *dayColumn = column(dayBox, QMargins(5, 5, 5, 6));
    add(dayColumn,
        caption(dayBox, QStringLiteral("dayCaption"), QStringLiteral("Günü Seçiniz"),
                QRect(0, 0, 156, 20), centred),
        20);
    auto *day = new QComboBox(dayBox);
    m_dayComboBox = day;
    day->setObjectName(QStringLiteral("dayComboBox"));
    day->setEditable(true);
    day->setInsertPolicy(QComboBox::NoInsert);
    // Each typed letter selects what it names, so no completion.
    day->setCompleter(nullptr);
    day->addItems(Schema::dayNames());
    add(dayColumn, day, 25, 4);
    auto *save =
        button(dayBox, QStringLiteral("timetableSaveButton"), QStringLiteral("DEĞİŞKLİĞİ KAYDET"));
    add(dayColumn, save, 33, 18);

    QVBoxLayout *copyColumn = column(copyBox, QMargins(5, 10, 5, 5));
    auto *copy = button(copyBox, QStringLiteral("copyToAllDaysButton"),
                        QStringLiteral("SAATLERİ  GÜNLERE AKTAR"));
    add(copyColumn, copy, 42);
    auto *weekend = new WrappingCheckBox(QStringLiteral("Cumartesi - Pazar  Ders Var"), copyBox);
    m_weekendLessonsCheckBox = weekend;
    weekend->setObjectName(QStringLiteral("weekendLessonsCheckBox"));
    weekend->setFont(arial(13));
    weekend->setCursor(Qt::PointingHandCursor);
    add(copyColumn, weekend, 33, 6);

    QVBoxLayout *clearColumn = column(clearBox, QMargins(5, 5, 5, 5));
    auto *clear =
        button(clearBox, QStringLiteral("clearAllDaysButton"), QStringLiteral("TÜM GÜNLERİ SİL"));
    add(clearColumn, clear, 37);
    auto *back =
        button(clearBox, QStringLiteral("timetableBackButton"), QStringLiteral("ANASAYFAYA DÖN"));
    add(clearColumn, back, 35, 5);

    const QString note = QStringLiteral("Kullanılmayan saat girişini xx:xx şeklinde giriniz.");
    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPixelSize(13);
    auto *noteLabel = new QLabel(note, noteBox);
    noteLabel->setObjectName(QStringLiteral("unusedTimeNoteLabel"));
    noteLabel->setWordWrap(true);
    noteLabel->setAlignment(Qt::AlignCenter);
    noteLabel->setFont(fitted(narrow, note, QSize(152, 40), Qt::AlignCenter | Qt::TextWordWrap));
    add(column(noteBox, QMargins(7, 4, 7, 4)), noteLabel, 40);

    // Placed now rather than when first shown, so that the widgets have
    // their sizes from the start, as the rest of the page has.
    for (QFrame *frame : {dayBox, copyBox, clearBox, noteBox})
        frame->layout()->activate();

    // Keyboard order: the times in lesson order, so that a day is typed in
    // with Enter after each field; then the buttons, the day list and the
    // switches.
    order << save << day << weekend << back << copy << clear << breakSwitches;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    connect(day, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { user([&] { m_timetable.chooseDay(text); }); });
    connect(save, &QPushButton::clicked, this,
            [this] { user([&] { m_timetable.saveEditedDay(); }); });
    connect(weekend, &QCheckBox::clicked, this,
            [this] { user([&] { m_timetable.toggleWeekendLessons(); }); });
    connect(copy, &QPushButton::clicked, this,
            [this] { user([&] { m_timetable.copyToAllDays(); }); });
    connect(clear, &QPushButton::clicked, this,
            [this] { user([&] { m_timetable.clearAllDays(); }); });
    connect(back, &QPushButton::clicked, this, &TimetablePage::closeRequested);

    connect(&timetable, &Timetable::shownDayChanged, this, &TimetablePage::showShownDay);
    connect(&timetable, &Timetable::weekendLessonsChanged, this,
            &TimetablePage::showWeekendLessons);
    showShownDay();
    showWeekendLessons(timetable.weekendLessons());
}

void TimetablePage::user(const std::function<void()> &operation)
{
    runGuarded(m_messages, operation);
}

void TimetablePage::showShownDay()
{
    {
        const QSignalBlocker block(m_dayComboBox);
        if (m_dayComboBox->currentText() != m_timetable.chosenDay())
            m_dayComboBox->setCurrentText(m_timetable.chosenDay());
    }
    // Without a day there is nothing to type into: the fields are read-only
    // and show nothing at all, not even the mask's colon. The mask changes
    // before the texts, so that each text is laid into the mask it is shown in.
    const bool readOnly = !m_timetable.hasShownDay();
    const bool maskChanges = !m_readOnly || *m_readOnly != readOnly;
    m_readOnly = readOnly;
    const TimetableDay &day = m_timetable.shownDay();
    for (int slot = 0; slot < m_timeEdits.size(); ++slot) {
        QLineEdit *edit = m_timeEdits.at(slot);
        const QSignalBlocker block(edit);
        if (maskChanges) {
            edit->setReadOnly(readOnly);
            edit->setInputMask(readOnly ? QString() : TimeMask);
        }
        if (shownText(*edit) != day.times[slot])
            edit->setText(day.times[slot]);
    }
}

void TimetablePage::showWeekendLessons(bool on)
{
    const QSignalBlocker block(m_weekendLessonsCheckBox);
    m_weekendLessonsCheckBox->setChecked(on);
}

void TimetablePage::setSpecialDays(const QStringList &names)
{
    const QStringList items = Schema::dayNames() + names;
    QStringList shown;
    for (int i = 0; i < m_dayComboBox->count(); ++i)
        shown << m_dayComboBox->itemText(i);
    if (shown == items)
        return;
    const QSignalBlocker block(m_dayComboBox);
    const QString text = m_dayComboBox->currentText();
    m_dayComboBox->clear();
    m_dayComboBox->addItems(items);
    m_dayComboBox->setCurrentText(text);
}

/*
 * Builds the break-music page's contents: the playlist list on the left, a fixed-width right
 * column of three boxed groups (choosing files, the page's volume, trying the playlist out), and
 * two close buttons below. The constructor shows what BreakMusic holds first and only then
 * connects both ways. BreakMusic's signals feed the show methods, which mostly block the widget's
 * signals so a displayed value does not return as a user action. The user's signals go through
 * act, which calls BreakMusic under runGuarded. The two close buttons only re-emit the page's own
 * signals.
 */
#include "music/BreakMusicPage.h"

#include "core/Guard.h"
#include "music/BreakMusic.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The page's caption strip takes its left edge; the contents start right of it.
constexpr int StripRight = 30;
// The page in its own coordinates. The contents take the part right of the caption strip: 614 − 30
// = 584 wide, 370 tall.
constexpr QSize PageSize{614, 370};
// The fixed width of each group in the right column. The playlist list takes whatever width is
// left.
constexpr int ColumnWidth = 226;

// Every button is parented to the page and has a pointing-hand cursor. The object name lets it be
// found by name.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Matches the QLabel[caption="true"] rule in the page's style sheet.
    l->setProperty("caption", true);
    l->setFixedHeight(20);
    return l;
}

// A box of the right column, its widgets stacked from the top. The margins
// count from inside its 1 px border.
QVBoxLayout *group(QVBoxLayout *column, int height, const QMargins &margins)
{
    auto *frame = new QFrame;
    // Matches the QFrame[group="true"] rule, which draws the group's border and background.
    frame->setProperty("group", true);
    frame->setFixedSize(ColumnWidth, height);
    // By now the column sits inside the page's layout, so addWidget makes the page the frame's
    // parent. The groups must therefore be built after the column is added at top.
    column->addWidget(frame);
    // Widgets added to this layout are reparented from the page to the frame.
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return layout;
}

} // namespace

BreakMusicPage::BreakMusicPage(BreakMusic &music, IMessages &messages, QWidget *page)
    : QWidget(page), m_music(music), m_messages(messages)
{
    setObjectName(QStringLiteral("breakMusicPageContents"));
    // Placed by coordinates rather than by a parent layout: x 30, y 0, 584 × 370.
    setGeometry(StripRight, 0, PageSize.width() - StripRight, PageSize.height());
    // Applies to this widget and every descendant. The property selectors pick up what caption()
    // and group() set.
    setStyleSheet(QStringLiteral(
        "QFrame[group=\"true\"] { background: rgba(255, 255, 255, 150);"
        "  border: 1px solid #9fb4d3; border-radius: 6px; }"
        "QLabel[caption=\"true\"] { color: #0f2d5f; font-family: Arial; font-size: 13px;"
        "  font-weight: bold; background: transparent; }"
        "QLabel#playlistProgressLabel { color: #0f2d5f; font-family: Arial; font-size: 13px;"
        "  background: transparent; }"
        "QListWidget { border: 1px solid #8ea6c8; border-radius: 4px; background: white;"
        "  color: #0f2d5f; font-family: Arial; font-size: 13px; }"
        "QListWidget::item { padding: 2px 4px; }"
        "QListWidget::item:selected { background: #2f6cc0; color: white; }"
        "QLineEdit { border: 1px solid #8ea6c8; border-radius: 3px; background: white;"
        "  color: #0f2d5f; font-family: Arial; font-size: 13px; }"
        "QProgressBar { border: 1px solid #8ea6c8; border-radius: 3px; background: white; }"
        "QProgressBar::chunk { background: #2e8b57; }"));

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 7);
    layout->setSpacing(13);
    layout->addLayout(top);
    layout->addLayout(bottom);

    m_playlistView = new QListWidget(this);
    m_playlistView->setObjectName(QStringLiteral("playlistView"));
    m_playlistView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stretch 1: the list takes the row's width left after the 226-px column.
    top->addWidget(m_playlistView, 1);
    top->addLayout(column);

    // Choosing the files.
    QVBoxLayout *files = group(column, 70, QMargins(9, 5, 7, 9));
    // Three groups, 70 + 70 + 152 px tall, with 10 px spacing between them, fill 312 px of the
    // column.
    files->addWidget(caption(QStringLiteral("playlistFilesCaption"),
                             QStringLiteral("Çalacak Müzikleri Seç"), this));
    files->addSpacing(6);
    auto *open = button(QStringLiteral("playlistOpenButton"), QStringLiteral("Aç"), this);
    open->setFixedHeight(28);
    files->addWidget(open);
    files->addStretch(1);

    // The page's volume.
    QVBoxLayout *volume = group(column, 70, QMargins(9, 5, 7, 11));
    volume->addWidget(caption(QStringLiteral("playlistVolumeCaption"),
                              QStringLiteral("Ses Şiddetini Ayarla"), this));
    volume->addSpacing(8);
    // Every keystroke here reaches storePlaylistVolume through textChanged.
    m_playlistVolumeEdit = new QLineEdit(this);
    m_playlistVolumeEdit->setObjectName(QStringLiteral("playlistVolumeEdit"));
    m_playlistVolumeEdit->setAlignment(Qt::AlignCenter);
    m_playlistVolumeEdit->setFixedSize(47, 24);
    m_playlistVolumeSlider = new QSlider(Qt::Horizontal, this);
    m_playlistVolumeSlider->setObjectName(QStringLiteral("playlistVolumeSlider"));
    m_playlistVolumeSlider->setRange(0, 100);
    m_playlistVolumeSlider->setPageStep(10);
    m_playlistVolumeSlider->setFixedHeight(24);
    auto *volumeRow = new QHBoxLayout;
    volumeRow->setSpacing(7);
    volumeRow->addWidget(m_playlistVolumeEdit);
    volumeRow->addWidget(m_playlistVolumeSlider);
    volume->addLayout(volumeRow);
    volume->addStretch(1);

    // Trying the playlist out: its progress, play and stop.
    QVBoxLayout *trial = group(column, 152, QMargins(9, 19, 7, 15));
    m_playlistProgressBar = new QProgressBar(this);
    m_playlistProgressBar->setObjectName(QStringLiteral("playlistProgressBar"));
    // The bar shows no text; the label below it carries BreakMusic's progress text.
    m_playlistProgressBar->setTextVisible(false);
    m_playlistProgressBar->setFixedHeight(18);
    trial->addWidget(m_playlistProgressBar);
    trial->addSpacing(6);
    m_playlistProgressLabel = new QLabel(this);
    m_playlistProgressLabel->setObjectName(QStringLiteral("playlistProgressLabel"));
    m_playlistProgressLabel->setAlignment(Qt::AlignCenter);
    m_playlistProgressLabel->setFixedHeight(20);
    trial->addWidget(m_playlistProgressLabel);
    // Pushes the play and stop buttons to the bottom of the group.
    trial->addStretch(1);
    auto *play = button(QStringLiteral("playlistPlayButton"), QStringLiteral("Şimdi Çal"), this);
    play->setFixedHeight(44);
    auto *stop = button(QStringLiteral("playlistStopButton"), QStringLiteral("Durdur"), this);
    stop->setFixedHeight(44);
    auto *playAndStop = new QHBoxLayout;
    playAndStop->setSpacing(8);
    playAndStop->addWidget(play);
    playAndStop->addWidget(stop);
    trial->addLayout(playAndStop);

    auto *close =
        button(QStringLiteral("breakMusicCloseButton"), QStringLiteral("Sayfayı Kapat"), this);
    close->setFixedHeight(28);
    auto *stopAndClose = button(QStringLiteral("breakMusicStopAndCloseButton"),
                                QStringLiteral("Müziği Durdur Sayfayı Kapat"), this);
    stopAndClose->setFixedHeight(28);
    // The two share the width as 250 to 306.
    bottom->addWidget(close, 250);
    // The page is 584 wide. Less 10 px of margin each side and 8 px of spacing, 556 px remain, and
    // 250 + 306 = 556, so each button gets its factor in pixels as long as neither falls below its
    // minimum width.
    bottom->addWidget(stopAndClose, 306);

    // A hidden widget lays itself out only when shown; the page is in place
    // from the start.
    layout->activate();
    // The top layout's activate places only the widgets of that layout. Each group frame has its
    // own layout, activated here after the frames have their sizes.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->layout())
            w->layout()->activate();

    // What the music holds, shown.
    showPlaylist();
    // Initial values, set before any connection, so none of them reaches BreakMusic as a user
    // action.
    showProgress(music.progressPosition(), music.progressLength());
    m_playlistProgressLabel->setText(music.progressText());
    showPageVolumeText(music.pageVolumeText());
    showPageVolume(music.pageVolume());
    connect(&music, &BreakMusic::playlistChanged, this, &BreakMusicPage::showPlaylist);
    connect(&music, &BreakMusic::viewHighlightChanged, this, &BreakMusicPage::showHighlight);
    connect(&music, &BreakMusic::progressChanged, this, &BreakMusicPage::showProgress);
    // Goes straight to the label; no show method is needed, since a label sends nothing back.
    connect(&music, &BreakMusic::progressTextChanged, m_playlistProgressLabel, &QLabel::setText);
    connect(&music, &BreakMusic::pageVolumeTextChanged, this, &BreakMusicPage::showPageVolumeText);
    connect(&music, &BreakMusic::pageVolumeChanged, this, &BreakMusicPage::showPageVolume);

    // What the user does. Selecting a row, by keyboard or mouse, and clicking
    // the row already selected both select it; a double click plays it.
    connect(m_playlistView, &QListWidget::currentRowChanged, this,
            [this](int row) { act([this, row] { m_music.selectRow(row); }); });
    // itemClicked fires even for the row already current, where currentRowChanged does not. A
    // click on a new row therefore reaches selectRow twice with the same row, once from each
    // signal.
    connect(m_playlistView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Turns the clicked item into its row index.
        const int row = m_playlistView->row(item);
        act([this, row] { m_music.selectRow(row); });
    });
    // No row is passed; the press that begins a double click has already selected the row.
    connect(m_playlistView, &QListWidget::itemDoubleClicked, this,
            [this] { act([this] { m_music.playDoubleClickedTrack(); }); });
    connect(open, &QPushButton::clicked, this,
            [this] { act([this] { m_music.choosePlaylistFiles(); }); });
    // textChanged also fires on setText, which is why showPageVolumeText blocks the edit's
    // signals.
    connect(m_playlistVolumeEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        act([this, text] { m_music.storePlaylistVolume(text); });
    });
    connect(m_playlistVolumeSlider, &QSlider::valueChanged, this,
            [this](int volume) { act([this, volume] { m_music.applyPlaylistVolume(volume); }); });
    connect(play, &QPushButton::clicked, this,
            [this] { act([this] { m_music.playPlaylistNow(); }); });
    connect(stop, &QPushButton::clicked, this, [this] { act([this] { m_music.stopPlaylist(); }); });
    connect(close, &QPushButton::clicked, this, &BreakMusicPage::closeRequested);
    connect(stopAndClose, &QPushButton::clicked, this, &BreakMusicPage::stopAndCloseRequested);
}

void BreakMusicPage::act(const std::function<void()> &action)
{
    runGuarded(m_messages, action);
}

void BreakMusicPage::showPlaylist()
{
    // Clearing and refilling the list changes its current row. Blocked, those changes do not reach
    // selectRow.
    const QSignalBlocker block(m_playlistView);
    m_playlistView->clear();
    m_playlistView->addItems(m_music.viewItems());
    // clear dropped the highlight, so it is laid again from BreakMusic after refilling.
    showHighlight(m_music.viewHighlight());
}

void BreakMusicPage::showHighlight(int row)
{
    const QSignalBlocker block(m_playlistView);
    // Any row outside the list, such as −1, or 5 in a list of three rows, leaves no row current
    // and none selected.
    if (row < 0 || row >= m_playlistView->count()) {
        m_playlistView->setCurrentRow(-1);
        m_playlistView->clearSelection();
    } else {
        m_playlistView->setCurrentRow(row);
    }
}

void BreakMusicPage::showProgress(int position, int length)
{
    // The range is set before the value because QProgressBar ignores a value outside its range.
    // Example: after a 60-long track, position 90 of a 180-long one would be dropped if set first.
    // A length of 0 gives range 0..0, which QProgressBar draws as a busy indicator.
    m_playlistProgressBar->setRange(0, length);
    m_playlistProgressBar->setValue(position);
}

void BreakMusicPage::showPageVolumeText(const QString &text)
{
    // Skipped when the box already holds the text, because setText would move the cursor to the
    // end and clear the edit's undo history.
    if (m_playlistVolumeEdit->text() == text)
        return;
    // Keeps setText from calling storePlaylistVolume again.
    const QSignalBlocker block(m_playlistVolumeEdit);
    m_playlistVolumeEdit->setText(text);
}

void BreakMusicPage::showPageVolume(int volume)
{
    // Keeps setValue from calling applyPlaylistVolume again.
    const QSignalBlocker block(m_playlistVolumeSlider);
    m_playlistVolumeSlider->setValue(volume);
}

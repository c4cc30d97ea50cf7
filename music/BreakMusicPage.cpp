#include "music/BreakMusicPage.h"

#include "core/Guard.h"
#include "music/BreakMusic.h"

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
constexpr QSize PageSize{614, 370};
constexpr int ColumnLeft = 384;
constexpr int ColumnWidth = 220;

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
    l->setProperty("caption", true);
    return l;
}

} // namespace

BreakMusicPage::BreakMusicPage(BreakMusic &music, IMessages &messages, QWidget *page)
    : QWidget(page), m_music(music), m_messages(messages)
{
    setObjectName(QStringLiteral("breakMusicPageContents"));
    setGeometry(StripRight, 0, PageSize.width() - StripRight, PageSize.height());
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

    m_playlistView = new QListWidget(this);
    m_playlistView->setObjectName(QStringLiteral("playlistView"));
    m_playlistView->setSelectionMode(QAbstractItemView::SingleSelection);
    place(m_playlistView, 40, 10, 330, 312);

    // Choosing the files.
    const auto group = [this](int top, int height) {
        auto *frame = new QFrame(this);
        frame->setProperty("group", true);
        place(frame, ColumnLeft - 6, top, ColumnWidth + 6, height);
    };
    group(10, 70);
    place(caption(QStringLiteral("playlistFilesCaption"), QStringLiteral("Çalacak Müzikleri Seç"),
                  this),
          ColumnLeft + 4, 16, ColumnWidth - 8, 20);
    auto *open = button(QStringLiteral("playlistOpenButton"), QStringLiteral("Aç"), this);
    place(open, ColumnLeft + 4, 42, ColumnWidth - 12, 28);

    // The page's volume.
    group(90, 70);
    place(caption(QStringLiteral("playlistVolumeCaption"), QStringLiteral("Ses Şiddetini Ayarla"),
                  this),
          ColumnLeft + 4, 96, ColumnWidth - 8, 20);
    m_playlistVolumeEdit = new QLineEdit(this);
    m_playlistVolumeEdit->setObjectName(QStringLiteral("playlistVolumeEdit"));
    m_playlistVolumeEdit->setAlignment(Qt::AlignCenter);
    place(m_playlistVolumeEdit, ColumnLeft + 4, 124, 47, 24);
    m_playlistVolumeSlider = new QSlider(Qt::Horizontal, this);
    m_playlistVolumeSlider->setObjectName(QStringLiteral("playlistVolumeSlider"));
    m_playlistVolumeSlider->setRange(0, 100);
    m_playlistVolumeSlider->setPageStep(10);
    place(m_playlistVolumeSlider, ColumnLeft + 58, 124, ColumnWidth - 66, 24);

    // Trying the playlist out: its progress, play and stop.
    group(170, 152);
    m_playlistProgressBar = new QProgressBar(this);
    m_playlistProgressBar->setObjectName(QStringLiteral("playlistProgressBar"));
    m_playlistProgressBar->setTextVisible(false);
    place(m_playlistProgressBar, ColumnLeft + 4, 190, ColumnWidth - 12, 18);
    m_playlistProgressLabel = new QLabel(this);
    m_playlistProgressLabel->setObjectName(QStringLiteral("playlistProgressLabel"));
    m_playlistProgressLabel->setAlignment(Qt::AlignCenter);
    place(m_playlistProgressLabel, ColumnLeft + 4, 214, ColumnWidth - 12, 20);
    const int half = (ColumnWidth - 12 - 8) / 2;
    auto *play = button(QStringLiteral("playlistPlayButton"), QStringLiteral("Şimdi Çal"), this);
    place(play, ColumnLeft + 4, 262, half, 44);
    auto *stop = button(QStringLiteral("playlistStopButton"), QStringLiteral("Durdur"), this);
    place(stop, ColumnLeft + 12 + half, 262, half, 44);

    auto *close =
        button(QStringLiteral("breakMusicCloseButton"), QStringLiteral("Sayfayı Kapat"), this);
    place(close, 40, 335, 250, 28);
    auto *stopAndClose = button(QStringLiteral("breakMusicStopAndCloseButton"),
                                QStringLiteral("Müziği Durdur Sayfayı Kapat"), this);
    place(stopAndClose, 298, 335, 306, 28);

    // What the music holds, shown.
    showPlaylist();
    showProgress(music.progressPosition(), music.progressLength());
    m_playlistProgressLabel->setText(music.progressText());
    showPageVolumeText(music.pageVolumeText());
    showPageVolume(music.pageVolume());
    connect(&music, &BreakMusic::playlistChanged, this, &BreakMusicPage::showPlaylist);
    connect(&music, &BreakMusic::viewHighlightChanged, this, &BreakMusicPage::showHighlight);
    connect(&music, &BreakMusic::progressChanged, this, &BreakMusicPage::showProgress);
    connect(&music, &BreakMusic::progressTextChanged, m_playlistProgressLabel, &QLabel::setText);
    connect(&music, &BreakMusic::pageVolumeTextChanged, this, &BreakMusicPage::showPageVolumeText);
    connect(&music, &BreakMusic::pageVolumeChanged, this, &BreakMusicPage::showPageVolume);

    // What the user does. Selecting a row, by keyboard or mouse, and clicking
    // the row already selected both select it; a double click plays it.
    connect(m_playlistView, &QListWidget::currentRowChanged, this,
            [this](int row) { act([this, row] { m_music.selectRow(row); }); });
    connect(m_playlistView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_playlistView->row(item);
        act([this, row] { m_music.selectRow(row); });
    });
    connect(m_playlistView, &QListWidget::itemDoubleClicked, this,
            [this] { act([this] { m_music.playDoubleClickedTrack(); }); });
    connect(open, &QPushButton::clicked, this,
            [this] { act([this] { m_music.choosePlaylistFiles(); }); });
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

void BreakMusicPage::place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(x - StripRight, y, width, height);
}

void BreakMusicPage::act(const std::function<void()> &action)
{
    runGuarded(m_messages, action);
}

void BreakMusicPage::showPlaylist()
{
    const QSignalBlocker block(m_playlistView);
    m_playlistView->clear();
    m_playlistView->addItems(m_music.viewItems());
    showHighlight(m_music.viewHighlight());
}

void BreakMusicPage::showHighlight(int row)
{
    const QSignalBlocker block(m_playlistView);
    if (row < 0 || row >= m_playlistView->count()) {
        m_playlistView->setCurrentRow(-1);
        m_playlistView->clearSelection();
    } else {
        m_playlistView->setCurrentRow(row);
    }
}

void BreakMusicPage::showProgress(int position, int length)
{
    m_playlistProgressBar->setRange(0, length);
    m_playlistProgressBar->setValue(position);
}

void BreakMusicPage::showPageVolumeText(const QString &text)
{
    if (m_playlistVolumeEdit->text() == text)
        return;
    const QSignalBlocker block(m_playlistVolumeEdit);
    m_playlistVolumeEdit->setText(text);
}

void BreakMusicPage::showPageVolume(int volume)
{
    const QSignalBlocker block(m_playlistVolumeSlider);
    m_playlistVolumeSlider->setValue(volume);
}

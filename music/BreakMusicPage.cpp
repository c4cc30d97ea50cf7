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
constexpr QSize PageSize{614, 370};

QWidget *fixed(QWidget *widget, int width, int height)
{
    widget->setFixedSize(width, height);
    return widget;
}

QFrame *group(int height)
{
    auto *frame = new QFrame;
    frame->setProperty("group", true);
    frame->setFixedSize(226, height);
    return frame;
}

// A group's contents, one under the other; left, top and bottom count from
// the group's outer edge, its 1 px border included.
QVBoxLayout *column(QFrame *group, int top, int bottom, int spacing)
{
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(10 - 1, top - 1, 0, bottom - 1);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return layout;
}

QHBoxLayout *row(int spacing, const QList<QWidget *> &widgets)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return layout;
}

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

    // The playlist on the left, three groups on the right (choosing the
    // files, the page's volume, trying the playlist out), the two close
    // buttons below. Sizes are fixed: the page has the same size always.
    m_playlistView = new QListWidget(this);
    m_playlistView->setObjectName(QStringLiteral("playlistView"));
    m_playlistView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_playlistView->setFixedSize(330, 312);

    auto *files = group(70);
    auto *filesLayout = column(files, 6, 10, 6);
    filesLayout->addWidget(fixed(caption(QStringLiteral("playlistFilesCaption"),
                                         QStringLiteral("Çalacak Müzikleri Seç"), files),
                                 212, 20));
    auto *open = button(QStringLiteral("playlistOpenButton"), QStringLiteral("Aç"), files);
    filesLayout->addWidget(fixed(open, 208, 28));

    auto *volume = group(70);
    auto *volumeLayout = column(volume, 6, 12, 8);
    volumeLayout->addWidget(fixed(caption(QStringLiteral("playlistVolumeCaption"),
                                          QStringLiteral("Ses Şiddetini Ayarla"), volume),
                                  212, 20));
    m_playlistVolumeEdit = new QLineEdit(volume);
    m_playlistVolumeEdit->setObjectName(QStringLiteral("playlistVolumeEdit"));
    m_playlistVolumeEdit->setAlignment(Qt::AlignCenter);
    m_playlistVolumeSlider = new QSlider(Qt::Horizontal, volume);
    m_playlistVolumeSlider->setObjectName(QStringLiteral("playlistVolumeSlider"));
    m_playlistVolumeSlider->setRange(0, 100);
    m_playlistVolumeSlider->setPageStep(10);
    volumeLayout->addLayout(
        row(7, {fixed(m_playlistVolumeEdit, 47, 24), fixed(m_playlistVolumeSlider, 154, 24)}));

    auto *trial = group(152);
    auto *trialLayout = column(trial, 20, 16, 0);
    m_playlistProgressBar = new QProgressBar(trial);
    m_playlistProgressBar->setObjectName(QStringLiteral("playlistProgressBar"));
    m_playlistProgressBar->setTextVisible(false);
    trialLayout->addWidget(fixed(m_playlistProgressBar, 208, 18));
    trialLayout->addSpacing(6);
    m_playlistProgressLabel = new QLabel(trial);
    m_playlistProgressLabel->setObjectName(QStringLiteral("playlistProgressLabel"));
    m_playlistProgressLabel->setAlignment(Qt::AlignCenter);
    trialLayout->addWidget(fixed(m_playlistProgressLabel, 208, 20));
    trialLayout->addSpacing(28);
    auto *play = button(QStringLiteral("playlistPlayButton"), QStringLiteral("Şimdi Çal"), trial);
    auto *stop = button(QStringLiteral("playlistStopButton"), QStringLiteral("Durdur"), trial);
    trialLayout->addLayout(row(8, {fixed(play, 100, 44), fixed(stop, 100, 44)}));

    auto *groups = new QVBoxLayout;
    groups->setSpacing(10);
    for (QFrame *each : {files, volume, trial})
        groups->addWidget(each);

    auto *close =
        button(QStringLiteral("breakMusicCloseButton"), QStringLiteral("Sayfayı Kapat"), this);
    auto *stopAndClose = button(QStringLiteral("breakMusicStopAndCloseButton"),
                                QStringLiteral("Müziği Durdur Sayfayı Kapat"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 7);
    layout->setSpacing(13);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(m_playlistView);
    top->addLayout(groups);
    layout->addLayout(top);
    layout->addLayout(row(8, {fixed(close, 250, 28), fixed(stopAndClose, 306, 28)}));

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

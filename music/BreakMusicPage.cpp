#include "music/BreakMusicPage.h"

#include "music/BreakMusic.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace {

// The page's caption strip takes its left edge; the contents start right of it.
constexpr int StripRight = 30;
constexpr QSize PageSize{614, 370};
constexpr int ColumnLeft = 384;
constexpr int ColumnWidth = 220;

QPushButton *button(const Control &control, QWidget *parent, const QString &text = {})
{
    auto *b = new QPushButton(text, parent); // a control's own text replaces it
    b->setObjectName(control.name());
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *caption(const Control &control, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(control.name());
    l->setProperty("caption", true);
    return l;
}

} // namespace

BreakMusicPage::BreakMusicPage(const BreakMusic &music, const Control &closeButton,
                               const Control &stopAndCloseButton, QWidget *page)
    : QWidget(page)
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

    auto *view = new QListWidget(this);
    view->setObjectName(music.playlistView().name());
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    place(view, 40, 10, 330, 312);

    // Choosing the files.
    const auto group = [this](int top, int height) {
        auto *frame = new QFrame(this);
        frame->setProperty("group", true);
        place(frame, ColumnLeft - 6, top, ColumnWidth + 6, height);
    };
    group(10, 70);
    place(caption(music.playlistFilesCaption(), this), ColumnLeft + 4, 16, ColumnWidth - 8, 20);
    place(button(music.playlistOpenButton(), this), ColumnLeft + 4, 42, ColumnWidth - 12, 28);

    // The page's volume.
    group(90, 70);
    place(caption(music.playlistVolumeCaption(), this), ColumnLeft + 4, 96, ColumnWidth - 8, 20);
    auto *volume = new QLineEdit(this);
    volume->setObjectName(music.playlistVolumeEdit().name());
    volume->setAlignment(Qt::AlignCenter);
    place(volume, ColumnLeft + 4, 124, 47, 24);
    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(music.playlistVolumeSlider().name());
    slider->setRange(0, 100);
    slider->setPageStep(10);
    place(slider, ColumnLeft + 58, 124, ColumnWidth - 66, 24);

    // Trying the playlist out: its progress, play and stop.
    group(170, 152);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(music.playlistProgressBar().name());
    bar->setTextVisible(false);
    place(bar, ColumnLeft + 4, 190, ColumnWidth - 12, 18);
    auto *progress = new QLabel(this);
    progress->setObjectName(music.playlistProgressLabel().name());
    progress->setAlignment(Qt::AlignCenter);
    place(progress, ColumnLeft + 4, 214, ColumnWidth - 12, 20);
    const int half = (ColumnWidth - 12 - 8) / 2;
    place(button(music.playlistPlayButton(), this), ColumnLeft + 4, 262, half, 44);
    place(button(music.playlistStopButton(), this), ColumnLeft + 12 + half, 262, half, 44);

    place(button(closeButton, this, QStringLiteral("Sayfayı Kapat")), 40, 335, 250, 28);
    place(button(stopAndCloseButton, this, QStringLiteral("Müziği Durdur Sayfayı Kapat")), 298, 335,
          306, 28);
}

void BreakMusicPage::place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(x - StripRight, y, width, height);
}

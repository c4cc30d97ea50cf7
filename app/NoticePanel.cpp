#include "app/NoticePanel.h"

#include "app/PictureBox.h"
#include "ceremony/BroadcastStop.h"

#include <QBoxLayout>
#include <QLabel>

NoticePanel::NoticePanel(const BroadcastStop &broadcastStop, QWidget *parent)
    : OverlayPanel(QStringLiteral("broadcastNoticePanel"), QRect(198, 129, 424, 384), parent)
{
    auto *speaker = new PictureBox(QStringLiteral("speaker-muted"), this);
    speaker->setObjectName(QStringLiteral("broadcastNoticeImage"));
    speaker->setFixedSize(130, 130);

    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("broadcastNoticeLabel"));
    line->setFixedHeight(64);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->setWordWrap(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    line->setFont(font);
    line->setStyleSheet(QStringLiteral("color: #12305e;"));

    // The panel paints its caption in its middle, between the speaker and the line.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 38, 24, 0);
    layout->setSpacing(0);
    layout->addWidget(speaker, 0, Qt::AlignHCenter);
    layout->addStretch(58);
    layout->addWidget(line);
    layout->addStretch(94);
    layout->activate();

    // As laid out the notice is in sight, without its texts, until the
    // start-up load tells whether the broadcast runs.
    connect(&broadcastStop, &BroadcastStop::broadcastStoppedChanged, this,
            &NoticePanel::showStopped);
    connect(&broadcastStop, &BroadcastStop::broadcastStoppedChanged, line, [line](bool stopped) {
        if (stopped)
            line->setText(BroadcastStop::noticeText());
    });
}

void NoticePanel::showStopped(bool stopped)
{
    setText(stopped ? BroadcastStop::noticeCaption() : QString());
    setVisible(stopped);
    if (stopped)
        raise();
}

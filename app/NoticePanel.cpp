#include "app/NoticePanel.h"

#include "app/PictureBox.h"

#include <QLabel>

NoticePanel::NoticePanel(QWidget *parent)
    : OverlayPanel(QStringLiteral("Panel2"), QRect(198, 129, 424, 384), parent)
{
    auto *speaker = new PictureBox(QStringLiteral("speaker-muted"), this);
    speaker->setObjectName(QStringLiteral("Image2"));
    speaker->setGeometry(147, 38, 130, 130);

    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("Label31"));
    line->setGeometry(24, 226, 376, 64);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->setWordWrap(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    line->setFont(font);
    line->setStyleSheet(QStringLiteral("color: #12305e;"));
}

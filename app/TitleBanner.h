#pragma once

#include <QLabel>

// The school's title over the window's header: white bold text, centred,
// wrapped at word boundaries, drawn from the top. Only lines that fit whole
// are drawn: a title too long for the banner loses its last lines, never
// half a line.
class TitleBanner : public QLabel
{
    Q_OBJECT
public:
    explicit TitleBanner(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

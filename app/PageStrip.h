#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

// A caption written bottom to top.
class VerticalLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The small red button that closes a page.
class CloseToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CloseToolButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The title strip along a page's left edge, in the active-caption colour:
// the close button at its top, the page's title written bottom to top and,
// on the caption panels, the program's icon at its foot.
class PageStrip : public QWidget
{
    Q_OBJECT
public:
    PageStrip(const QString &title, const QSize &size, QWidget *parent = nullptr);

    VerticalLabel *titleLabel() const { return m_title; }
    // Adds the close button at the given place inside the strip.
    CloseToolButton *addCloseButton(const QString &objectName, const QPoint &place);
    CloseToolButton *closeButton() const { return m_close; }
    // Shows the program's icon at the foot of the strip.
    void addProgramIcon();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeTitle(int bottom);

    VerticalLabel *m_title;
    CloseToolButton *m_close = nullptr;
};

// The face of a page: a light panel with a thin border, drawn on the page.
void paintPageFace(QWidget &page);

#pragma once

#include <QFrame>

// A panel laid over the right-hand area of the main page whose caption is
// drawn in red across its middle (the broadcast-stopped notice and the
// ceremony panel). The caption is the panel's text.
class OverlayPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    OverlayPanel(const QString &objectName, const QRect &place, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// The title banner draws whole lines only: a title too long for it loses its
// last lines, never shows half of one.

#include "app/TitleBanner.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The rows of the banner that something was drawn on.
QList<int> paintedRows(TitleBanner &banner)
{
    QImage image(banner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    banner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class TestTitleBanner : public QObject
{
    Q_OBJECT
private slots:
    void showsWholeLinesOnly_data();
    void showsWholeLinesOnly();
};

void TestTitleBanner::showsWholeLinesOnly_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lines"); // how many the banner shows
    QTest::newRow("one line") << "Okulumuzun Zil Sistemi" << 1;
    QTest::newRow("two lines by a break") << "Atatürk Anadolu Lisesi\nZil Sistemi" << 2;
    QTest::newRow("three lines by breaks") << "Atatürk Anadolu Lisesi\nZil Sistemi\nÇankaya" << 2;
    QTest::newRow("three lines by wrapping")
        << "Şehit Öğretmen Ayşegül Yıldırım Çok Programlı Anadolu Lisesi Öğrenci ve "
           "Öğretmen Zil Sistemi"
        << 2;
}

void TestTitleBanner::showsWholeLinesOnly()
{
    QFETCH(QString, title);
    QFETCH(int, lines);
    TitleBanner banner(title);
    banner.resize(406, 55); // as on the window
    const int lineHeight = QFontMetrics(banner.font()).height();
    QVERIFY(2 * lineHeight <= banner.height() && 3 * lineHeight > banner.height());

    const QList<int> rows = paintedRows(banner);
    QVERIFY(!rows.isEmpty());
    // Drawn down into the last line shown, and nothing of the next: a
    // descender (ğ, ç) may reach a pixel or two past its line, the letters
    // of a next line would begin further down.
    QVERIFY2(rows.last() >= (lines - 1) * lineHeight, qPrintable(QString::number(rows.last())));
    QVERIFY2(rows.last() < lines * lineHeight + 3, qPrintable(QString::number(rows.last())));
}

QTEST_MAIN(TestTitleBanner)
#include "TestTitleBanner.moc"

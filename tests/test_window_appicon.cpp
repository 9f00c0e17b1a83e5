// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/appicon.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

class TestWindowAppIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawnAtEverySize_data();
    void drawnAtEverySize();
};

// One row per size the test checks, 16, 32, 48 and 256 pixels square, each row named by its size.
void TestWindowAppIcon::drawnAtEverySize_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestWindowAppIcon::drawnAtEverySize() {
    QFETCH(int, size);
    const QIcon icon = tess::window::AppIcon();
    // The size must be one the icon lists itself, so the pixmap below is taken from an exact
    // entry.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(size, size).toImage();
    // The pixmap must come out at exactly the size asked for; the sampled page point uses integer
    // division, so at 48 pixels it is (24, 33), since 48*45/64 is 33.75 cut down.
    QCOMPARE(image.size(), QSize(size, size));
    // The lower half of the page is drawn, and the corners stay clear.
    QVERIFY(qAlpha(image.pixel(size / 2, size * 45 / 64)) > 0);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
}

QTEST_MAIN(TestWindowAppIcon)
#include "test_window_appicon.moc"

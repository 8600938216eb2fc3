/*
 * Checks that a handler given to set_url_handler receives the addresses passed to open_url, and
 * that its answer becomes open_url's result.
 */
#include "Support/TestMain.h"
#include "common/UrlOpener.h"

#include <QtTest>

class UrlOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void a_swapped_handler_receives_every_address_until_it_is_put_back()
    {
        QList<QUrl> opened;
        const UrlHandler desktop = set_url_handler([&opened](const QUrl& url) {
            opened.append(url);
            return url.isLocalFile();
        });
        QVERIFY(!desktop);
        QVERIFY(!open_url(QUrl(QStringLiteral("https://example.org/quick-start"))));
        QVERIFY(open_url(QUrl::fromLocalFile(QStringLiteral("/opt/tavrion/DataSheets/74LS00.pdf"))));
        // Each swap returns the handler before it: empty at first, now the lambda. The lambda
        // refers to opened, so it must be out before opened goes.
        QVERIFY(set_url_handler(desktop));
        QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/quick-start")),
                                      QUrl::fromLocalFile(QStringLiteral("/opt/tavrion/DataSheets/74LS00.pdf"))}));
    }
};

TAVRION_GUI_TEST_MAIN(UrlOpenerTest)
#include "UrlOpenerTest.moc"

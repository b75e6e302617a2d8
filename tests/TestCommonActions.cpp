#include "app/IntroWindow.h"
#include "look/QtPlatform.h"
#include "look/WindowPlacer.h"
#include "services/CommonActions.h"
#include "services/Services.h"

#include "RecordingPlatform.h"

#include <QPushButton>
#include <QTest>

// Opening web pages when the desktop's opener cannot be started (not installed, say): the user is told,
// once, with the address, instead of a button that silently does nothing.
class TestCommonActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailedStartIsReported() {
        RecordingPlatform platform;
        platform.startsFail = true;
        QVERIFY(!CommonActions::openWebPage(platform, CommonActions::threadPage));
        QCOMPARE(platform.messages.size(), 1);
        const auto& message = platform.lastMessage();
        QVERIFY2(message.text.startsWith(QStringLiteral("无法启动浏览器打开网页：\r") +
                                         CommonActions::threadPage + QLatin1Char('\r')),
                 qPrintable(message.text));
        QVERIFY(message.text.contains(platform.started.first().first())); // names the opener it tried
        QVERIFY(!message.text.contains(QLatin1Char('\n')));
        QVERIFY(message.title.isEmpty());
        QCOMPARE(message.buttons, Platform::Buttons::Ok);
    }

    void aStartedOpenerSaysNothing() {
        RecordingPlatform platform;
        QVERIFY(CommonActions::openWebPage(platform, CommonActions::homePage));
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(platform.started.size(), 1);
    }

    // The forum command opens two pages; a missing opener would fail twice, but one message is enough.
    void forumCommandReportsOnce_data() {
        QTest::addColumn<bool>("fromWindow");
        QTest::newRow("called") << false;
        QTest::newRow("the intro's button") << true;
    }
    void forumCommandReportsOnce() {
        QFETCH(bool, fromWindow);
        RecordingPlatform platform;
        platform.startsFail = true;
        Services services(platform);
        WindowPlacer places;
        QWidget bj1, bj2;
        places.setMainWindow(&bj2);
        IntroWindow fm1(services, places);
        fm1.setFolderWindow(&bj1);
        if (fromWindow) {
            fm1.show();
            QTest::mouseClick(fm1.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        } else {
            CommonActions::forumCommand(platform);
        }
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(platform.lastMessage().text.contains(CommonActions::homePage));
        QCOMPARE(platform.started.size(), 1);
    }

    // The opener starts but finds no browser (xdg-open without one ends with code 3): that is said too,
    // once for the forum command's two pages.
    void anOpenerThatEndsInFailureIsReported() {
        RecordingPlatform platform;
        CommonActions::forumCommand(platform);
        QCOMPARE(platform.started.size(), 2);
        QVERIFY(platform.messages.isEmpty());
        for (const auto& failed : platform.failedLater) {
            QVERIFY(failed);
            failed(3);
        }
        QCOMPARE(platform.messages.size(), 1);
        const QString text = platform.lastMessage().text;
        QVERIFY2(
            text.startsWith(QStringLiteral("无法打开网页：\r") + CommonActions::homePage + QLatin1Char('\r')),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("退出码 3")), qPrintable(text));
    }

#ifndef Q_OS_WIN
    // The desktop's start of a program reports its failed end with its exit code, and a program that
    // cannot start at all as a failed start.
    void theDesktopReportsAFailedEnd() {
        QtPlatform platform;
        QList<int> ended;
        QVERIFY(platform.startProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")},
                                      [&](int code) { ended << code; }));
        QTRY_COMPARE(ended, QList<int>{3});
        QVERIFY(!platform.startProgram(QStringLiteral("/nonexistent/opener"), {},
                                       [&](int code) { ended << code; }));
        QCOMPARE(ended, QList<int>{3});
    }
#endif
};

QTEST_MAIN(TestCommonActions)
#include "TestCommonActions.moc"

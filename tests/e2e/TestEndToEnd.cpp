// The built program, driven as a player drives it: its own X display and window manager, a fresh home
// folder with three saves and no settings, keys and clicks at the controls' places (in twips, as the
// windows are laid out), windows found by their titles. After every step the visible windows, the stored
// settings and every byte of the three saves are checked.
// With TARVOLEN_E2E_WINE_EXE naming tarvolen-editor.exe (and WINEPREFIX a prefix of its own), the Windows
// program runs under Wine instead: the saves sit in a folder of the prefix's drive C:, the settings in its
// registry, and at the end the Windows command-line companion edits a save too.

#include "FixtureSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

// A failed check; the test reports it with the name of the step it happened in.
struct StepFailed {
    QString what;
};

[[noreturn]] void fail(const QString& what) {
    throw StepFailed{what};
}

int waitMs = 20000;                  // for a window or a write that should come at once; Wine takes longer
constexpr int quietMs = 700;         // for something that must not happen
constexpr int helperStartMs = 60000; // for Xvfb and openbox to say they are ready, on a loaded machine
constexpr char wmReady[] = "tarvolen-test-window-manager-ready";

int px(int twips) {
    return (twips + 7) / 15;
}

// The centre of a control given in twips, relative to its window's client area.
struct Place {
    int left, top, width, height;
    Place in(const Place& container) const {
        return {container.left + left, container.top + top, width, height};
    }
    int x() const { return px(left + width / 2); }
    int y() const { return px(top + height / 2); }
};

// Window sizes and control places as the windows are designed.
const QSize fm1Size(px(7470), px(4560));
const QSize bj1Size(px(7245), px(3840));
const QSize bj2Size(px(8730), px(5100));

const Place bj1Dir1{2400, 1080, 2535, 1350};
const Place bj1Command1{5640, 360, 1215, 375};
const Place bj1Exit{5640, 840, 1215, 375};
const Place bj1File1{240, 1080, 1935, 1350};
const Place bj1Check1{5160, 2280, 2175, 255};

const Place bj2Frame1{360, 960, 1935, 2295};
const Place bj2Frame2{2400, 960, 4215, 3015};
const Place bj2Frame3 = Place{1440, 240, 2535, 2655}.in(bj2Frame2);
const Place bj2Allt = Place{240, 360, 1455, 495}.in(bj2Frame1);
const Place bj2Moneyb = Place{240, 960, 1455, 495}.in(bj2Frame1);
const Place bj2Bcsm = Place{240, 240, 2055, 495}.in(bj2Frame3);
const Place bj2Command5 = Place{240, 2040, 2055, 495}.in(bj2Frame3);
const Place bj2Command4{600, 3480, 1455, 495};
const Place bj2Command1{5760, 4440, 1335, 495};
const Place bj2Command2{7200, 4440, 1335, 495};
// The tab strip's tabs are as wide as their captions; with the program's 12 pt bold font each of
// " 进度一 " to " 进度三 " is about 82 pixels wide, so this is the middle of the third tab.
const int tab3X = px(240) + 205;
const int tabsY = px(480) + 14;

Place spellBox(int k) {
    const int column = (k - 1) / 17, row = (k - 1) % 17;
    return {120 + 1560 * column, 600 + 360 * row, 1335, 255};
}

const Place moneyCommand1{3480, 120, 1095, 495};
// The slider's groove runs above its tick marks, in the upper half of the control; only the groove
// takes a click.
const int sliderGrooveY = px(1680) + 21;

const Place tsFrame1{120, 1680, 2775, 1335};
const Place tsText1 = Place{1440, 240, 615, 375}.in(tsFrame1);
const Place tsText3{1200, 120, 735, 375};
const Place tsText5{1200, 1080, 735, 375};
const Place tsCommand1{3120, 120, 1335, 495};

const QString registryKey = QStringLiteral("HKCU\\Software\\VB and VBA Program Settings\\MyApp\\Tarvolen");
const QString mainTitle = QStringLiteral("Tarvolen修改器 for Windows 95 beta 2");
const QString boxTitle = QStringLiteral("Tarvolen修改器");

// Children end with the test, even when it is killed; asked politely, so Xvfb takes its socket along.
void dieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void desktopIsUp();
    void playerSession();
    void editorsStayInFront();
    void cleanupTestCase();

private:
    // Desktop
    void startDesktop();
    QByteArray waitForLine(QProcess& helper, const QString& name, const char* marker = nullptr);
    bool windowManagerUp();
    QString xdotool(const QStringList& args, int* exitCode = nullptr);
    QList<qulonglong> visibleWindows(const QString& title);
    QString titleOf(qulonglong window);
    QSize sizeOf(qulonglong window);
    QPoint positionOf(qulonglong window);
    qulonglong activeWindow();
    qulonglong waitForWindow(const QString& title, const QSize& size = {});
    void waitUntilGone(qulonglong window);
    void expectNoWindow(const QString& title, const QString& what);
    void click(qulonglong window, int x, int y);
    void click(qulonglong window, const Place& place) { click(window, place.x(), place.y()); }
    void clickAndWait(qulonglong window, const Place& place);
    bool showsSomething(qulonglong window, const Place& place);
    void waitUntilShows(qulonglong window, const Place& place, const QString& what);
    QByteArray looks(qulonglong window);
    void waitUntilTaken(qulonglong window, const QByteArray& before, const QString& input);
    void waitUntilActive(qulonglong window, const QString& input);
    void sendKeys(qulonglong window, const QStringList& keys);
    void key(qulonglong window, const QStringList& keys);
    void type(qulonglong window, const QString& text);

    // Program
    void startProgram();
    void waitForExit();
    qulonglong passNoticeAndIntro(const QSize& next);
    void answerBox(const QString& key);

    // Saves and settings
    QString savePath(int digit) const { return m_game + QStringLiteral("/%1.RPG").arg(digit); }
    // A save as the program names it in its titles.
    QString shownPath(int digit) const {
        return m_gameShown + (m_wine ? QLatin1Char('\\') : QLatin1Char('/')) +
               QStringLiteral("%1.RPG").arg(digit);
    }
    bool settingsStored();
    QString runWine(const QStringList& args, int* exitCode = nullptr);
    void expectSaves();
    void expectSettings(const QString& path, const QString& sele);
    QString setting(const QString& key);
    void putWord(int digit, int offset, qint16 value);
    void putLong(int digit, int offset, qint32 value);

    void step(const QString& name) { m_step = name; }
    QString failedStep(const StepFailed& failed);
    void endProgram();
    void companionStep();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home, m_game, m_gameShown, m_ini, m_executable;
    bool m_wine = false;
    QProcessEnvironment m_env;
    QProcess m_xvfb, m_wm, m_program;
    QString m_step = QStringLiteral("setting up");
    QByteArray m_expected[4]; // 1..3: what each save must hold now
};

void TestEndToEnd::initTestCase() {
    m_executable = qEnvironmentVariable("TARVOLEN_E2E_WINE_EXE", QStringLiteral(TARVOLEN_EXECUTABLE));
    m_wine = qEnvironmentVariableIsSet("TARVOLEN_E2E_WINE_EXE");
    QVERIFY2(QFile::exists(m_executable), qPrintable(m_executable + QStringLiteral(" is not built")));
    if (m_wine) {
        QVERIFY2(qEnvironmentVariableIsSet("WINEPREFIX"), "WINEPREFIX must name the prefix to run in");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty(),
                 "wine is missing; scripts/windows.sh installs it");
        waitMs = 60000;
    }
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwd"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing; scripts/deps.sh installs it").arg(tool)));

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_home = m_dir->filePath(QStringLiteral("home"));
    m_game = m_home + QStringLiteral("/game");
    m_gameShown = m_game;
    if (m_wine) {
        // A folder of drive C: with a Chinese name, as a player's may well be, listed last on C:.
        m_game = qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c/Zz塔沃伦存档");
        m_gameShown = QStringLiteral("C:\\Zz塔沃伦存档");
        QDir(m_game).removeRecursively();
    }
    m_ini = m_home + QStringLiteral("/.config/tarvolen-editor/myapp.ini");
    QVERIFY(QDir().mkpath(m_game));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("run"))));
    QFile::setPermissions(m_dir->filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    for (int digit = 1; digit <= 3; ++digit) {
        FixtureSave save;
        const qint16 header[5] = {qint16(10 + digit), 1216, 1008, 2, 279};
        for (int i = 0; i < 5; ++i)
            save.word(2 * i, header[i]);
        save.longAt(40, 12345 * digit);
        // Member 1 knows spells 300 and 295, the others three spells each; column 6 keeps its pattern.
        for (int slot = 1; slot <= 32; ++slot)
            for (int member = 1; member <= 5; ++member) {
                qint16 spell = 0;
                if (member == 1 && slot <= 2)
                    spell = slot == 1 ? 300 : 295;
                else if (member > 1 && slot <= 3)
                    spell = qint16(300 + 10 * member + slot);
                save.word(892 + 12 * (slot - 1) + 2 * (member - 1), spell);
            }
        save.writeTo(savePath(digit));
        m_expected[digit] = save.bytes();
    }

    m_env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "XDG_CONFIG_HOME",
                             "LC_ALL", "LC_MESSAGES", "LANGUAGE", "SESSION_MANAGER"})
        m_env.remove(QLatin1String(name));
    m_env.insert(QStringLiteral("HOME"), m_home);
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("run")));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    if (m_wine) {
        // Headless: no debugging output, no Mono or Gecko installers, no menu entries.
        m_env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // Wine reads Linux file names in the character set of LC_CTYPE; without the zh_CN locale
        // installed that would not be UTF-8, and the Chinese folder name would come out garbled.
        m_env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
        m_env.insert(QStringLiteral("WINEDLLOVERRIDES"),
                     QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    }
    try {
        if (m_wine) // a prefix used before starts without settings, as a fresh one does
            runWine({QStringLiteral("reg"), QStringLiteral("delete"), registryKey, QStringLiteral("/f")});
        startDesktop();
    } catch (const StepFailed& failed) {
        QFAIL(qPrintable(failed.what));
    }
}

// Run alone with a slow openbox first in PATH, this shows that the desktop's start waits for readiness.
void TestEndToEnd::desktopIsUp() {
    QVERIFY(m_wm.state() == QProcess::Running);
    QVERIFY(windowManagerUp());
}

void TestEndToEnd::cleanupTestCase() {
    endProgram();
    stop(m_wm);
    stop(m_xvfb);
}

void TestEndToEnd::startDesktop() {
    // Each helper says itself when it is ready, so nothing waits a fixed time and a busy machine only
    // makes the wait longer. Xvfb picks a free display and tells its number once it takes connections,
    // so parallel runs never collide. No auto-repeat (-r): a key held while a window changes stays one
    // press however long the change takes.
    dieWithParent(m_xvfb);
    m_xvfb.setProcessEnvironment(m_env);
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-r")});
    const QByteArray number = waitForLine(m_xvfb, QStringLiteral("Xvfb"));
    m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number));

    // openbox runs its start-up command once it manages the screen: from then on it places every new
    // window.
    dieWithParent(m_wm);
    m_wm.setProcessEnvironment(m_env);
    m_wm.setProcessChannelMode(QProcess::MergedChannels);
    m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                           QStringLiteral("echo ") + QLatin1String(wmReady)});
    waitForLine(m_wm, QStringLiteral("openbox"), wmReady);
    if (!windowManagerUp())
        fail(QStringLiteral("openbox said it was ready, but the display names no window manager"));
}

// Reads the helper's output until a whole line that is `marker` (or, with none, any line) and returns that
// line. Fails when the helper ends first, or when it has not answered in a minute even on a loaded machine.
QByteArray TestEndToEnd::waitForLine(QProcess& helper, const QString& name, const char* marker) {
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        output += helper.readAllStandardOutput();
        for (const QByteArray& line : output.split('\n').mid(0, output.count('\n'))) {
            const QByteArray trimmed = line.trimmed();
            if (marker ? trimmed == marker : !trimmed.isEmpty())
                return trimmed;
        }
        if (helper.state() == QProcess::NotRunning)
            fail(QStringLiteral("%1 did not start (%2, exit code %3): %4")
                     .arg(name, helper.errorString())
                     .arg(helper.exitCode())
                     .arg(QString::fromLocal8Bit(output + helper.readAllStandardError())));
        if (clock.elapsed() > helperStartMs)
            fail(QStringLiteral("%1 was not ready after %2 s: %3")
                     .arg(name)
                     .arg(helperStartMs / 1000)
                     .arg(QString::fromLocal8Bit(output + helper.readAllStandardError())));
        helper.waitForReadyRead(200);
    }
}

bool TestEndToEnd::windowManagerUp() {
    QProcess tool;
    tool.setProcessEnvironment(m_env);
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!tool.waitForFinished(helperStartMs))
        fail(QStringLiteral("xdotool getactivewindow hung"));
    // Succeeds, or fails only for want of an active window; without a window manager it says the display
    // "claims not to support" the active-window property.
    return tool.exitCode() == 0 || !tool.readAllStandardError().contains("claims not to support");
}

QString TestEndToEnd::xdotool(const QStringList& args, int* exitCode) {
    QProcess tool;
    tool.setProcessEnvironment(m_env);
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished();
        fail(QStringLiteral("xdotool %1 hung").arg(args.join(QLatin1Char(' '))));
    }
    if (exitCode)
        *exitCode = tool.exitCode();
    else if (tool.exitCode() != 0)
        fail(QStringLiteral("xdotool %1 failed: %2")
                 .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(tool.readAllStandardError())));
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The program's visible windows with that title. Titles are compared as the program sets them in UTF-8
// (_NET_WM_NAME); the legacy name depends on the locale the desktop has installed.
QList<qulonglong> TestEndToEnd::visibleWindows(const QString& title) {
    QList<qulonglong> windows;
    if (m_program.state() != QProcess::Running)
        return windows;
    int code = 0;
    const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(m_program.processId())},
                                &code);
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qulonglong window = line.toULongLong();
        if (title.isNull() || titleOf(window) == title)
            windows.append(window);
    }
    return windows;
}

QString TestEndToEnd::titleOf(qulonglong window) {
    int code = 0;
    return xdotool({QStringLiteral("getwindowname"), QString::number(window)}, &code);
}

QSize TestEndToEnd::sizeOf(qulonglong window) {
    int code = 0;
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QString::number(window)}, &code);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(out);
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

QPoint TestEndToEnd::positionOf(qulonglong window) {
    int code = 0;
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QString::number(window)}, &code);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(out);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

qulonglong TestEndToEnd::activeWindow() {
    int code = 0;
    const QString out = xdotool({QStringLiteral("getactivewindow")}, &code);
    return code == 0 ? out.toULongLong() : 0;
}

// Waits for one visible window with the title (and size, when given) to be the active window, at rest.
qulonglong TestEndToEnd::waitForWindow(const QString& title, const QSize& size) {
    QElapsedTimer clock;
    clock.start();
    QString seen;
    while (clock.elapsed() < waitMs) {
        QList<qulonglong> found = visibleWindows(title);
        if (size.isValid())
            found.removeIf([&](qulonglong w) { return sizeOf(w) != size; });
        if (found.size() == 1 && activeWindow() == found.first()) {
            // Give the window manager its moment to place the window before anything is clicked.
            const QString before =
                xdotool({QStringLiteral("getwindowgeometry"), QString::number(found.first())});
            QThread::msleep(100);
            if (xdotool({QStringLiteral("getwindowgeometry"), QString::number(found.first())}) == before)
                return found.first();
        }
        seen = QStringLiteral("%1 matching, active window \"%2\"")
                   .arg(found.size())
                   .arg(titleOf(activeWindow()));
        QThread::msleep(50);
    }
    fail(QStringLiteral("no active window titled %1%2 (%3)")
             .arg(title,
                  size.isValid() ? QStringLiteral(" of %1x%2").arg(size.width()).arg(size.height())
                                 : QString(),
                  seen));
}

void TestEndToEnd::waitUntilGone(qulonglong window) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        if (!visibleWindows(QString()).contains(window))
            return;
        QThread::msleep(50);
    }
    fail(QStringLiteral("the window \"%1\" did not close").arg(titleOf(window)));
}

void TestEndToEnd::expectNoWindow(const QString& title, const QString& what) {
    QThread::msleep(quietMs);
    if (!visibleWindows(title).isEmpty())
        fail(what);
}

void TestEndToEnd::click(qulonglong window, int x, int y) {
    // A short rest over the control first, as a hand makes, so the control sees the pointer before the press.
    // Then the pointer goes to the screen's corner, off every window: left over a control, it would bring
    // up the control's tooltip a moment later, over the window whose picture tells when a key was taken.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
             QString::number(x), QString::number(y), QStringLiteral("sleep"), QStringLiteral("0.1"),
             QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("0"),
             QStringLiteral("0")});
}

// The window's picture as the X server holds it (xwd's dump: a header, a colour map, then the pixels).
QByteArray TestEndToEnd::looks(qulonglong window) {
    QProcess tool;
    tool.setProcessEnvironment(m_env);
    tool.start(QStringLiteral("xwd"),
               {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(window)});
    if (!tool.waitForFinished(waitMs)) {
        tool.kill();
        tool.waitForFinished();
        fail(QStringLiteral("xwd hung"));
    }
    return tool.exitCode() == 0 ? tool.readAllStandardOutput() : QByteArray();
}

namespace {

// Whether two dumps of one window differ by more than a text cursor blinking: pixels that differ
// outside one column two pixels wide.
bool differs(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size() || a.size() < 100)
        return a != b;
    const auto field = [&](int index) { return qFromBigEndian<quint32>(a.constData() + 4 * index); };
    const quint32 headerSize = field(0), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    const qint64 pixels = qint64(headerSize) + 12 * qint64(colours);
    if (bitsPerPixel % 8 != 0 || pixels + qint64(bytesPerLine) * height > a.size())
        return a != b;
    if (a.left(pixels) != b.left(pixels))
        return true;
    const int pixelBytes = int(bitsPerPixel / 8);
    qint64 left = -1, right = -1;
    for (quint32 row = 0; row < height; ++row) {
        const qint64 start = pixels + qint64(row) * bytesPerLine;
        if (std::memcmp(a.constData() + start, b.constData() + start, bytesPerLine) == 0)
            continue;
        for (quint32 byte = 0; byte < bytesPerLine; ++byte)
            if (a[start + byte] != b[start + byte]) {
                const qint64 x = byte / pixelBytes;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        if (right - left >= 2)
            return true;
    }
    return false;
}

} // namespace

// Waits until the window shows that it has taken the input sent to it: its picture changed (beyond a
// blinking text cursor) and holds still, or the window closed. A busy machine or Wine only makes this
// longer; nothing is sent before the window has caught up.
void TestEndToEnd::waitUntilTaken(qulonglong window, const QByteArray& before, const QString& input) {
    QElapsedTimer clock;
    clock.start();
    QByteArray seen;
    while (clock.elapsed() < waitMs) {
        if (!visibleWindows(QString()).contains(window))
            return;
        const QByteArray now = looks(window);
        if (!now.isEmpty() && differs(now, before)) {
            // Two dumps alike in a row: the window has drawn all it draws for that input.
            if (!seen.isEmpty() && !differs(now, seen))
                return;
            seen = now;
        }
        QThread::msleep(30);
    }
    // The pictures stay for a look (xwud -in FILE, or convert xwd:FILE out.png).
    const QString kept =
        QDir::temp().filePath(QStringLiteral("tarvolen-e2e-%1").arg(QCoreApplication::applicationPid()));
    for (const auto& [name, picture] : {std::pair{QStringLiteral("-before.xwd"), before},
                                        std::pair{QStringLiteral("-after.xwd"), looks(window)}}) {
        QFile file(kept + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(picture);
    }
    fail(QStringLiteral("\"%1\" showed no change after %2 (pictures in %3-*.xwd)")
             .arg(titleOf(window), input, kept));
}

// A click whose effect shows in the window (a focus mark at least) before anything else is sent.
void TestEndToEnd::clickAndWait(qulonglong window, const Place& place) {
    const QByteArray before = looks(window);
    click(window, place);
    waitUntilTaken(window, before, QStringLiteral("a click"));
}

// Whether the control's place shows anything but its background: all but a frame of 3 pixels is one
// colour when it is empty.
bool TestEndToEnd::showsSomething(qulonglong window, const Place& place) {
    const QByteArray dump = looks(window);
    if (dump.size() < 100)
        return false;
    const auto field = [&](int index) { return qFromBigEndian<quint32>(dump.constData() + 4 * index); };
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    const qint64 pixels = qint64(headerSize) + 12 * qint64(colours);
    const int pixelBytes = int(bitsPerPixel / 8);
    const int left = px(place.left) + 3, top = px(place.top) + 3;
    const int right = std::min<int>(px(place.left + place.width) - 3, int(width));
    const int bottom = std::min<int>(px(place.top + place.height) - 3, int(height));
    if (pixelBytes < 1 || pixels + qint64(bytesPerLine) * height > dump.size() || left >= right ||
        top >= bottom)
        fail(QStringLiteral("the window's picture does not cover the place looked at"));
    const QByteArray background =
        dump.mid(pixels + qint64(top) * bytesPerLine + left * pixelBytes, pixelBytes);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (dump.mid(pixels + qint64(y) * bytesPerLine + x * pixelBytes, pixelBytes) != background)
                return true;
    return false;
}

void TestEndToEnd::waitUntilShows(qulonglong window, const Place& place, const QString& what) {
    QElapsedTimer clock;
    clock.start();
    while (!showsSomething(window, place)) {
        if (clock.elapsed() > waitMs)
            fail(QStringLiteral("\"%1\" does not show %2").arg(titleOf(window), what));
        QThread::msleep(50);
    }
}

// Waits until the window is the active one, as it becomes when a box over it or an editor beside it has
// closed: keys go to the active window.
void TestEndToEnd::waitUntilActive(qulonglong window, const QString& input) {
    QElapsedTimer clock;
    clock.start();
    qulonglong active = 0;
    while ((active = activeWindow()) != window) {
        if (clock.elapsed() > waitMs)
            fail(QStringLiteral("%1 meant for \"%2\" (%3), but \"%4\" (%5) is active")
                     .arg(input, titleOf(window))
                     .arg(window)
                     .arg(titleOf(active))
                     .arg(active));
        QThread::msleep(50);
    }
}

// Keys whose effect cannot be seen (or must not happen), sent as they are.
void TestEndToEnd::sendKeys(qulonglong window, const QStringList& keys) {
    waitUntilActive(window, QStringLiteral("keys ") + keys.join(QLatin1Char(' ')));
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

// Keys one at a time, each once the window shows the one before it taken.
void TestEndToEnd::key(qulonglong window, const QStringList& keys) {
    for (const QString& name : keys) {
        const QByteArray before = looks(window);
        sendKeys(window, {name});
        waitUntilTaken(window, before, QStringLiteral("the key ") + name);
    }
}

// Text a character at a time, each once the one before it shows.
void TestEndToEnd::type(qulonglong window, const QString& text) {
    for (const QChar c : text) {
        waitUntilActive(window, QStringLiteral("typing"));
        const QByteArray before = looks(window);
        xdotool({QStringLiteral("type"), QString(c)});
        waitUntilTaken(window, before, QStringLiteral("typing ") + c);
    }
}

void TestEndToEnd::startProgram() {
    dieWithParent(m_program);
    m_program.setProcessEnvironment(m_env);
    m_program.setWorkingDirectory(m_home);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    if (m_wine) {
        // From the program's own folder, as a double click starts it; the windows on the test's display.
        m_program.setWorkingDirectory(QFileInfo(m_executable).absolutePath());
        m_program.start(QStringLiteral("wine"),
                        {m_executable, QStringLiteral("-platform"), QStringLiteral("windows")});
    } else {
        m_program.start(m_executable, {});
    }
    if (!m_program.waitForStarted(waitMs))
        fail(QStringLiteral("the program did not start"));
}

// The failure with its step and what the program printed; the program is ended, so the next test starts
// it afresh.
QString TestEndToEnd::failedStep(const StepFailed& failed) {
    const QString output = QString::fromLocal8Bit(m_program.readAll()).trimmed();
    endProgram();
    return QStringLiteral("step \"%1\": %2%3")
        .arg(m_step, failed.what,
             output.isEmpty() ? QString() : QStringLiteral("\nprogram output: ") + output);
}

void TestEndToEnd::endProgram() {
    stop(m_program);
    if (m_wine) {
        QProcess server;
        server.setProcessEnvironment(m_env);
        server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        server.waitForFinished(waitMs);
    }
}

void TestEndToEnd::companionStep() {
    step(QStringLiteral("the Windows companion sets the money of the second save"));
    const QString tool = QFileInfo(m_executable).absolutePath() + QStringLiteral("/tarvolen-save.exe");
    int code = 0;
    runWine({tool, QStringLiteral("set"), shownPath(2), QStringLiteral("funds"), QStringLiteral("777")},
            &code);
    if (code != 0)
        fail(QStringLiteral("tarvolen-save.exe ended with code %1").arg(code));
    putLong(2, 40, 777);
    expectSaves();
}

void TestEndToEnd::waitForExit() {
    if (!m_program.waitForFinished(waitMs))
        fail(QStringLiteral("the program did not end"));
    // A process killed by a signal has that signal as its code: told apart, a kill is not taken for the
    // program's own exit code (under Wine the low byte of its Windows status).
    if (m_program.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("the program was killed by signal %1: %2")
                 .arg(m_program.exitCode())
                 .arg(QString::fromLocal8Bit(m_program.readAll())));
    if (m_program.exitCode() != 0)
        fail(QStringLiteral("the program ended with code %1: %2")
                 .arg(m_program.exitCode())
                 .arg(QString::fromLocal8Bit(m_program.readAll())));
}

// The usage notice, closed with Enter, then a key on the intro window; returns the window that follows.
qulonglong TestEndToEnd::passNoticeAndIntro(const QSize& next) {
    const qulonglong notice = waitForWindow(QStringLiteral("使用提示"));
    key(notice, {QStringLiteral("Return")});
    waitUntilGone(notice);
    const qulonglong fm1 = waitForWindow(mainTitle, fm1Size);
    // The intro goes at the key's press. The key is let go only once the next window is active, as a
    // hand does: let go in between, Wine gives the release to no window and takes the next press of the
    // same key for a repeat, which a check box does not take.
    waitUntilActive(fm1, QStringLiteral("the key space"));
    xdotool({QStringLiteral("keydown"), QStringLiteral("space")});
    waitUntilGone(fm1);
    const qulonglong shown = waitForWindow(mainTitle, next);
    waitUntilActive(shown, QStringLiteral("letting go of space"));
    xdotool({QStringLiteral("keyup"), QStringLiteral("space")});
    return shown;
}

// Message boxes are answered from the keyboard: Enter for OK, the underlined letters for Yes and No.
void TestEndToEnd::answerBox(const QString& keyName) {
    const qulonglong box = waitForWindow(boxTitle);
    key(box, {keyName});
    waitUntilGone(box);
}

void TestEndToEnd::putWord(int digit, int offset, qint16 value) {
    qToLittleEndian(value, m_expected[digit].data() + offset);
}

void TestEndToEnd::putLong(int digit, int offset, qint32 value) {
    qToLittleEndian(value, m_expected[digit].data() + offset);
}

// Reads each save afresh by its path (a save may be replaced rather than rewritten) until all three hold
// what they should.
void TestEndToEnd::expectSaves() {
    QElapsedTimer clock;
    clock.start();
    QString report;
    while (true) {
        report.clear();
        for (int digit = 1; digit <= 3; ++digit) {
            const QByteArray actual = FixtureSave::readFile(savePath(digit));
            if (actual.size() != m_expected[digit].size()) {
                report += QStringLiteral("%1.RPG is %2 bytes long, not %3; ")
                              .arg(digit)
                              .arg(actual.size())
                              .arg(m_expected[digit].size());
                continue;
            }
            const QList<qint64> offsets = FixtureSave::differences(actual, m_expected[digit]);
            if (offsets.isEmpty())
                continue;
            report += QStringLiteral("%1.RPG differs at %2 offsets:").arg(digit).arg(offsets.size());
            for (qint64 offset : offsets.mid(0, 8))
                report += QStringLiteral(" %1 holds %2, not %3;")
                              .arg(offset)
                              .arg(quint8(actual[offset]), 2, 16, QLatin1Char('0'))
                              .arg(quint8(m_expected[digit][offset]), 2, 16, QLatin1Char('0'));
            report += QLatin1Char(' ');
        }
        if (report.isEmpty())
            return;
        if (clock.elapsed() > waitMs)
            fail(report.trimmed());
        QThread::msleep(50);
    }
}

// The stored settings, read again until they are what they should be: under Wine each read is a
// program of its own that may fail on a busy machine.
void TestEndToEnd::expectSettings(const QString& path, const QString& sele) {
    QElapsedTimer clock;
    clock.start();
    QString storedPath, storedSele;
    while ((storedPath = setting(QStringLiteral("path"))) != path ||
           (storedSele = setting(QStringLiteral("sele"))) != sele) {
        if (clock.elapsed() > waitMs)
            fail(QStringLiteral("stored path \"%1\" and sele \"%2\", not \"%3\" and \"%4\"")
                     .arg(storedPath, storedSele, path, sele));
        QThread::msleep(100);
    }
}

QString TestEndToEnd::runWine(const QStringList& args, int* exitCode) {
    QProcess wine;
    wine.setProcessEnvironment(m_env);
    // Drive C: is all the prefix shows of the machine.
    wine.setWorkingDirectory(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c"));
    wine.start(QStringLiteral("wine"), args);
    if (!wine.waitForFinished(waitMs)) {
        wine.kill();
        wine.waitForFinished();
        fail(QStringLiteral("wine %1 hung").arg(args.join(QLatin1Char(' '))));
    }
    if (exitCode)
        *exitCode = wine.exitCode();
    return QString::fromUtf8(wine.readAllStandardOutput());
}

namespace {

// The values of a registry export (REGEDIT5: UTF-16, "name"="value" with \\ and \" escaped).
QMap<QString, QString> exportedValues(const QByteArray& file) {
    QMap<QString, QString> values;
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData()), file.size() / 2);
    const QRegularExpression line(
        QStringLiteral("^\"((?:[^\"\\\\]|\\\\.)*)\"=\"((?:[^\"\\\\]|\\\\.)*)\"\\s*$"),
        QRegularExpression::MultilineOption);
    const QRegularExpression escape(QStringLiteral("\\\\(.)"));
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name = m.captured(1), value = m.captured(2);
        name.replace(escape, QStringLiteral("\\1"));
        value.replace(escape, QStringLiteral("\\1"));
        values.insert(name.toLower(), value);
    }
    return values;
}
} // namespace

bool TestEndToEnd::settingsStored() {
    if (!m_wine)
        return QFile::exists(m_ini);
    int code = 0;
    runWine({QStringLiteral("reg"), QStringLiteral("query"), registryKey}, &code);
    return code == 0;
}

QString TestEndToEnd::setting(const QString& key) {
    if (m_wine) {
        // Exported to a file: the console output of reg would be in the prefix's code page.
        const QString file = qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c/e2e-settings.reg");
        QFile::remove(file);
        int code = 0;
        runWine({QStringLiteral("reg"), QStringLiteral("export"), registryKey,
                 QStringLiteral("C:\\e2e-settings.reg"), QStringLiteral("/y")},
                &code);
        return code == 0 ? exportedValues(FixtureSave::readFile(file)).value(key.toLower()) : QString();
    }
    QSettings ini(m_ini, QSettings::IniFormat);
    return ini.value(QStringLiteral("tarvolen/") + key).toString();
}

void TestEndToEnd::playerSession() {
    try {
        step(QStringLiteral("leaving the intro"));
        startProgram();
        qulonglong bj1 = passNoticeAndIntro(bj1Size);
        if (visibleWindows(mainTitle).size() != 1)
            fail(QStringLiteral("another window shows beside the folder window"));
        if (settingsStored())
            fail(QStringLiteral("settings were stored before the folder window stored them"));
        expectSaves();

        step(QStringLiteral("folder window: game folder chosen, skip box ticked from the keyboard, OK"));
        // The list stands on the home folder (under Wine on c:\), or on the game folder when the search
        // found it in time; the saves in the file list tell which. The game folder is an entry below.
        clickAndWait(bj1, bj1Dir1);
        if (!showsSomething(bj1, bj1File1)) {
            if (m_wine) {
                // The folder's first letter picks it from the list (Wine takes the End key for Home).
                type(bj1, QStringLiteral("Z"));
                key(bj1, {QStringLiteral("Return")});
            } else {
                // Typed, as in file dialogs: Ctrl+L, the path from the home folder, Enter.
                key(bj1, {QStringLiteral("ctrl+l")});
                type(bj1, QStringLiteral("~/game"));
                key(bj1, {QStringLiteral("Return")});
            }
            waitUntilShows(bj1, bj1File1, QStringLiteral("the saves of the game folder"));
        }
        // Alt+V, the access key of Label4, puts the focus on the drive list; down the column of buttons
        // (OK, exit, forum, about), the box comes next.
        key(bj1, QStringList{QStringLiteral("alt+v")} << QStringList(5, QStringLiteral("Tab"))
                                                      << QStringLiteral("space"));
        click(bj1, bj1Command1);
        waitUntilGone(bj1);
        qulonglong bj2 = waitForWindow(mainTitle, bj2Size);
        expectSettings(m_gameShown, QStringLiteral("1"));
        expectSaves();

        step(QStringLiteral("ending the program from the main window"));
        click(bj2, bj2Command2);
        waitForExit();
        expectSaves();

        step(QStringLiteral("second start, straight to the main window"));
        startProgram();
        bj2 = passNoticeAndIntro(bj2Size);
        if (visibleWindows(mainTitle).size() != 1)
            fail(QStringLiteral("another window shows beside the main window"));
        expectSaves();

        step(QStringLiteral("third tab clicked, then the party boost"));
        click(bj2, tab3X, tabsY);
        click(bj2, bj2Bcsm);
        for (int row : {1, 2, 3, 4, 5, 12, 13, 14, 15, 16})
            for (int member = 1; member <= 5; ++member)
                putWord(3, 580 + 12 * (row - 1) + 2 * (member - 1), row == 1 ? 99 : row <= 5 ? 999 : 5000);
        expectSaves();
        answerBox(QStringLiteral("Return"));

        // The menu opens under the selected third tab, not under whichever tab is in the middle.
        for (const QString& keys : {QStringLiteral("Menu"), QStringLiteral("shift+F10")}) {
            step(QStringLiteral("the selected tab's menu from the keyboard: ") + keys);
            // The menu is a window of its own. Another may show meanwhile (a tooltip of the button under
            // the pointer, gone again at the key), and Wine maps a menu before it moves it to its place, so
            // what is waited for is a new window under the third tab.
            const QList<qulonglong> before = visibleWindows(QString());
            sendKeys(bj2, {keys});
            QElapsedTimer clock;
            clock.start();
            qulonglong menu = 0;
            while (!menu && clock.elapsed() < waitMs) {
                for (qulonglong w : visibleWindows(QString()))
                    if (w != bj2 && !before.contains(w) &&
                        qAbs(positionOf(w).x() - positionOf(bj2).x() - tab3X) <= 30)
                        menu = w;
                if (!menu)
                    QThread::msleep(50);
            }
            if (!menu) {
                QString seen;
                for (qulonglong w : visibleWindows(QString()))
                    seen += QStringLiteral(" [\"%1\" %2x%3 at %4 from the window's left]")
                                .arg(titleOf(w))
                                .arg(sizeOf(w).width())
                                .arg(sizeOf(w).height())
                                .arg(positionOf(w).x() - positionOf(bj2).x());
                fail(QStringLiteral("no menu opened under the third tab, %1 pixels from the window's left;"
                                    " windows:%2")
                         .arg(tab3X)
                         .arg(seen));
            }
            sendKeys(bj2, {QStringLiteral("Escape")});
            waitUntilGone(menu);
        }
        expectSaves();

        step(QStringLiteral("full inventory"));
        const QByteArray boosted = m_expected[3];
        click(bj2, bj2Allt);
        for (int item = 61; item <= 294; ++item) {
            const int offset = 1728 + 6 * (item - 61);
            putWord(3, offset, qint16(item));
            putWord(3, offset + 2, item <= 262 ? 100 : 5);
            putWord(3, offset + 4, 0);
        }
        expectSaves();
        answerBox(QStringLiteral("Return"));

        step(QStringLiteral(
            "Ctrl+Z takes the full inventory back and keeps the boost; Ctrl+Shift+Z gives it again"));
        const QByteArray withItems = m_expected[3];
        m_expected[3] = boosted;
        key(bj2, {QStringLiteral("ctrl+z")});
        expectSaves();
        m_expected[3] = withItems;
        key(bj2, {QStringLiteral("ctrl+shift+z")});
        expectSaves();

        step(QStringLiteral("spell editor: 295 unticked, 310 ticked, Enter"));
        click(bj2, bj2Command5);
        qulonglong magic = waitForWindow(QStringLiteral("修改法术 - ") + QStringLiteral(" 进度三 ") +
                                         QLatin1Char(' ') + shownPath(3));
        click(magic, spellBox(1));
        click(magic, spellBox(16));
        key(magic, {QStringLiteral("Return")});
        waitUntilGone(magic);
        bj2 = waitForWindow(mainTitle, bj2Size);
        putWord(3, 892, 300);
        putWord(3, 892 + 12, 310);
        expectSaves();

        step(QStringLiteral("spell editor: a tick abandoned with Esc"));
        click(bj2, bj2Command5);
        // Back in the main window the first slot is the current one again.
        magic = waitForWindow(QStringLiteral("修改法术 - ") + QStringLiteral(" 进度一 ") + QLatin1Char(' ') +
                              shownPath(1));
        click(magic, spellBox(2));
        key(magic, {QStringLiteral("Escape")});
        waitUntilGone(magic);
        bj2 = waitForWindow(mainTitle, bj2Size);
        expectSaves();

        const QString moneyTitle =
            QStringLiteral("修改金钱 - ") + QStringLiteral(" 进度一 ") + QLatin1Char(' ') + shownPath(1);
        step(QStringLiteral("money editor: amount typed, Enter"));
        click(bj2, bj2Moneyb);
        qulonglong money = waitForWindow(moneyTitle);
        // The focus starts on OK; Cancel and then the amount box follow.
        key(money, {QStringLiteral("Tab"), QStringLiteral("Tab")});
        type(money, QStringLiteral("654321"));
        key(money, {QStringLiteral("Return")});
        waitUntilGone(money);
        bj2 = waitForWindow(mainTitle, bj2Size);
        putLong(1, 40, 654321);
        expectSaves();

        step(QStringLiteral("money editor: amount from the slider, OK"));
        click(bj2, bj2Moneyb);
        money = waitForWindow(moneyTitle);
        // The slider follows the amount box; three steps right is position 3, and a click on the track right
        // of the handle adds a page of 5.
        key(money, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                    QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right")});
        click(money, px(600 + 2295 * 9 / 10), sliderGrooveY);
        click(money, moneyCommand1);
        waitUntilGone(money);
        bj2 = waitForWindow(mainTitle, bj2Size);
        putLong(1, 40, 2000 * 8 * 8);
        expectSaves();

        step(QStringLiteral("special edits: x, y and scene typed, confirmed with Yes"));
        click(bj2, bj2Command4);
        qulonglong ts = waitForWindow(QStringLiteral("特殊修改"));
        click(ts, tsText1);
        type(ts, QStringLiteral("1500"));
        key(ts, {QStringLiteral("Tab"), QStringLiteral("Tab")}); // past UpDown1 to Text2, whole text selected
        type(ts, QStringLiteral("900"));
        click(ts, tsText5);
        type(ts, QStringLiteral("123"));
        sendKeys(ts, {QStringLiteral("Return")});
        expectNoWindow(boxTitle, QStringLiteral("Enter pressed a button of the special edits window"));
        click(ts, tsCommand1);
        answerBox(QStringLiteral("y"));
        waitUntilGone(ts);
        bj2 = waitForWindow(mainTitle, bj2Size);
        const QByteArray beforeSpecial = m_expected[1];
        putWord(1, 2, 1500);
        putWord(1, 4, 900);
        putWord(1, 8, 123);
        expectSaves();

        step(QStringLiteral("the keys reach the main window again without a click: Ctrl+Z, Ctrl+Shift+Z"));
        const QByteArray special = m_expected[1];
        m_expected[1] = beforeSpecial;
        key(bj2, {QStringLiteral("ctrl+z")});
        expectSaves();
        m_expected[1] = special;
        key(bj2, {QStringLiteral("ctrl+shift+z")});
        expectSaves();

        step(QStringLiteral("special edits: save counter typed, abandoned with No"));
        click(bj2, bj2Command4);
        ts = waitForWindow(QStringLiteral("特殊修改"));
        click(ts, tsText3);
        type(ts, QStringLiteral("300"));
        click(ts, tsCommand1);
        answerBox(QStringLiteral("n"));
        waitUntilGone(ts);
        bj2 = waitForWindow(mainTitle, bj2Size);
        expectSaves();

        step(QStringLiteral("special edits: save counter typed, left with Esc"));
        click(bj2, bj2Command4);
        ts = waitForWindow(QStringLiteral("特殊修改"));
        click(ts, tsText3);
        type(ts, QStringLiteral("301"));
        key(ts, {QStringLiteral("Escape")});
        waitUntilGone(ts);
        bj2 = waitForWindow(mainTitle, bj2Size);
        expectSaves();

        step(QStringLiteral("money editor: amount typed, left with Esc"));
        click(bj2, bj2Moneyb);
        money = waitForWindow(moneyTitle);
        key(money, {QStringLiteral("Tab"), QStringLiteral("Tab")});
        type(money, QStringLiteral("42"));
        key(money, {QStringLiteral("Escape")});
        waitUntilGone(money);
        bj2 = waitForWindow(mainTitle, bj2Size);
        expectSaves();

        step(QStringLiteral("reset of the stored settings"));
        click(bj2, bj2Command1);
        QElapsedTimer clock;
        clock.start();
        while (!setting(QStringLiteral("path")).isEmpty() || !setting(QStringLiteral("sele")).isEmpty()) {
            if (clock.elapsed() > waitMs)
                fail(QStringLiteral("the settings are still stored"));
            QThread::msleep(50);
        }
        expectSaves();
        click(bj2, bj2Command2);
        waitForExit();

        step(QStringLiteral("start after the reset, to the folder window and out by its exit button"));
        startProgram();
        bj1 = passNoticeAndIntro(bj1Size);
        click(bj1, bj1Exit);
        waitForExit();
        if (setting(QStringLiteral("sele")) != QLatin1String("0"))
            fail(QStringLiteral("stored sele \"%1\", not \"0\"").arg(setting(QStringLiteral("sele"))));
        expectSaves();
        if (m_wine)
            companionStep();

    } catch (const StepFailed& failed) {
        QFAIL(qPrintable(failedStep(failed)));
    }
}

// A new player's way through the editors: typing past the money limit a key at a time, a click on the
// disabled main window behind an editor, and Enter on a focused button.
void TestEndToEnd::editorsStayInFront() {
    try {
        step(QStringLiteral("start straight to the main window"));
        if (m_wine) {
            // Where the Windows program keeps its settings.
            for (const auto& [name, value] : {std::pair{QStringLiteral("path"), m_gameShown},
                                              std::pair{QStringLiteral("sele"), QStringLiteral("1")}}) {
                int code = -1;
                runWine({QStringLiteral("reg"), QStringLiteral("add"), registryKey, QStringLiteral("/v"),
                         name, QStringLiteral("/d"), value, QStringLiteral("/f")},
                        &code);
                if (code != 0)
                    fail(QStringLiteral("the registry took no %1").arg(name));
            }
        } else {
            QSettings ini(m_ini, QSettings::IniFormat);
            ini.setValue(QStringLiteral("tarvolen/path"), m_game);
            ini.setValue(QStringLiteral("tarvolen/sele"), QStringLiteral("1"));
        }
        startProgram();
        qulonglong bj2 = passNoticeAndIntro(bj2Size);

        step(QStringLiteral("money editor: far past the limit, typed a key at a time"));
        const QString moneyTitle =
            QStringLiteral("修改金钱 - ") + QStringLiteral(" 进度一 ") + QLatin1Char(' ') + shownPath(1);
        click(bj2, bj2Moneyb);
        qulonglong money = waitForWindow(moneyTitle);
        key(money, {QStringLiteral("Tab"), QStringLiteral("Tab")});
        type(money, QStringLiteral("20000000"));
        // The ninth digit leaves the box at the limit it already shows, so there is nothing to wait for.
        sendKeys(money, {QStringLiteral("0")});

        step(QStringLiteral("a click on the disabled main window beside the money editor"));
        // Below the first frame, where the money editor does not cover the main window.
        click(bj2, px(600), px(4500));
        QThread::msleep(quietMs);
        money = waitForWindow(moneyTitle);
        QThread::msleep(quietMs);
        if (activeWindow() != money)
            fail(QStringLiteral("the main window took the front from the money editor: \"%1\" is active")
                     .arg(titleOf(activeWindow())));
        key(money, {QStringLiteral("Return")});
        waitUntilGone(money);
        bj2 = waitForWindow(mainTitle, bj2Size);
        putLong(1, 40, 16000000);
        expectSaves();

        step(QStringLiteral("special edits: Enter on the focused OK button"));
        click(bj2, bj2Command4);
        const qulonglong ts = waitForWindow(QStringLiteral("特殊修改"));
        click(ts, tsText1);
        // Text1, UpDown1, Text2, UpDown2, then Command1.
        key(ts, QStringList(4, QStringLiteral("Tab")));
        sendKeys(ts, {QStringLiteral("Return")}); // its box is waited for
        answerBox(QStringLiteral("n"));
        waitUntilGone(ts);
        bj2 = waitForWindow(mainTitle, bj2Size);
        expectSaves();

        click(bj2, bj2Command2);
        waitForExit();
        expectSaves();
    } catch (const StepFailed& failed) {
        QFAIL(qPrintable(failedStep(failed)));
    }
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"

#include "QtPlatform.h"

#include "DisplayText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

QtPlatform::QtPlatform() : m_settings(NativeSettingsStore::defaultFolder()) {}

Platform::Answer QtPlatform::messageBox(const QString& text, const QString& title, Buttons buttons,
                                        Icon icon) {
    return messageBoxFor(QApplication::activeWindow(), text, title, buttons, icon);
}

Platform::Answer QtPlatform::messageBoxFor(QWidget* owner, const QString& text, const QString& title,
                                           Buttons buttons, Icon icon) {
    const QPointer<QWidget> window(owner);
    const Answer answer = showBox(owner, text, title, buttons, icon);
    // Back to the window the box belonged to, not to whichever window the desktop picks.
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
    return answer;
}

Platform::Answer QtPlatform::showBox(QWidget* owner, const QString& text, const QString& title,
                                     Buttons buttons, Icon icon) {
    QMessageBox box(owner);
    box.setWindowTitle(title.isEmpty() ? programTitle : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
    box.setIcon(icon == Icon::Information ? QMessageBox::Information
                : icon == Icon::Question  ? QMessageBox::Question
                                          : QMessageBox::NoIcon);
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Answer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtPlatform::beep() {
    QApplication::beep();
}

bool QtPlatform::startProgram(const QString& program, const QStringList& arguments,
                              std::function<void(int exitCode)> failedLater) {
#ifndef Q_OS_WIN
    if (failedLater) {
        // Watched to its end, which for a page opener comes once the browser has the page. Nothing ties
        // it to the editor: no pipes (a browser the opener runs in its place would die of a closed one),
        // and it is never killed, not even when the editor ends first.
        auto* process = new QProcess;
        process->setProgram(program);
        process->setArguments(arguments);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, &m_watch,
                         [process, failedLater](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (code != 0 || status != QProcess::NormalExit)
                                 failedLater(status == QProcess::NormalExit ? code : -1);
                         });
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            return false;
        }
        return true;
    }
#else
    (void)failedLater;
#endif
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
#ifdef Q_OS_WIN
    // The page opener is asked to start minimized, with the focus.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_SHOWMINIMIZED;
    });
#endif
    return process.startDetached();
}

SettingsStore& QtPlatform::settings() {
    return m_settings;
}

void QtPlatform::quit() {
    QCoreApplication::exit(0);
}

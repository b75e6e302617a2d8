#pragma once

#include "files/NativeSettingsStore.h"
#include "services/Platform.h"

#include <QObject>

// The real desktop behind the seam: QMessageBox, QApplication::beep, QProcess and the desktop's settings
// store.
class QtPlatform : public Platform {
public:
    QtPlatform();

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    Answer messageBoxFor(QWidget* owner, const QString& text, const QString& title, Buttons buttons,
                         Icon icon) override;
    void beep() override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      std::function<void(int exitCode)> failedLater) override;
    SettingsStore& settings() override;
    void quit() override;

private:
    static Answer showBox(QWidget* owner, const QString& text, const QString& title, Buttons buttons,
                          Icon icon);

    NativeSettingsStore m_settings;
    // Watches the programs started; a program's end is reported only while the platform lives.
    QObject m_watch;
};

#pragma once

#include "files/SettingsStore.h"
#include "services/Platform.h"

#include <QList>
#include <QMap>
#include <QQueue>

#include <functional>

// Settings kept in memory, with names folded as the real store folds them.
class MemorySettingsStore : public SettingsStore {
public:
    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& fallback = QString()) const override;
    FileResult write(const QString& app, const QString& section, const QString& key,
                     const QString& value) override;
    FileResult deleteSection(const QString& app, const QString& section) override;
    // A full disk, while failWrites is set.
    FileResult failure() const override;

    bool failWrites = false;       // writes and deletions fail
    QMap<QString, QString> values; // "app/section/key", folded
};

// Stands in for the desktop: records every message box and answers it, counts beeps, started programs
// and the end of the program.
class RecordingPlatform : public Platform {
public:
    struct Message {
        QString text;
        QString title; // as the caller gave it; empty means the program's title
        Buttons buttons;
        Icon icon;
        const QWidget* owner = nullptr; // the window the box belongs to; none when it gave none
    };

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    Answer messageBoxFor(QWidget* owner, const QString& text, const QString& title, Buttons buttons,
                         Icon icon) override;
    void beep() override { ++beeps; }
    bool startProgram(const QString& program, const QStringList& arguments,
                      std::function<void(int exitCode)> failedLater) override;
    SettingsStore& settings() override { return store; }
    void quit() override { ++quits; }

    // Answers for the coming Yes/No/Cancel boxes, in order; when none is queued such a box answers Cancel.
    QQueue<Answer> answers;
    // Runs while a box is "up", before it is answered, so a test can look at the windows behind it.
    std::function<void(const Message&)> whileShown;

    QList<Message> messages;
    int beeps = 0;
    int quits = 0;
    QList<QStringList> started; // program followed by its arguments, also those that failed to start
    bool startsFail = false;    // every start fails, as when the program is not installed
    // What each program started would run on ending in failure; a test calls it to end one so.
    QList<std::function<void(int exitCode)>> failedLater;
    MemorySettingsStore store;

    const Message& lastMessage() const { return messages.last(); }
};

/*
 * Replaces the settings store and the desktop with in-memory versions that tests can steer and
 * inspect. Settings live in one map under folded paths, and a single flag makes changes to them
 * fail. Message boxes and program starts are logged as they arrive, then answered from values the
 * test has set beforehand.
 */
#include "RecordingPlatform.h"

#include <cerrno>

namespace {
QString path(const QString& app, const QString& section, const QString& key = QString()) {
    // Without a key the path keeps its closing slash, so it serves as a section prefix: "App" and
    // "Main" give "app/main/", which doesn't match keys of a section "Main2".
    return (app + QLatin1Char('/') + section + QLatin1Char('/') + key).toLower();
}
} // namespace

QString MemorySettingsStore::read(const QString& app, const QString& section, const QString& key,
                                  const QString& fallback) const {
    return values.value(path(app, section, key), fallback);
}

FileResult MemorySettingsStore::write(const QString& app, const QString& section, const QString& key,
                                      const QString& value) {
    if (failWrites)
        return failure();
    values.insert(path(app, section, key), value);
    return {};
}

FileResult MemorySettingsStore::deleteSection(const QString& app, const QString& section) {
    if (failWrites)
        return failure();
    const QString prefix = path(app, section);
    // erase returns the following entry, so the loop steps forward only when it keeps one.
    for (auto it = values.begin(); it != values.end();)
        it = it.key().startsWith(prefix) ? values.erase(it) : std::next(it);
    return {};
}

FileResult MemorySettingsStore::failure() const {
    // Follows the flag as it stands now: once failWrites is cleared, an earlier failure is no
    // longer reported.
    return failWrites ? FileResult::failed(FileResult::Role::Settings, QStringLiteral("/memory/myapp.ini"),
                                           FileResult::Failure::Write, ENOSPC)
                      : FileResult();
}

Platform::Answer RecordingPlatform::messageBox(const QString& text, const QString& title, Buttons buttons,
                                               Icon icon) {
    return messageBoxFor(nullptr, text, title, buttons, icon);
}

Platform::Answer RecordingPlatform::messageBoxFor(QWidget* owner, const QString& text, const QString& title,
                                                  Buttons buttons, Icon icon) {
    // Recorded before whileShown runs, so the callback already finds this box in the list.
    messages.append({text, title, buttons, icon, owner});
    if (whileShown)
        whileShown(messages.last());
    // An Ok box takes nothing from the queue, leaving the queued answers for boxes with a choice.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answers.isEmpty() ? Answer::Cancel : answers.dequeue();
}

bool RecordingPlatform::startProgram(const QString& program, const QStringList& arguments,
                                     std::function<void(int exitCode)> ended) {
    started.append(QStringList{program} + arguments);
    // Both lists grow even when the start fails, so equal indexes in them belong to the same call.
    failedLater.append(std::move(ended));
    return !startsFail;
}

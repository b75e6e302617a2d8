#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class SettingsStore;

// The thin seam between the program and the desktop: message boxes, the beep, starting another program,
// the settings store and ending the program. Tests put a recorder in its place.
class Platform {
public:
    enum class Buttons { Ok, YesNoCancel };
    enum class Icon { None, Information, Question };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Platform() = default;

    // A modal message box. Lines of `text` are joined by carriage returns (code 13); an empty title
    // shows the program's title. Closing a Yes/No/Cancel box without choosing answers Cancel.
    virtual Answer messageBox(const QString& text, const QString& title = QString(),
                              Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // The same box, belonging to `owner`: it stands in front of that window, and that window is active
    // again once it closes.
    virtual Answer messageBoxFor(QWidget* owner, const QString& text, const QString& title = QString(),
                                 Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        (void)owner;
        return messageBox(text, title, buttons, icon);
    }
    virtual void beep() = 0;
    // Starts `program` with `arguments`, never through a shell, and does not wait for it. False when it
    // could not be started. `failedLater` runs later, from the event loop, should the program end in failure
    // (a page opener that finds no browser), with its exit code; where a failure cannot be told
    // (Windows' explorer answers 1 either way) it never runs.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              std::function<void(int exitCode)> failedLater = {}) = 0;
    virtual SettingsStore& settings() = 0;
    // Ends the program at once, without running any window's closing handling.
    virtual void quit() = 0;
};

// The caption of every message box that gives none of its own.
inline const QString programTitle = QStringLiteral("Tarvolen修改器");

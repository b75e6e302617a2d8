#pragma once

#include "services/Platform.h"

#include <QWidget>

class FileResult;
class Services;
class WindowPlacer;
struct ProgramState;
class QPushButton;

// What the three editor windows share: each stands in front of the main window while it is open and
// disables it, reads the current save on its first activation and keeps the user's edits on later ones,
// refuses to open on a folder without a save, and shows its messages as its own. A window built on it
// holds its widgets, its read and its write, and is of the dialog type: desktops keep only such a window
// above the one it belongs to.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    // Always a window of its own: as a child of the main window it would be disabled with it.
    EditorWindow(Services& services, WindowPlacer& places);

    // The save the window read its values from; empty until it has read one.
    QString readSave() const { return m_readSave; }
    // Another program changed that save on disk: the window says so in a bar of its own, below what it
    // shows, and offers to read the save again. Its write keeps refusing to go over the change.
    virtual void saveChangedOnDisk();
    bool showsChangedNotice() const;

protected:
    Services& services() const { return m_services; }
    ProgramState& state() const;

    // What the user is told when the folder holds no save to edit.
    void setNoSaveMessage(const QString& text) { m_noSave = text; }
    // "当前没有可以修改的进度文件，无法修改" `what`, and where a save comes from.
    static QString noSaveToEdit(const QString& what);
    // With a title, each activation sets the caption to it followed by the selected slot and its save;
    // without one the caption stays as it is.
    void setCaptionTitle(const QString& title) { m_captionTitle = title; }
    // Reads the save into the widgets; false when it could not, after saying why.
    virtual bool read() = 0;
    // Runs on every activation once the save has been read.
    virtual void activated() {}
    // Runs when the window closes, after `loaded` is cleared.
    virtual void closed() {}
    // Before the save is read again: the widgets as they were before the first read.
    virtual void clearForReading() {}

    // Enter anywhere presses `enter`; Esc presses `escape`, or closes the window without writing when
    // there is none. `enter` may be none.
    void setKeyButtons(QPushButton* enter, QPushButton* escape);

    // A message box of this window: it stands in front of it, and the window is active again once it closes.
    Platform::Answer message(const QString& text, Platform::Buttons buttons = Platform::Buttons::Ok,
                             Platform::Icon icon = Platform::Icon::None);
    void closeWithMessage(const QString& text);
    // A failed job on the save, framed as every window frames one; see CommonActions::failureText.
    void showFailure(const QString& job, const FileResult& failure);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activation();
    void readAgain();
    void hideChangedNotice();

    Services& m_services;
    WindowPlacer& m_places;
    QString m_noSave;
    QString m_captionTitle;
    QPushButton* m_enter = nullptr;
    QPushButton* m_escape = nullptr;
    bool m_open = false;
    bool m_loaded = false;
    QString m_readSave;
    QWidget* m_changedNotice = nullptr; // made the first time it is needed
};

#pragma once

#include "editwindows/EditorWindow.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// The history of the current save: its steps newest first, each with its age and time, its source, its
// action and its changes. A step can be pinned so that it is never pruned, undone on its own (only its
// bytes, only where they are unchanged since), or the save brought back to how it was before it; both
// after a confirmation that lists what will change.
class HistoryWindow : public EditorWindow {
    Q_OBJECT
public:
    explicit HistoryWindow(Services& services, WindowPlacer& places);
    // The list follows the save: its own undos and restores, and the game's saves, read again at once.
    void saveChangedOnDisk() override;

protected:
    bool read() override;
    void activated() override;

private:
    void fill();
    int selectedStep() const;
    void selectionChanged();
    void pin();
    void undoStep();
    void restoreBefore();
    // Asks with the list of what will change; true when the user said yes.
    bool confirm(const QString& question, const QStringList& changes);

    QString m_save;
    QTreeWidget* m_steps = nullptr;
    QLabel* m_none = nullptr;
    QPushButton* m_pin = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_close = nullptr;
};

#pragma once

#include "editwindows/EditorWindow.h"
#include "savefile/SavePasses.h"

#include <QList>

#include <array>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class SelectAllBox;

// `memberf`: one party member's ten attributes and spells, each edited on its own. Made each time it is
// shown, deleted when it closes; the main window comes back on the same save and member.
class MemberWindow : public EditorWindow {
public:
    MemberWindow(Services& services, WindowPlacer& places, int member);

private:
    bool read() override;
    void closed() override;
    void clearForReading() override;

    void command1();
    void spellTicked(QListWidgetItem* item);
    void showWarning();
    QList<int> tickedBoxes() const;

    int m_member;
    QString m_path;    // the save that was read, and the one OK writes
    AttrTable m_attrs; // the tables as they were read
    SpellTable m_spells;
    std::array<SelectAllBox*, SaveLayout::attrRows + 1> m_boxes{}; // by attr_table row
    std::array<QString, SaveLayout::attrRows + 1> m_shown;         // each box's text as read
    QList<int> m_readBoxes;                                        // the spells ticked as read
    int m_boxLimit = 32;
    int m_unshown = 0;
    bool m_reading = false;

    QLabel* m_label2 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_warning = nullptr;
    QListWidget* m_magic = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};

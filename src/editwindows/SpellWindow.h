#pragma once

#include "EditorWindow.h"
#include "savefile/SavePasses.h"

#include <QList>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

// `magicf`: the spells one party member knows. Made each time it is shown, deleted when it closes.
class SpellWindow : public EditorWindow {
public:
    SpellWindow(Services& services, WindowPlacer& places);

private:
    bool read() override { return rdxs(); }
    void activated() override { chk(2); }
    void clearForReading() override;

    bool rdxs();
    void chk(int k);
    void command1();
    FileResult ps(const SpellTable& written);
    QList<int> tickedBoxes() const;

    std::array<QCheckBox*, 104> m_magic{}; // boxes 1 to 103; index 0 unused
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;

    int m_who = 0;
    int m_boxLimit = 32; // 32 less the member's spells that no box stands for
    int m_unshown = 0;   // those spells, kept as they are when writing back
};

#pragma once

#include "savefile/SavePasses.h"

#include <QList>
#include <QWidget>

#include <array>

class Program;
class QCheckBox;
class QLabel;
class QPushButton;

// `magicf`: the spells one party member knows. Made each time it is shown, deleted when it closes.
class SpellWindow : public QWidget {
    Q_OBJECT
public:
    explicit SpellWindow(Program& program, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activation();
    bool rdxs();
    void chk(int k);
    void command1();
    QList<int> tickedBoxes() const;
    void closeWithMessage(const QString& text);

    Program& m_program;
    std::array<QCheckBox*, 104> m_magic{}; // boxes 1 to 103; index 0 unused
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;

    bool m_loaded = false;
    bool m_closing = false;
    int m_who = 0;
    int m_boxLimit = 32; // 32 less the member's spells that no box stands for
    int m_unshown = 0;   // those spells, kept as they are when writing back
};

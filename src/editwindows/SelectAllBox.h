#pragma once

#include "rules/EditorRules.h"

#include <QLineEdit>

#include <functional>

// The editor windows' text box: a click selects its whole text and gives it the focus, and every change
// of its text, typed or set by the program, runs its check. A substitute the check puts in is selected,
// so the next key types over it. A limit it puts in leaves the caret at the end, unselected, and keys
// typed on at the end count as typed after what the user typed, not after the limit: "-12" stays at 0
// and "200000000" at 16000000, instead of running on from the limit into a number nobody typed.
class SelectAllBox : public QLineEdit {
    Q_OBJECT
public:
    using Check = std::function<EditorRules::BoxCheck(const QString&)>;

    explicit SelectAllBox(QWidget* parent = nullptr);
    void setCheck(Check check);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textWasChanged(const QString& text);
    void show(const EditorRules::BoxCheck& checked);

    Check m_check;
    bool m_checking = false;
    bool m_typing = false;
    // While the box shows a limit in place of what the user typed, with the caret still at its end.
    bool m_atLimit = false;
    QString m_typed; // what the user typed
    QString m_limit; // what the box shows instead
};

/*
 * Runs the check on each text change and puts its replacement into the box, remembering what was
 * typed when a limit takes its place. Key and input method events set m_typing around the base
 * handler, which tells typing from text set by the program; m_checking keeps the replacement from
 * being handled as a new edit.
 */
#include "SelectAllBox.h"

#include <QMouseEvent>

using EditorRules::BoxCheck;

SelectAllBox::SelectAllBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &SelectAllBox::textWasChanged);
    // Moving the caret or selecting ends typing on after a limit: what follows is a new edit.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (!m_checking && position != text().size())
            m_atLimit = false;
    });
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (!m_checking && hasSelectedText())
            m_atLimit = false;
    });
}

void SelectAllBox::setCheck(Check check) {
    m_check = std::move(check);
}

void SelectAllBox::textWasChanged(const QString& text) {
    if (m_checking || !m_check)
        return;
    // A key typed on at the end of a limit continues what the user typed, not the limit.
    const bool typedOn = m_typing && m_atLimit && text.size() > m_limit.size() && text.startsWith(m_limit) &&
                         cursorPosition() == text.size();
    // After "-1" became "0", typing 2 gives "02": the "2" after the limit is added to m_typed, and
    // "-12" is checked.
    const QString typed = typedOn ? m_typed + text.mid(m_limit.size()) : text;
    m_atLimit = false;
    BoxCheck checked = m_check(typed);
    // When the key was typed on, the box holds the limit plus that key, so it must be replaced
    // even if the check changes nothing.
    if (checked.change == BoxCheck::Change::None && typed == text)
        return;
    if (checked.change == BoxCheck::Change::Limited && m_typing) {
        m_atLimit = true;
        m_typed = typed;
        m_limit = checked.text;
    }
    show(checked);
}

void SelectAllBox::show(const BoxCheck& checked) {
    m_checking = true;
    setText(checked.text); // would pass the check again
    if (checked.change == BoxCheck::Change::Substituted)
        selectAll();
    else
        setCursorPosition(int(checked.text.size()));
    m_checking = false;
}

void SelectAllBox::mousePressEvent(QMouseEvent* event) {
    m_atLimit = false;
    QLineEdit::mousePressEvent(event);
}

void SelectAllBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Done after the base handler, so it also replaces a part selected by dragging.
        setSelection(0, int(text().size()));
        setFocus(Qt::MouseFocusReason);
    }
}

void SelectAllBox::keyPressEvent(QKeyEvent* event) {
    m_typing = true;
    QLineEdit::keyPressEvent(event);
    m_typing = false;
}

void SelectAllBox::inputMethodEvent(QInputMethodEvent* event) {
    m_typing = true;
    QLineEdit::inputMethodEvent(event);
    m_typing = false;
}

void SelectAllBox::focusOutEvent(QFocusEvent* event) {
    m_atLimit = false;
    QLineEdit::focusOutEvent(event);
}

#include "IndentDelegate.h"

#include <QStyle>

void IndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem indented = option;
    indented.rect.adjust(index.data(depthRole).toInt() * 8, 0, 0, 0);
    // The focus mark shows whenever the list has the focus, not only after a Tab.
    if (indented.state & QStyle::State_HasFocus)
        indented.state |= QStyle::State_KeyboardFocusChange;
    QStyledItemDelegate::paint(painter, indented, index);
}

#pragma once

#include <QStyledItemDelegate>

// Where a folder list's item keeps its folder and its depth below the root.
constexpr int depthRole = Qt::UserRole + 1;
constexpr int pathRole = Qt::UserRole;

// Indents each folder of the list by its depth below the root, as a tree of the current path.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

#pragma once

#include <QLabel>

// A label for a path that may be longer than the label: what does not fit is left out in the middle, so
// the last names (the file and its folder) and the start of the path stay in view; the whole path is its
// tooltip. text() stays the whole path.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Sets the path, shown and as tooltip.
    void setPath(const QString& path);
    // What the label shows, on as many lines as its height holds.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lines() const;
};

#pragma once

#include <QComboBox>
#include <QString>

// `Drive1`: the drive list: the drives on Windows, the mounted file systems' roots elsewhere.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The root of the chosen drive, with native separators.
    QString drive() const { return currentData().toString(); }
    // The root of the drive that holds `folder`.
    QString driveOf(const QString& folder) const;
    // Chooses a drive by its root; a change is reported by driveChanged.
    void setDrive(const QString& root);

Q_SIGNALS:
    void driveChanged(const QString& root);
};

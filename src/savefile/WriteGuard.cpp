#include "WriteGuard.h"

#include <QFileInfo>

namespace {
// Saves are written on the window thread only; the guard is installed and removed there too.
WriteGuard* installedGuard = nullptr;
} // namespace

QString WriteGuard::check(const QString& path, const QByteArray& current) {
    return installedGuard ? installedGuard->beforeWrite(QFileInfo(path).absoluteFilePath(), current)
                          : QString();
}

WriteGuard::Scope::Scope(WriteGuard& guard) : m_previous(installedGuard) {
    installedGuard = &guard;
}

WriteGuard::Scope::~Scope() {
    installedGuard = m_previous;
}

#include "WriteGuard.h"

namespace {

class NoGuard : public WriteGuard {
public:
    FileResult beforeWrite(const QString&, const QByteArray&) override { return {}; }
};

NoGuard noGuard;
// Saves are written on the window thread only; the guard is installed and removed there too.
WriteGuard* programGuard = nullptr;

} // namespace

WriteGuard& WriteGuard::none() {
    return noGuard;
}

WriteGuard& WriteGuard::program() {
    return programGuard ? *programGuard : noGuard;
}

WriteGuard::Scope::Scope(WriteGuard& guard) : m_previous(programGuard) {
    programGuard = &guard;
}

WriteGuard::Scope::~Scope() {
    programGuard = m_previous;
}

/*
 * Supplies one shared, stateless guard whose empty result lets every write go.
 */
#include "WriteGuard.h"

namespace {

class NoGuard : public WriteGuard {
public:
    FileResult beforeWrite(const QString&, const QByteArray&) override { return {}; }
};

NoGuard noGuard;

} // namespace

WriteGuard& WriteGuard::none() {
    return noGuard;
}

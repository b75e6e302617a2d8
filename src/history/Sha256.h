#pragma once

#include <QByteArray>

// The SHA-256 of some bytes, as QCryptographicHash gives it (32 bytes). Every copy a history lists is
// hashed to tell whether it is still whole: where the processor has SHA instructions they do it, many
// times faster than Qt's portable code; elsewhere Qt does.
namespace Sha256 {

QByteArray hash(const QByteArray& bytes);
// Whether hash() uses the processor's SHA instructions here.
bool hardware();

} // namespace Sha256

#pragma once

#include <QByteArray>
#include <QString>

namespace testlib {

// Folder of the golden files under tests/fixtures (ctest passes it in VARNELL_FIXTURES).
QString fixturesDir();

// Whole content of a fixture file, given relative to the fixtures folder; fails the test when it is missing.
QByteArray readFixture(const QString &relativePath);

} // namespace testlib

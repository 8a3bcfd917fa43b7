/*
 * Locates the golden files and reads one of them whole. A missing file becomes a test failure, not
 * an exception.
 */
#include "testlib/fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testlib {

QString fixturesDir()
{
    // An environment value that is set and not empty wins; otherwise the build-time source path is
    // used.
    const QByteArray dir = qgetenv("VARNELL_FIXTURES");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir);
    return QStringLiteral(VARNELL_SOURCE_FIXTURES);
}

QByteArray readFixture(const QString &relativePath)
{
    QFile file(fixturesDir() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE lets the test go on, and the caller gets an empty array.
        ADD_FAILURE() << "missing fixture " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

} // namespace testlib

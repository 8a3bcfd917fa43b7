#pragma once

#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app_root.h"
#include "lockedFiles/common_utils_storage.h"
#include "memory_secret_store.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/services.h"

namespace shell_test {

// A JSON Web Token with the given payload; the signature is not checked, so any text does.
inline QString makeToken(const QByteArray &payloadJson, bool padded = false)
{
    QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
    if (!padded)
        options |= QByteArray::OmitTrailingEquals;
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(options);
    return QString::fromLatin1(header + '.' + payloadJson.toBase64(options) + ".c2lnbmF0dXJl");
}

inline QString validToken()
{
    return makeToken(R"({"_id":"64b7f0c2a1","newDbName":"shop_one"})");
}

// The application started on a temporary data folder, fake services and the file store for the token, so nothing
// reaches the machine's credential store or real time.
class AppFixture : public ::testing::Test {
protected:
    ~AppFixture() override
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Writes values into a container file before the application opens it.
    void seed(const QString &container, const QString &key, const QJsonValue &value)
    {
        toolkit::KeyValueStore store(dir.path());
        ASSERT_TRUE(store.open(container)->write(key, value));
    }
    void seedToken(const QString &token)
    {
        seed(QString::fromUtf16(common_utils::mainBoxName), QStringLiteral("token"), token);
    }

    // With the file store, as on a machine without a credential service; or with one that keeps it elsewhere.
    void start(bool tokenInFile = true)
    {
        AppRootOptions options;
        options.dataDirectory = dir.path();
        options.services = fakes.services();
        options.makeTokenStore = [tokenInFile](toolkit::KeyValueContainer *mainBox,
                                               QObject *parent) -> toolkit::SecretStore * {
            if (!tokenInFile)
                return new MemorySecretStore(parent);
            return new toolkit::FileSecretStore(mainBox, QString::fromUtf16(common_utils::tokenKey), parent);
        };
        root = std::make_unique<AppRoot>(std::move(options));
        ASSERT_TRUE(QTest::qWaitFor([this] { return root->isStarted(); }, 2000));
        // Controllers become ready when the event loop next turns.
        QCoreApplication::processEvents();
    }

    // A fresh view of a container as stored on disk.
    QJsonValue onDisk(const QString &container, const QString &key) const
    {
        toolkit::KeyValueStore store(dir.path());
        return store.open(container)->read(key);
    }

    QString currentRoute() const { return root->navigator()->currentName(); }

    QTemporaryDir dir;
    toolkit::FakeServices fakes;
    std::unique_ptr<AppRoot> root;
};

} // namespace shell_test

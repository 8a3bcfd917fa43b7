/*
 * Keeps each container's JSON object in memory and rewrites the whole file after every change. The
 * constructor loads the file once. write, writeMissing, remove and erase change m_values, emit
 * their signals, then call persist(). persist() writes compact JSON through QSaveFile with
 * owner-only permissions and records any failure in m_lastError. KeyValueStore checks names,
 * creates the owner-only folder, and keeps one container per name for its own lifetime.
 */
#include "toolkit/key_value_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace toolkit {

namespace {

// Files get owner read and write; folders also need owner execute so they can be entered.
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerDir = kOwnerFile | QFileDevice::ExeOwner;

bool isPlainName(const QString &name)
{
    // Letters, digits, '_' and '-' may start a name, and '.' only after that. This bars ".", "..",
    // hidden names and slashes, so the file stays in the store's folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return plain.match(name).hasMatch();
}

} // namespace

KeyValueContainer::KeyValueContainer(QString name, QString filePath, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_filePath(std::move(filePath))
{
    load();
}

void KeyValueContainer::load()
{
    QFile file(m_filePath);
    // A missing file is not an error: the container starts empty and m_lastError stays clear.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A top level that is not an object, such as an array, is treated like a parse error; m_values
    // stays empty and the file is untouched until the next persist().
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        m_lastError = QStringLiteral("unreadable container file %1").arg(m_filePath);
        return;
    }
    m_values = document.object();
}

QJsonValue KeyValueContainer::read(const QString &key) const
{
    return m_values.value(key);
}

QVariant KeyValueContainer::readVariant(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    // Checked here so that an absent key maps to an invalid QVariant.
    return value.isUndefined() ? QVariant() : value.toVariant();
}

bool KeyValueContainer::contains(const QString &key) const
{
    return m_values.contains(key);
}

QStringList KeyValueContainer::keys() const
{
    return m_values.keys();
}

bool KeyValueContainer::write(const QString &key, const QJsonValue &value)
{
    // Writing an undefined value removes the key instead of storing it.
    if (value.isUndefined())
        return remove(key);
    m_values.insert(key, value);
    // changed is emitted before the file write, so listeners see the new value even if persist()
    // then fails.
    emit changed(key);
    return persist();
}

bool KeyValueContainer::writeMissing(const QJsonObject &values)
{
    QStringList added;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A key already present is skipped even when its value differs; undefined values are
        // skipped too.
        if (m_values.contains(it.key()) || it.value().isUndefined())
            continue;
        m_values.insert(it.key(), it.value());
        added.append(it.key());
    }
    // When nothing was added there are no signals and no file write.
    if (added.isEmpty())
        return true;
    for (const QString &key : added)
        emit changed(key);
    return persist();
}

bool KeyValueContainer::remove(const QString &key)
{
    // Removing an absent key succeeds with no signal and no write.
    if (!m_values.contains(key))
        return true;
    m_values.remove(key);
    emit changed(key);
    return persist();
}

bool KeyValueContainer::erase()
{
    // A single erased signal is emitted instead of changed for each key.
    m_values = QJsonObject();
    emit erased();
    return persist();
}

bool KeyValueContainer::persist()
{
    QSaveFile file(m_filePath);
    // Owner-only from the first byte on: the file may hold a sign-in secret.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerFile)) {
        m_lastError = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The write result is not tested here; QSaveFile remembers a write error, and commit() then
    // fails and keeps the old file.
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        m_lastError = file.errorString();
        return false;
    }
    // Success clears an earlier error, so lastError() describes only the latest attempt.
    m_lastError.clear();
    return true;
}

KeyValueStore::KeyValueStore(QString directory)
    : m_directory(std::move(directory))
{
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

KeyValueStore::~KeyValueStore() = default;

KeyValueContainer *KeyValueStore::open(const QString &name)
{
    if (!isPlainName(name))
        return nullptr;
    // A cached container is returned as is, so every caller of the same name shares one object and
    // its signals.
    const auto found = m_containers.find(name);
    if (found != m_containers.end())
        return found->second.get();
    // If the folder cannot be made, the container still opens, and the failure shows up in
    // lastError() at its first write.
    QDir().mkpath(m_directory);
    QFile::setPermissions(m_directory, kOwnerDir);
    auto container =
        std::make_unique<KeyValueContainer>(name, QDir(m_directory).filePath(name + QStringLiteral(".json")));
    KeyValueContainer *opened = container.get();
    m_containers.emplace(name, std::move(container));
    return opened;
}

} // namespace toolkit

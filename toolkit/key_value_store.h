#pragma once

#include <map>
#include <memory>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

namespace toolkit {

// One named container of JSON values, kept in memory and persisted to <directory>/<name>.json.
// Every change takes effect in memory at once and is then written atomically (QSaveFile) with owner-only
// permissions. A file that cannot be read or parsed gives an empty container; it is left as it is until the
// next write replaces it. A failed write keeps the in-memory change and returns false (see lastError()).
class KeyValueContainer : public QObject {
    Q_OBJECT
public:
    KeyValueContainer(QString name, QString filePath, QObject *parent = nullptr);

    QString name() const { return m_name; }
    QString filePath() const { return m_filePath; }

    // Undefined when the key is absent.
    QJsonValue read(const QString &key) const;
    // The same as a QVariant; invalid when absent.
    QVariant readVariant(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

    bool write(const QString &key, const QJsonValue &value);
    // Writes each of values whose key is absent, all in one write of the file; keys already present keep their
    // value. True when nothing was missing.
    bool writeMissing(const QJsonObject &values);
    bool remove(const QString &key);
    // Removes every key (the file then holds an empty object).
    bool erase();

    QString lastError() const { return m_lastError; }

signals:
    void changed(const QString &key);
    void erased();

private:
    void load();
    bool persist();

    QString m_name;
    QString m_filePath;
    QJsonObject m_values;
    QString m_lastError;
};

// Opens containers in one folder (the application data folder unless another is given, e.g. by tests) and
// keeps them open: opening the same name twice gives the same container. Owns its containers.
class KeyValueStore {
public:
    explicit KeyValueStore(QString directory = {});
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore &) = delete;
    KeyValueStore &operator=(const KeyValueStore &) = delete;

    QString directory() const { return m_directory; }

    // nullptr when the name is not a plain file name (letters, digits, '_', '-', '.' not leading).
    KeyValueContainer *open(const QString &name);

private:
    QString m_directory;
    std::map<QString, std::unique_ptr<KeyValueContainer>> m_containers;
};

} // namespace toolkit

/*
 * Tests a store that keeps each named container as a JSON file in one folder. Writes are readable
 * at once and survive reopening. writeMissing adds only absent keys. Erasing empties one container
 * only. The file is owner-only inside an owner-only folder. A damaged file opens as empty and is
 * left as it is until the next write. A failed write keeps the value in memory and reports an
 * error. Names that are not plain file names are refused. The stat helpers read raw mode bits and
 * inode numbers to observe permissions and file replacement.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "toolkit/key_value_store.h"

using namespace Qt::StringLiterals;
using toolkit::KeyValueContainer;
using toolkit::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // A subfolder not yet created, so the store makes it and sets its mode.
    QString folder() const { return m_dir.filePath(u"data"_s); }
    QString fileOf(const QString &name) const { return folder() + u'/' + name + u".json"_s; }

    QByteArray fileBytes(const QString &name) const
    {
        QFile file(fileOf(name));
        // An empty array when the file is missing or unreadable.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// The mode bits as the system has them (QFile::permissions() mixes in the current user's view).
unsigned modeOf(const QString &path)
{
    struct stat info {};
    // Masks to the permission, setuid, setgid and sticky bits; the failure value can never equal
    // an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777u) : 0xffffffffu;
}

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST_F(KeyValueStoreTest, WritesSurviveReopeningAndShowAtOnce)
{
    {
        KeyValueStore store(folder());
        KeyValueContainer *box = store.open(u"dataBox"_s);
        ASSERT_NE(box, nullptr);
        // Opening the same name again returns the same container object.
        EXPECT_EQ(store.open(u"dataBox"_s), box);

        EXPECT_TRUE(box->write(u"token"_s, u"abc"_s));
        EXPECT_EQ(box->read(u"token"_s).toString(), u"abc"_s);
        EXPECT_TRUE(box->write(u"dark"_s, true));
        EXPECT_TRUE(box->write(u"gone"_s, 1));
        EXPECT_TRUE(box->remove(u"gone"_s));
        EXPECT_TRUE(box->read(u"gone"_s).isUndefined());
        // After removal, read gives an undefined JSON value and readVariant an invalid QVariant.
        EXPECT_FALSE(box->readVariant(u"gone"_s).isValid());
    }
    KeyValueStore reopened(folder());
    KeyValueContainer *box = reopened.open(u"dataBox"_s);
    EXPECT_EQ(box->read(u"token"_s).toString(), u"abc"_s);
    EXPECT_EQ(box->readVariant(u"dark"_s), QVariant(true));
    EXPECT_FALSE(box->contains(u"gone"_s));
    // Only "token" and "dark" reach the file.
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes(u"dataBox"_s)).object().size(), 2);
}

TEST_F(KeyValueStoreTest, WriteMissingAddsOnlyAbsentKeysInOneWrite)
{
    KeyValueStore store(folder());
    KeyValueContainer *box = store.open(u"styleBox"_s);
    ASSERT_TRUE(box->write(u"dark"_s, false));
    // A write replaces the file, giving it a new inode, so an unchanged inode proves nothing was
    // written.
    const ino_t before = inodeOf(fileOf(u"styleBox"_s));
    QSignalSpy changed(box, &KeyValueContainer::changed);

    // Nothing missing: the file is not written again (a write replaces it, with a new inode).
    EXPECT_TRUE(box->writeMissing({{u"dark"_s, true}}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(inodeOf(fileOf(u"styleBox"_s)), before);

    EXPECT_TRUE(box->writeMissing({{u"dark"_s, true}, {u"language"_s, u"hi"_s}, {u"sideBar"_s, true}}));
    EXPECT_EQ(box->read(u"dark"_s), QJsonValue(false));
    // Two change signals, for the two added keys; "dark" keeps its stored false.
    EXPECT_EQ(changed.count(), 2);
    const QJsonObject stored = QJsonDocument::fromJson(fileBytes(u"styleBox"_s)).object();
    EXPECT_EQ(stored, (QJsonObject{{u"dark"_s, false}, {u"language"_s, u"hi"_s}, {u"sideBar"_s, true}}));
}

TEST_F(KeyValueStoreTest, EraseEmptiesOnlyThatContainer)
{
    KeyValueStore store(folder());
    KeyValueContainer *data = store.open(u"dataBox"_s);
    KeyValueContainer *style = store.open(u"styleBox"_s);
    data->write(u"token"_s, u"t"_s);
    data->write(u"otpId"_s, u"o"_s);
    style->write(u"isDarkMode"_s, false);
    QSignalSpy erased(data, &KeyValueContainer::erased);

    EXPECT_TRUE(data->erase());

    // erased fires once, and the other container's file is untouched.
    EXPECT_EQ(erased.count(), 1);
    EXPECT_TRUE(data->keys().isEmpty());
    KeyValueStore reopened(folder());
    EXPECT_TRUE(reopened.open(u"dataBox"_s)->keys().isEmpty());
    EXPECT_EQ(reopened.open(u"styleBox"_s)->read(u"isDarkMode"_s), QJsonValue(false));
}

TEST_F(KeyValueStoreTest, FileIsOwnerOnlyInAnOwnerOnlyFolder)
{
    KeyValueStore store(folder());
    store.open(u"dataBox"_s)->write(u"token"_s, u"secret"_s);

    EXPECT_EQ(modeOf(fileOf(u"dataBox"_s)), 0600u);
    EXPECT_EQ(modeOf(folder()), 0700u);

    // Written again over a file someone widened: owner-only again.
    QFile::setPermissions(fileOf(u"dataBox"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    store.open(u"dataBox"_s)->write(u"token"_s, u"other"_s);
    EXPECT_EQ(modeOf(fileOf(u"dataBox"_s)), 0600u);
}

TEST_F(KeyValueStoreTest, DamagedFileStartsEmptyAndStaysUntilTheNextWrite)
{
    // Truncated JSON, an array instead of an object, bytes that are not JSON, and an empty file.
    const QList<QByteArray> damaged{"{\"token\": \"ab", "[1, 2]", "\xff\xfe garbage", ""};
    for (const QByteArray &content : damaged) {
        SCOPED_TRACE(content.toStdString());
        QDir().mkpath(folder());
        {
            QFile file(fileOf(u"box"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        KeyValueStore store(folder());
        KeyValueContainer *box = store.open(u"box"_s);
        EXPECT_TRUE(box->keys().isEmpty());
        // Opening does not rewrite the damaged file.
        EXPECT_EQ(fileBytes(u"box"_s), content);

        box->write(u"k"_s, u"v"_s);
        EXPECT_EQ(QJsonDocument::fromJson(fileBytes(u"box"_s)).object().value(u"k"_s).toString(), u"v"_s);
    }
}

TEST_F(KeyValueStoreTest, FailedWriteKeepsTheValueInMemoryAndSaysSo)
{
    KeyValueStore store(folder());
    KeyValueContainer *box = store.open(u"box"_s);
    // A folder where the file should be: the atomic rename cannot replace it.
    ASSERT_TRUE(QDir().mkpath(fileOf(u"box"_s)));

    EXPECT_FALSE(box->write(u"k"_s, u"v"_s));
    EXPECT_FALSE(box->lastError().isEmpty());
    // The value stays readable from memory although the write failed.
    EXPECT_EQ(box->read(u"k"_s).toString(), u"v"_s);
}

TEST_F(KeyValueStoreTest, RefusesNamesThatAreNotPlainFileNames)
{
    KeyValueStore store(folder());
    // Empty, parent-escaping, containing a slash, starting with a dot, and "..".
    for (const QString &name : {u""_s, u"../escape"_s, u"a/b"_s, u".hidden"_s, u".."_s})
        EXPECT_EQ(store.open(name), nullptr) << name.toStdString();
    EXPECT_NE(store.open(u"varnell_Data-Box"_s), nullptr);
}

#include "lockedFiles/requests/write_keys.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

WriteKeys::WriteKeys()
    : m_secret(randomBytes(32))
{}

QByteArray WriteKeys::keyFor(const QByteArray &method, const QString &path, const QString &token,
                             const QByteArray &body)
{
    QMessageAuthenticationCode digest(QCryptographicHash::Sha256, m_secret);
    // Each part with its length first, so that no two different writes read as the same bytes.
    for (const QByteArray &part : {method, path.toUtf8(), token.toUtf8(), body}) {
        digest.addData(QByteArray::number(part.size()) + ':');
        digest.addData(part);
    }
    const QByteArray identity = digest.result();
    const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                   [&identity](const Pending &write) { return write.identity == identity; });
    if (same != m_pending.end())
        return same->key;
    QByteArray key = randomBytes(16).toHex();
    m_pending.push_back({identity, key});
    if (m_pending.size() > static_cast<std::size_t>(capacity))
        m_pending.pop_front();
    return key;
}

void WriteKeys::answered(const QByteArray &key)
{
    m_pending.erase(
        std::remove_if(m_pending.begin(), m_pending.end(), [&key](const Pending &write) { return write.key == key; }),
        m_pending.end());
}

namespace write_keys {

bool isRead(const QString &path)
{
    static const std::array<const char16_t *, 9> reads = {
        u"common/getAll",
        u"common/getOne",
        u"common/getMultipleAll",
        u"common/typeData",
        u"common/getSoftwareVersion",
        u"custom/dashboardData",
        u"custom/getProfitLoss",
        u"custom/getUploadSale",
        u"custom/getCurrentStock",
    };
    return std::any_of(reads.begin(), reads.end(), [&path](const char16_t *read) { return path == read; });
}

} // namespace write_keys

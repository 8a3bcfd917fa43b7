#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct SingleValue;
namespace common_utils {
struct MediaSource;
}

// What one row of a master list shows, filled by the screen's controller from a record.
struct RecordRowValues {
    // The record's "_id": what "Edit Data" opens.
    QString id;
    // Bold, size 16, one line.
    QString title;
    // A title too long for its line shrinks down to size 8 to fit; otherwise it keeps size 16 and is cut short with
    // an ellipsis.
    bool titleShrinks = true;
    // Lines under the title, one line each, in order.
    QStringList lines;
    // Prices shown on one line after the other lines, each after a price-tag symbol (already formatted).
    QStringList prices;
    // A telephone number shown under the lines as a small button with a phone symbol; a press calls it. None: no
    // button.
    QString phone;
    // The picture's media URL; an empty one shows the initials of `title` instead.
    QUrl picture;
    // The trailing "Edit Data" button. A list that only reads has none (a button that opens nothing is dead).
    bool showEdit = true;
    // A tap on the row itself opens the edit form too.
    bool tapEdits = false;
    // Tight spacing between the lines (rows of three lines).
    bool dense = false;
    friend bool operator==(const RecordRowValues &, const RecordRowValues &) = default;
};

namespace record_rows {

// The media URL of a stored picture in "profilePicture" of `media`; none for "" or "null".
QUrl pictureUrl(const common_utils::MediaSource &media, const QString &profileImage);
// A product model's stored picture as an invoice or cart line draws it: nothing for "" or "null" (the line shows
// initials), else its media address in "profilePicture" of `media` (empty when none can be formed).
std::optional<QUrl> modelPicture(const common_utils::MediaSource &media, const QString &profileImage);

// The row of a value entry (brand, colour, finance company): its picture or initials, the name (cut short, not
// shrunk, when too long), the remarks, "Edit Data".
RecordRowValues valueEntryRow(const common_utils::MediaSource &media, const SingleValue &entry);

// `row` as a list that only reads shows it: no "Edit Data", and a tap opens no form.
RecordRowValues readOnly(RecordRowValues row);

} // namespace record_rows

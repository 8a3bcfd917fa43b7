/*
 * Fills master-list rows from records, turning a stored picture name into its media URL under the
 * profile-picture folder; readOnly strips a row's editing.
 */
#include "lockedFiles/values/record_row_values.h"

#include "dataModels/single_type.h"
#include "lockedFiles/common_utils_forms.h"

namespace record_rows {

QUrl pictureUrl(const common_utils::MediaSource &media, const QString &profileImage)
{
    // "" and "null" both mean no stored picture; the empty URL makes the row show initials.
    if (profileImage.isEmpty() || profileImage == u"null")
        return {};
    return QUrl(
        common_utils::prepareMediaPath(media, QString::fromUtf16(common_utils::profilePictureFolder), profileImage));
}

std::optional<QUrl> modelPicture(const common_utils::MediaSource &media, const QString &profileImage)
{
    // The same test as pictureUrl, but nullopt rather than an empty URL, so a line can tell "no
    // picture" from an address that came out empty.
    if (profileImage.isEmpty() || profileImage == u"null")
        return std::nullopt;
    return QUrl(
        common_utils::prepareMediaPath(media, QString::fromUtf16(common_utils::profilePictureFolder), profileImage));
}

RecordRowValues valueEntryRow(const common_utils::MediaSource &media, const SingleValue &entry)
{
    RecordRowValues row;
    row.id = entry.id;
    row.title = entry.valueName;
    // Value names keep size 16 and are cut with an ellipsis rather than shrunk.
    row.titleShrinks = false;
    row.lines = {entry.remarks};
    row.picture = pictureUrl(media, entry.profileImage);
    return row;
}

RecordRowValues readOnly(RecordRowValues row)
{
    // The row arrives by value, so the caller's own row keeps its edit button.
    row.showEdit = false;
    row.tapEdits = false;
    return row;
}

} // namespace record_rows

/*
 * Builds the list requests, the save payload and the list cards for one member's stored documents,
 * and runs that list and its form through the profile page base. onInit stores initialRequest in
 * fetchTab1 once, and listRequest builds each later page from it, filtered by the profile's
 * memberId. The form opens with values copied from the loaded record, or with today's date for an
 * add. A save is refused unless an uploaded picture name is present. Cards and taps both find the
 * picture through documentUrl, which gives an empty URL when there is no picture.
 */
#include "modules/memberMedia/controllers/member_media_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/values/record_row_values.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"
#include "toolkit/text_direction.h"

namespace member_media_controller {

nlohmann::ordered_json initialRequest()
{
    return list_query::initialRequest(QStringLiteral("MemberMedia"), {{"mediaDate", -1}}, pageSize,
                                      QStringLiteral("Media Entry"));
}

nlohmann::ordered_json listRequest(const nlohmann::ordered_json &previous, const QString &memberId, int page)
{
    list_query::Where where;
    where.equals(QStringLiteral("memberId"), memberId).live();
    return list_query::pageRequest(previous, where, pageSize, page);
}

nlohmann::ordered_json mediaData(const MediaFormValues &values, const QString &memberId, const QString &profileImage,
                                 const QDate &today)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["profileImage"] = profileImage.toStdString();
    data["memberId"] = memberId.toStdString();
    // A blank or all-space date becomes today's date as yyyy-MM-dd. Any other value is sent
    // exactly as typed, without trimming.
    data["mediaDate"] =
        (values.mediaDate.trimmed().isEmpty() ? today.toString(QStringLiteral("yyyy-MM-dd")) : values.mediaDate)
            .toStdString();
    data["remarks"] = values.remarks.toStdString();
    return data;
}

QUrl documentUrl(const common_utils::MediaSource &media, const QString &profileImage)
{
    // The literal text "null" counts as no picture, just as an empty name does. Both give an empty
    // QUrl, which rowTapped checks so that it opens no enlarged view.
    if (profileImage.isEmpty() || profileImage == u"null")
        return {};
    return QUrl(common_utils::prepareMediaPath(media, QString::fromUtf16(common_utils::documentsFolder), profileImage));
}

RecordRowValues documentRow(const common_utils::MediaSource &media, const MemberMedia &document)
{
    RecordRowValues row;
    row.id = document.id;
    // myNowDateForUser returns an optional, so a date it cannot convert leaves the card's title
    // empty instead of failing.
    row.title =
        date_time_handler::myNowDateForUser(QString::fromStdString(document.mediaDate.toIsoText())).value_or(QString());
    row.lines = {document.remarks};
    row.picture = documentUrl(media, document.profileImage);
    return row;
}

} // namespace member_media_controller

namespace mmc = member_media_controller;

MemberMediaController::MemberMediaController(const AppDeps &deps, MemberProfileController *profile, QObject *parent)
    : ProfilePageController<MemberMedia>(deps, profile, parent)
{
    setObjectName(QStringLiteral("MemberMediaController"));
}

void MemberMediaController::onInit()
{
    // The title is set only when the profile already holds a member; otherwise tab1Title keeps its
    // previous value.
    if (m_profile && m_profile->useProfileData())
        tab1Title.set(toolkit::isolated(m_profile->useProfileData()->memberName) + QStringLiteral("'s Media"));
    tab1DataModel = member_media::memberMediaFromJson;
    fetchTab1 = mmc::initialRequest();
}

void MemberMediaController::fetchDataTab1(const QString &)
{
    // Without a member there is nothing to filter by, so no request is sent. Nothing is sent
    // either once the list reports no more data.
    if (!tab1MoreData() || memberId().isEmpty())
        return;
    api_utils::fetchBodyData(this, 0, mmc::listRequest(fetchTab1, memberId(), tab1UsePage()));
}

void MemberMediaController::myFormTab1(FormMode formMode, const QString &editReference)
{
    // Cleared first, so an earlier edit's values cannot carry into a new add, or into an edit
    // whose record is not found.
    m_formValues = {};
    if (!form_opening::mayOpen(this, m_global, formMode))
        return;
    if (formMode == FormMode::Edit) {
        // An edit reference that is not in the loaded rows returns before formRequested, so no
        // form opens.
        const std::optional<MemberMedia> document = tab_data::findById(tab1Data, editReference);
        if (!document)
            return;
        form_opening::editRecord(this, editReference, document->profileImage);
        m_formValues.mediaDate = QString::fromStdString(document->mediaDate.toDateText());
        m_formValues.remarks = document->remarks;
    } else {
        form_opening::addRecord(this);
        m_formValues.mediaDate = today().toString(QStringLiteral("yyyy-MM-dd"));
    }
    emit formRequested(0, formMode);
}

void MemberMediaController::saveFormData1(const mmc::MediaFormValues &values)
{
    if (!beginSave())
        return;
    // beginSave has already claimed the guard, so every exit after it must release the guard;
    // refuseSave does this, and a later Save can then run.
    if (firstImageName.isEmpty() || firstImageName == u"null") {
        refuseSave(QStringLiteral("Media File is Required"));
        return;
    }
    sendSave(mmc::mediaData(values, memberId(), firstImageName, today()));
}

RecordRowValues MemberMediaController::row(int index) const
{
    // An index outside the loaded rows gives an empty card instead of reading past the list.
    return index >= 0 && index < tab1Data.size() ? mmc::documentRow(mediaSource(), tab1Data.at(index))
                                                 : RecordRowValues{};
}

void MemberMediaController::rowTapped(const QString &id)
{
    if (const std::optional<MemberMedia> document = tab_data::findById(tab1Data, id)) {
        const QUrl picture = mmc::documentUrl(mediaSource(), document->profileImage);
        if (!picture.isEmpty())
            emit pictureRequested(picture);
    }
}

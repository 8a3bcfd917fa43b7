#pragma once

#include "dataModels/member_media.h"
#include "lockedFiles/values/record_row_values.h"
#include "modules/memberProfile/controllers/profile_page_controller.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

class GlobalController;
class MemberProfileController;
struct AppDeps;

namespace member_media_controller {

inline constexpr int pageSize = 20;

// The first request of the documents: newest "mediaDate" first, 20 a page.
nlohmann::ordered_json initialRequest();
// One page of the member's live documents.
nlohmann::ordered_json listRequest(const nlohmann::ordered_json &previous, const QString &memberId, int page);

// The document form as typed: the date ("y-MM-dd", "" when none) and the remarks.
struct MediaFormValues {
    QString mediaDate;
    QString remarks;
    friend bool operator==(const MediaFormValues &, const MediaFormValues &) = default;
};

// "useData" of a document: "profileImage", "memberId", "mediaDate" (today when empty), "remarks".
nlohmann::ordered_json mediaData(const MediaFormValues &values, const QString &memberId, const QString &profileImage,
                                 const QDate &today);

// The media address of a stored document ("documents" folder of `media`); none for "" or "null".
QUrl documentUrl(const common_utils::MediaSource &media, const QString &profileImage);

// The card of a document: its picture, the date as "dd-MMM-y", the remarks, "Edit Data".
RecordRowValues documentRow(const common_utils::MediaSource &media, const MemberMedia &document);

} // namespace member_media_controller

// One member's documents, opened from the profile: pictures in "documents" with a date and remarks, newest first,
// 20 a page; added, changed and deleted through the document form, never saved without their picture.
class MemberMediaController : public ProfilePageController<MemberMedia> {
    Q_OBJECT
public:
    // `profile` null: the living one of the registry.
    explicit MemberMediaController(const AppDeps &deps, MemberProfileController *profile = nullptr,
                                   QObject *parent = nullptr);

    void fetchDataTab1(const QString &reason) override;
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;

    member_media_controller::MediaFormValues formValues() const { return m_formValues; }
    using ModuleController::saveFormData1;
    void saveFormData1(const member_media_controller::MediaFormValues &values);

    RecordRowValues row(int index) const;
    // A tap on a document's card: its picture enlarged.
    void rowTapped(const QString &id);

signals:
    void pictureRequested(const QUrl &picture);

protected:
    void onInit() override;

private:
    member_media_controller::MediaFormValues m_formValues;
};

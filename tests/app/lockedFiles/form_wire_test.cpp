/*
 * Integration tests that run the form helpers against the LoopbackServer and fakes of the shared
 * FormsTest fixture: record delete, type-ahead search, single and multiple uploads, media
 * addresses and the splash logo. Each test scripts or computes a reply per endpoint, calls a
 * helper with a completion callback and polls for it with waitFor. It then compares the recorded
 * requests (method, path, header, exact JSON body, multipart files), the toasts in ui.shown or
 * sink->shown, navigator routes and module->calls. DeleteTest adds a list page under a form page
 * and its own FormModule handed the context. Held-back replies, released later, fix the order in
 * which answers arrive.
 */
#include "forms_support.h"

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/app_deps.h"
#include "toolkit/image_encoding.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/secret_store.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using Reply = LoopbackServer::Reply;

namespace {

// A form page pushed over a list page, reachable by the helpers through the module's application context.
class DeleteTest : public FormsTest {
protected:
    // The navigator and context belong to the fixture, so the module built in SetUp can reach its
    // routes during each test.
    toolkit::Navigator navigator;
    AppContext context;

    void SetUp() override
    {
        FormsTest::SetUp();
        // Two pushes give a depth of 2; context.routes is read after both, so the form page sits
        // on top of the list page.
        navigator.push(u"/list"_s, [] { return new QWidget; });
        navigator.push(u"/common-area"_s, [] { return new QWidget; });
        context.navigator = &navigator;
        context.routes = navigator.routeStack();
        // The module gets the test's context, environment and global state; formEditReference
        // "rec9" becomes useUpdateWhere in the delete body.
        module = std::make_unique<FormModule>(AppDeps{&context, env.get(), global.get()});
        module->setApiEnvironment(env.get());
        // Starting with isProcessing false lets the tests see it rise during a request and fall
        // after it.
        global->isProcessing.set(false);
        module->formEditReference.set(u"rec9"_s);
    }

    void TearDown() override
    {
        server.endResponders();
        FormsTest::TearDown();
    }

    // Runs the delete of a tab and waits for its end; gives whether the record was deleted.
    std::optional<bool> deleteFrom(int tab)
    {
        std::optional<bool> outcome;
        // The outcome is captured by reference; if the callback never runs, the result stays empty
        // and fails the callers' comparisons.
        api_utils::commonDeleteFormData(global.get(), module.get(), tab, [&](bool deleted) { outcome = deleted; });
        waitFor([&] { return outcome.has_value(); });
        return outcome;
    }
};

TEST_F(DeleteTest, DeleteFromTheSecondTabSendsItsListBodyWithTheSoftDeleteAndRefreshesIt)
{
    // Only delete_data is granted, and add_data being false does not stop a delete.
    signInWith({{"add_data", false}, {"delete_data", true}});
    server.script("common/updateOne", Reply::with(200, R"({"message":"Record Deleted","data":{}})"));

    // Tab 1 selects the second list, as the ProductType body and the "fetch2 Server" refresh below
    // show.
    EXPECT_EQ(deleteFrom(1), std::optional<bool>(true));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].path, "/varnell/_api/common/updateOne");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + token.toStdString());
    // The delete is soft: it sends status 0 with isDelete through updateOne rather than removing
    // the record.
    EXPECT_EQ(requests[0].body,
              R"({"useModel":"ProductType","useSort":"typeName","useMessage":"Types",)"
              R"("useData":{"status":0},"useUpdateWhere":"rec9","skipMiddleWare":true,"isDelete":true})");
    EXPECT_EQ(ui.shown, QStringList({u"toast success: Record Deleted"_s}));
    // On success the form page is popped, leaving only /list.
    EXPECT_EQ(navigator.routeNames(), QStringList({u"/list"_s}));
    EXPECT_EQ(module->calls, QStringList({u"fetch2 Server"_s}));
    EXPECT_FALSE(global->isProcessing.value());
}

TEST_F(DeleteTest, FormPageLeftWhileDeletingLeavesTheListScreenOpen)
{
    signInWith(nlohmann::ordered_json::object());
    // heldBack keeps this reply until server.release(), so the page can be left while the request
    // is in flight.
    server.script("common/updateOne", Reply::with(200, R"({"message":"Record Deleted","data":{}})").heldBack());
    std::optional<bool> outcome;
    api_utils::commonDeleteFormData(global.get(), module.get(), 0, [&](bool deleted) { outcome = deleted; });
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // The user leaves the form page while the delete is still waiting for its reply.
    navigator.back();
    server.release();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    // Only /list remains, so the finished delete did not pop a second page after the user had
    // already left.
    EXPECT_EQ(navigator.routeNames(), QStringList({u"/list"_s}));
    EXPECT_EQ(module->calls, QStringList({u"fetch1 Server"_s}));
}

TEST_F(DeleteTest, RefusedDeleteRightSendsNothing)
{
    signInWith({{"delete_data", false}});
    // The rights check fails before any request is sent, so no route is popped and the busy flag
    // stays false.
    EXPECT_EQ(deleteFrom(0), std::optional<bool>(false));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(ui.shown, QStringList({u"toast warning: Limited Access!"_s}));
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_FALSE(global->isProcessing.value());
}

TEST_F(DeleteTest, FailedDeleteKeepsTheFormOpenAndClearsTheBusyFlag)
{
    signInWith(nlohmann::ordered_json::object());
    server.script("common/updateOne", Reply::with(400, R"({"message":"NotAcceptableError: Record In Use"})"));
    bool busyWhileSending = false;
    // busyWhileSending records whether isProcessing was true at any change, showing that it was
    // set during the request before being cleared.
    global->isProcessing.subscribe(&navigator, [&] { busyWhileSending |= global->isProcessing.value(); });

    EXPECT_EQ(deleteFrom(0), std::optional<bool>(false));
    EXPECT_TRUE(busyWhileSending);
    EXPECT_FALSE(global->isProcessing.value());
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_TRUE(module->calls.isEmpty());
    // The "NotAcceptableError: " prefix of the server message is stripped before the text reaches
    // the sink.
    EXPECT_EQ(sink->shown, QStringList({u"Record In Use"_s}));
}

TEST_F(FormsTest, TypeAheadSendsTheEscapedPatternAndGivesTheSuggestionsAsTexts)
{
    server.script("common/typeData",
                  Reply::with(200, R"j({"message":"Type Data","data":["+919876543210",98765,"(x)"]})j"));
    // regexFilter escapes regex metacharacters, so "+9198(" is sent as "\\+9198\\(" in the JSON
    // body.
    const nlohmann::ordered_json where = {
        {"$and",
         nlohmann::ordered_json::array({common_utils::regexFilter(u"contact"_s, u"+9198("_s), {{"status", 1}}})}};

    std::optional<QStringList> suggestions;
    api_utils::searchTypeaHead(env.get(), u"contact"_s, u"MemberInfo"_s, where, module.get(),
                               [&](QStringList list) { suggestions = list; });
    ASSERT_TRUE(waitFor([&] { return suggestions.has_value(); }));

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/varnell/_api/common/typeData");
    EXPECT_EQ(server.requests()[0].body,
              R"({"textId":"contact","useModel":"MemberInfo","useWhere":{"$and":[{"contact":{"$regex":"\\+9198\\(",)"
              R"("$options":"i"}},{"status":1}]},"useMessage":"Type Data"})");
    // Each item in data comes back as text, so the number 98765 becomes "98765".
    EXPECT_EQ(*suggestions, QStringList({u"+919876543210"_s, u"98765"_s, u"(x)"_s}));
}

// Given a type-ahead's suggestion source, when the user has typed a text with capitals, then the suggestions are
// asked for with that text in lower case (escaped as ever), whatever filter the field builds around it; the list
// searches send their text as typed.
TEST_F(FormsTest, TypeAheadAsksForSuggestionsWithTheTypedTextInLowerCase)
{
    server.script("common/typeData", Reply::with(200, R"({"message":"Type Data","data":["galaxy s21+"]})"));
    // The filter builder receives the typed text after typeAheadSource has lowered it, so "Galaxy
    // S21+" is sent as "galaxy s21\\+".
    const toolkit::TypeAheadField::Source source = api_utils::typeAheadSource(
        env.get(), u"modelName"_s, u"SecondStock"_s,
        [](const QString &typed) { return common_utils::regexFilter(u"modelName"_s, typed); }, module.get());
    std::optional<QStringList> suggestions;
    source(u"Galaxy S21+"_s, [&](QStringList list) { suggestions = list; });
    ASSERT_TRUE(waitFor([&] { return suggestions.has_value(); }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].body, R"({"textId":"modelName","useModel":"SecondStock","useWhere":)"
                                         R"({"modelName":{"$regex":"galaxy s21\\+","$options":"i"}},)"
                                         R"("useMessage":"Type Data"})");
    // regexFilter on its own keeps case; only the type-ahead source lowers the text.
    EXPECT_EQ(common_utils::regexFilter(u"sku"_s, u"Galaxy S21+"_s).dump(),
              R"({"sku":{"$regex":"Galaxy S21\\+","$options":"i"}})");
}

TEST_F(FormsTest, TypeAheadFailureGivesTheFailureText)
{
    // A 500 reply with a message reaches the failure callback as that message text.
    server.script("common/typeData", Reply::with(500, R"({"message":"Model Not Found"})"));
    std::optional<QString> failure;
    api_utils::searchTypeaHead(
        env.get(), u"sku"_s, u"Nope"_s, nlohmann::ordered_json::object(), module.get(), [](QStringList) {},
        [&](QString text) { failure = text; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, u"Model Not Found"_s);
}

TEST_F(FormsTest, TypeAheadFieldOnTheServerKeepsTheNewestAnswerWhenAnOlderOneArrivesLate)
{
    std::atomic<int> asked{0};
    // The first request is held back and later ones answer at once, so the second answer arrives
    // before the first.
    server.respond("common/typeData", [&](const LoopbackServer::Request &) {
        // The first question is answered only after the second one.
        if (++asked == 1)
            return Reply::with(200, R"({"message":"Type Data","data":["3567891"]})").heldBack();
        return Reply::with(200, R"({"message":"Type Data","data":["3567890A","3567890B"]})");
    });
    QWidget window;
    auto *field = new toolkit::TypeAheadField(&window);
    field->setMinimumChars(6);
    field->setSuggestionSource(api_utils::typeAheadSource(
        env.get(), u"sku"_s, u"PurchaseStock"_s,
        [](const QString &typed) {
            return nlohmann::ordered_json{{"$and", {common_utils::regexFilter(u"sku"_s, typed), {{"status", 1}}}}};
        },
        field));
    window.show();
    field->lineEdit()->setFocus();

    QTest::keyClicks(field->lineEdit(), u"356789"_s);
    // Waits until the first question, "356789", is held, so the second is sure to be asked after
    // it.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    QTest::keyClicks(field->lineEdit(), u"0"_s);
    // The newer "3567890" answer lands while the older one is still held.
    ASSERT_TRUE(waitFor([&] { return !field->suggestions().isEmpty(); }));
    server.release();
    // waitSettled(2) waits for both requests to finish, after which the late older answer must not
    // have replaced the suggestions.
    ASSERT_TRUE(waitSettled(2));

    EXPECT_EQ(field->suggestions(), QStringList({u"3567890A"_s, u"3567890B"_s}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The second body carries "3567890"; digits need neither escaping nor lowering.
    EXPECT_EQ(requests[1].body, R"({"textId":"sku","useModel":"PurchaseStock","useWhere":{"$and":[{"sku":{"$regex":)"
                                R"("3567890","$options":"i"}},{"status":1}]},"useMessage":"Type Data"})");
}

toolkit::PickedFile fileOf(qint64 size)
{
    // A picked file of exactly size bytes, all the byte 'j', named photo.jpg.
    return {u"photo.jpg"_s, u"/tmp/photo.jpg"_s, QByteArray(size, 'j')};
}

TEST_F(FormsTest, SingleUploadChecksTheSizeThenStoresTheNameInTheSlot)
{
    // The limit lies just under 3,000,000 bytes: 2,999,999 uploads and 3,000,000 is refused;
    // profilePicture asks the picker for width 450 and documents for 800.
    const struct {
        qint64 size;
        QString slot;
        QString folder;
        int maxWidth;
        bool uploaded;
    } cases[] = {
        {2'999'999, u"firstImage"_s, u"profilePicture"_s, 450, true},
        {1'000, u"secondImage"_s, u"documents"_s, 800, true},
        {3'000'000, u"firstImage"_s, u"profilePicture"_s, 450, false},
        {3'000'001, u"secondImage"_s, u"documents"_s, 800, false},
    };
    // Each folder has its own reply, so the stored name shows which endpoint took the file.
    server.script("common/media/profilePicture", Reply::with(200, R"({"message":"Uploaded","data":"p1.jpg"})"));
    server.script("common/media/documents", Reply::with(200, R"({"message":"Uploaded","data":"d1.jpg"})"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        // A fresh module per case starts with both slots empty, so the slot sum check below holds.
        FormModule target;
        target.setApiEnvironment(env.get());
        ui.shown.clear();
        const std::size_t before = server.requestCount();
        QList<double> progress;
        // Setting -1 first means every value recorded by the subscription comes from the upload,
        // which starts at 0.
        global->uploadProgress.set(-1);
        global->uploadProgress.subscribe(&target, [&] { progress << global->uploadProgress.value(); });
        bool uploadingSeen = false;
        target.isFileUploading.subscribe(&target, [&] { uploadingSeen |= target.isFileUploading.value(); });
        fakes.filePicker.queueAnswer({fileOf(c.size)});

        bool done = false;
        common_utils::prepareUploader(global.get(), &target, c.slot, c.folder, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));

        EXPECT_EQ(fakes.filePicker.requests().constLast().maxImageWidth, c.maxWidth);
        EXPECT_TRUE(uploadingSeen);
        EXPECT_FALSE(target.isFileUploading.value());
        EXPECT_EQ(target.isFileSelected.value(), c.uploaded);
        const QString stored = c.folder == u"documents" ? u"d1.jpg"_s : u"p1.jpg"_s;
        const QString &slotName = c.slot == u"firstImage" ? target.firstImageName : target.secondImageName;
        EXPECT_EQ(slotName, c.uploaded ? stored : QString());
        // Exactly one slot is filled on success and none on refusal; for example, 2,999,999 bytes
        // into firstImage gives "p1.jpg" there and an empty second slot, a sum of 1.
        EXPECT_EQ(target.firstImageName.isEmpty() + target.secondImageName.isEmpty(), c.uploaded ? 1 : 2);
        if (!c.uploaded) {
            EXPECT_EQ(server.requestCount(), before);
            EXPECT_EQ(ui.shown, QStringList({u"toast warning: File Size Not Allowed"_s}));
            continue;
        }
        ASSERT_EQ(server.requestCount(), before + 1);
        const LoopbackServer::Request request = server.requests().back();
        EXPECT_EQ(request.path, "/varnell/_api/common/media/" + c.folder.toStdString());
        ASSERT_EQ(request.files.size(), 1u);
        EXPECT_EQ(request.files[0].name, "mediaFile");
        // The multipart field is "mediaFile" and the file name is "picture.jpg", whatever the
        // picked name was.
        EXPECT_EQ(request.files[0].filename, "picture.jpg");
        // The sent content has exactly the picked size, which shows that these bytes are not
        // re-encoded by a single upload.
        EXPECT_EQ(request.files[0].content.size(), std::size_t(c.size));
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.constFirst(), 0.0);
        EXPECT_EQ(progress.constLast(), 100.0);
        // Progress never decreases and runs from 0 to 100.
        EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    }
}

// Given a server that accepts the upload but names no stored file, the upload counts as failed: the slot stays
// empty (a later save must not send "null" as the picture) and the error is shown.
TEST_F(FormsTest, UploadReplyWithoutAFileNameIsAFailedUpload)
{
    const QString noFileName = QString::fromUtf16(api_utils::uploadWithoutFileName);
    const struct {
        const char *label;
        const char *reply;
        QString toast;
    } cases[] = {
        {"no data", R"({"message":"Uploaded"})", noFileName},
        {"data null", R"({"message":"Uploaded","data":null})", noFileName},
        {"data blank", R"({"message":"Uploaded","data":"  "})", noFileName},
        {"data an object", R"({"message":"Uploaded","data":{"name":"p1.jpg"}})", noFileName},
        // Not the server's answer at all: the upload may have been stored, and picking the file again will not
        // store it twice.
        {"not JSON", "stored", QString::fromUtf16(api_failure::uploadOutcomeUnknown)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case scripts its own reply on the same endpoint.
        server.script("common/media/profilePicture", Reply::with(200, c.reply));
        FormModule target;
        target.setApiEnvironment(env.get());
        // The slot is cleared first, so an empty result shows that the failed upload stored
        // nothing.
        target.firstImageName.clear();
        sink->shown.clear();
        fakes.filePicker.queueAnswer({fileOf(1'000)});

        bool done = false;
        common_utils::prepareUploader(global.get(), &target, u"firstImage"_s, u"profilePicture"_s,
                                      [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));

        EXPECT_EQ(target.firstImageName, QString());
        EXPECT_FALSE(target.isFileSelected.value());
        EXPECT_FALSE(target.isFileUploading.value());
        // The failure text goes to the sink as plain text, unlike the prefixed toasts in ui.shown.
        EXPECT_EQ(sink->shown, QStringList{c.toast});
    }

    // The same folder naming its file stores it.
    server.script("common/media/profilePicture", Reply::with(200, R"({"message":"Uploaded","data":"p1.jpg"})"));
    std::optional<QString> stored;
    // serverImageUpload called directly hands the stored name to its callback when the reply names
    // one.
    api_utils::serverImageUpload(global.get(), env.get(), u"profilePicture"_s, "bytes", module.get(),
                                 [&](const QString &name) { stored = name; });
    ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
    EXPECT_EQ(*stored, u"p1.jpg"_s);
}

TEST_F(FormsTest, NothingPickedWarnsAndRemoveEmptiesTheSlot)
{
    // No answer is queued on the fake picker, which the helper treats as nothing picked.
    bool done = false;
    common_utils::prepareUploader(global.get(), module.get(), u"firstImage"_s, u"profilePicture"_s,
                                  [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(ui.shown, QStringList({u"toast warning: No Image Selected"_s}));
    EXPECT_FALSE(module->isFileUploading.value());

    module->firstImageName = u"a.jpg"_s;
    module->secondImageName = u"b.jpg"_s;
    module->isFileSelected.set(true);
    // removeImage empties only the named slot and clears isFileSelected, while firstImage keeps
    // "a.jpg".
    common_utils::removeImage(module.get(), u"secondImage"_s);
    EXPECT_EQ(module->firstImageName, u"a.jpg"_s);
    EXPECT_EQ(module->secondImageName, QString());
    EXPECT_FALSE(module->isFileSelected.value());
}

QByteArray pngOf(int width, int height, bool noisy)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (noisy) {
        // The fixed seed 7 gives the same noise on every run; noise compresses poorly and keeps
        // the file large, while the solid fill stays small.
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = random.generate();
        }
    } else {
        image.fill(Qt::darkCyan);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(FormsTest, SeveralDocumentsStopAtTheFirstThatIsTooLargeAfterReencoding)
{
    const QByteArray large = pngOf(2800, 2800, true);
    // This guard makes sure the noisy image is still at least 3,000,000 bytes after re-encoding at
    // the quality chosen for its size, since the test rests on that.
    ASSERT_GE(toolkit::reencodeJpeg(large, toolkit::jpegQualityForSize(large.size())).bytes.size(), 3'000'000);
    std::atomic<int> stored{0};
    server.respond("common/media/documents", [&](const LoopbackServer::Request &) {
        // Each stored document is numbered in order: doc1.jpg, doc2.jpg and so on.
        return Reply::with(200, R"({"message":"Uploaded","data":"doc)" + std::to_string(++stored) + R"(.jpg"})");
    });
    fakes.filePicker.queueAnswer(
        {{u"a.png"_s, {}, pngOf(40, 30, false)}, {u"b.png"_s, {}, large}, {u"c.png"_s, {}, pngOf(40, 30, false)}});
    toolkit::RxList<QString> proofMedia;
    proofMedia.append(u"kept.jpg"_s);

    bool done = false;
    dynamic_utils::uploadMultipleFile(global.get(), module.get(), &proofMedia, [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));

    EXPECT_TRUE(fakes.filePicker.requests().constLast().multiple);
    // Only a.png is stored, and it is appended after the existing kept.jpg; c.png is never sent
    // because the run stops at b.png.
    EXPECT_EQ(proofMedia.items(), QList<QString>({u"kept.jpg"_s, u"doc1.jpg"_s}));
    ASSERT_EQ(server.requestCount(), 1u);
    const std::string uploaded = server.requests()[0].files.at(0).content;
    // A JPEG stream begins with the bytes FF D8, which shows the PNG was re-encoded before
    // sending.
    EXPECT_EQ(uploaded.substr(0, 2), std::string("\xFF\xD8")); // re-encoded as JPEG
    EXPECT_EQ(ui.shown, QStringList({u"toast warning: File Size Not Allowed"_s}));
}

TEST_F(FormsTest, NoDocumentsPickedWarnsAndChangesNothing)
{
    toolkit::RxList<QString> proofMedia;
    bool done = false;
    // The picker has no queued answer, so nothing is picked, and the list and server stay
    // untouched.
    dynamic_utils::uploadMultipleFile(global.get(), module.get(), &proofMedia, [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(ui.shown, QStringList({u"toast warning: No Media Selected"_s}));
    EXPECT_TRUE(proofMedia.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
}

// A sign-in token held in memory, as the secret store holds it once loaded.
class HeldToken : public toolkit::SecretStore {
public:
    // The token is set once at construction; load, save and erase do nothing and never call their
    // Done callbacks.
    explicit HeldToken(const QString &token) { setValue(token); }
    void load(QObject *, Done) override {}
    void save(const QString &, QObject *, Done) override {}
    void erase(QObject *, Done) override {}
};

// Given the context and REST environment a caller was handed, the media address of a stored file is the handed
// environment's media base, the tenant of the token stored in the handed context, the folder and the file name:
// whatever the application has installed does not count. A tenant or name that could lead elsewhere, no token and
// no context give no address.
TEST_F(FormsTest, MediaPathTakesTheTenantFromTheHandedTokenAndTheBaseFromTheHandedEnvironment)
{
    ApiSettings settings = ApiSettings::builtIn();
    // The handed environment's media base differs from the installed one, so whichever base is
    // used shows in the URL.
    settings.mediaBase = QUrl(u"https://media.example/varnell/_media/"_s);
    ApiEnvironment media(settings);
    ApiSettings installedSettings = ApiSettings::builtIn();
    installedSettings.mediaBase = QUrl(u"https://installed.example/varnell/_media/"_s);
    ApiEnvironment installed(installedSettings);
    HeldToken installedToken(tokenWithPayload(R"({"_id":"s9","newDbName":"shop_9"})"));
    AppContext installedContext;
    installedContext.tokenStore = &installedToken;
    // The installed environment and context, with tenant shop_9, are made current; the URLs below
    // must never use them.
    ApiEnvironment::setCurrent(&installed);
    AppContext::setCurrent(&installedContext);

    const struct {
        std::optional<QByteArray> payload; // nothing: the context holds no token
        bool withContext;
        QString fileName;
        // An empty url means the address is refused.
        QString url;
    } cases[] = {
        {R"({"_id":"s1","newDbName":"shop_7"})", true, u"d.jpg"_s,
         u"https://media.example/varnell/_media/shop_7/documents/d.jpg"_s},
        {R"({"_id":"s1","newDbName":"shop_7"})", true, u"scan 2.jpg"_s,
         u"https://media.example/varnell/_media/shop_7/documents/scan%202.jpg"_s},
        {R"({"_id":"s1","newDbName":"../shop_8"})", true, u"d.jpg"_s, u""_s},
        {R"({"_id":"s1"})", true, u"d.jpg"_s, u""_s},
        {std::nullopt, true, u"d.jpg"_s, u""_s},
        {R"({"_id":"s1","newDbName":"shop_7"})", false, u"d.jpg"_s, u""_s},
        {R"({"_id":"s1","newDbName":"shop_7"})", true, u"../d.jpg"_s, u""_s},
        {R"({"_id":"s1","newDbName":"shop_7"})", true, u"a/d.jpg"_s, u""_s},
        {R"({"_id":"s1","newDbName":"shop_7"})", true, u""_s, u""_s},
    };
    for (const auto &c : cases) {
        // Without a payload the store holds an empty token, so no tenant can be read.
        HeldToken held(c.payload ? tokenWithPayload(*c.payload) : QString());
        AppContext context;
        context.tokenStore = &held;
        // Cases with withContext false pass a null context, and those give no address.
        const common_utils::MediaSource source{c.withContext ? &context : nullptr, &media};
        EXPECT_EQ(common_utils::prepareMediaPath(source, u"documents"_s, c.fileName), c.url)
            << c.payload.value_or("no token").toStdString() << " " << c.fileName.toStdString();
    }
    // Unsafe folder names are refused like file names.
    HeldToken held(tokenWithPayload(R"({"_id":"s1","newDbName":"shop_7"})"));
    AppContext context;
    context.tokenStore = &held;
    for (const QString &folder : {u".."_s, u"documents/.."_s, QString()})
        EXPECT_EQ(common_utils::prepareMediaPath({&context, &media}, folder, u"d.jpg"_s), QString())
            << folder.toStdString();
    // Clearing the current environment and context keeps this test's installed values from
    // reaching later tests.
    AppContext::setCurrent(nullptr);
    ApiEnvironment::setCurrent(nullptr);
}

// Without an environment handed in, the address takes the media base of the REST settings the build runs with.
TEST_F(FormsTest, MediaPathWithoutAnEnvironmentTakesTheBuildsSettings)
{
    HeldToken held(tokenWithPayload(R"({"_id":"s1","newDbName":"shop_7"})"));
    AppContext context;
    context.tokenStore = &held;
    // The expected address is built from the build's own settings with the same tenant, folder and
    // name.
    const QString expected =
        common_utils::mediaPath(ApiSettings::fromEnvironment().mediaBase, u"shop_7"_s, u"documents"_s, u"d.jpg"_s);
    // The comparison only means something if the build's settings yield an address at all.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(common_utils::prepareMediaPath({&context, nullptr}, u"documents"_s, u"d.jpg"_s), expected);
}

// Given a form module handed a signed-in context and an environment, when its picture slot holds an uploaded file,
// then the form's picture tile shows that file from the module's tenant and media base.
TEST_F(FormsTest, UploadedPictureShowsFromTheModulesMediaSource)
{
    ApiSettings settings = ApiSettings::builtIn();
    settings.mediaBase = QUrl(u"https://media.example/varnell/_media/"_s);
    ApiEnvironment media(settings);
    HeldToken held(tokenWithPayload(R"({"_id":"s1","newDbName":"shop_7"})"));
    AppContext context;
    context.tokenStore = &held;
    // The module gets the signed-in context and the media environment, which its picture tile
    // reads.
    FormModule uploader(AppDeps{&context, &media, global.get()});
    uploader.firstImageName = u"p 1.jpg"_s;
    uploader.isFileSelected.set(true);

    PictureUploader tile(&uploader, global.get(), QString::fromUtf16(common_utils::firstImageSlot),
                         QString::fromUtf16(common_utils::profilePictureFolder));
    // A filled slot with isFileSelected set makes the tile show the Uploaded state.
    ASSERT_EQ(tile.tile(), PictureUploader::Tile::Uploaded);
    const auto *shown = tile.findChild<UploadedImageArea *>();
    ASSERT_NE(shown, nullptr);
    // The image address combines the handed media base, the tenant shop_7, the profilePicture
    // folder and the encoded name "p%201.jpg".
    EXPECT_EQ(shown->image()->url(), QUrl(u"https://media.example/varnell/_media/shop_7/profilePicture/p%201.jpg"_s));
}

TEST_F(FormsTest, SplashLogoFollowsTheDarkModePreference)
{
    QTemporaryDir folder;
    // The store's file lives in a temporary folder that is removed together with it.
    toolkit::KeyValueContainer styleBox(u"varnellStyleBox"_s, folder.filePath(u"varnellStyleBox.json"_s));
    AppContext context;
    context.styleBox = &styleBox;
    styleBox.write(u"isDarkMode"_s, true);
    // With isDarkMode true the dark logo is chosen; with false, the plain one.
    EXPECT_EQ(common_utils::splashImage(&context), u"assets/images/logoDark.png"_s);
    styleBox.write(u"isDarkMode"_s, false);
    EXPECT_EQ(common_utils::splashImage(&context), u"assets/images/logo.png"_s);
}

} // namespace

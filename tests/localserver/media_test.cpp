// Uploads land under a fresh name in the tenant's folder; only those files are ever served back.
#include "testlib/test_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace localserver::testing {
namespace {

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
        m_server.addTenant("other", "91", "9000000002", "9000000002", "secret2");
        m_token = m_server.signIn("91", "9000000001", "9000000001", "secret1");
        m_otherToken = m_server.signIn("91", "9000000002", "9000000002", "secret2");
    }
    TestServer m_server;
    std::string m_token;
    std::string m_otherToken;
};

TEST_F(MediaTest, UploadedFileIsServedBackUnderItsNewName)
{
    const std::string bytes = std::string("\xff\xd8\xff\xe0", 4) + std::string(1000, 'j');
    const HttpResult result = m_server.upload("documents", "picture.jpg", bytes, m_token);
    ASSERT_EQ(result.status, 200) << result.body;
    const std::string name = result.json["data"];
    EXPECT_NE(name, "picture.jpg");
    EXPECT_TRUE(name.ends_with(".jpg"));

    const HttpResult served = m_server.get("/varnell/_media/shop/documents/" + name, m_token);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, bytes);

    // The same name in another tenant or another folder is not there.
    EXPECT_EQ(m_server.get("/varnell/_media/other/documents/" + name, m_otherToken).status, 404);
    EXPECT_EQ(m_server.get("/varnell/_media/shop/profilePicture/" + name).status, 404);

    // A client's file name never reaches the disk: a name with path parts becomes a fresh name too.
    const HttpResult tricky = m_server.upload("profilePicture", "../../evil.sh", "#!/bin/sh", m_token);
    ASSERT_EQ(tricky.status, 200);
    EXPECT_TRUE(tricky.json["data"].get<std::string>().ends_with(".bin"));
    EXPECT_EQ(tricky.json["data"].get<std::string>().find('/'), std::string::npos);
}

TEST_F(MediaTest, UploadsAreRefusedWithoutTokenFolderOrFile)
{
    EXPECT_EQ(m_server.upload("documents", "picture.jpg", "abc", "").status, 401);
    EXPECT_EQ(m_server.upload("secrets", "picture.jpg", "abc", m_token).status, 404);
    EXPECT_EQ(m_server.upload("..", "picture.jpg", "abc", m_token).status, 404);
    const HttpResult tooBig = m_server.upload("documents", "picture.jpg", std::string(3000001, 'x'), m_token);
    EXPECT_EQ(tooBig.status, 413);
    EXPECT_EQ(tooBig.message(), "File Size Not Allowed");
    EXPECT_EQ(m_server.upload("documents", "picture.jpg", "", m_token).status, 400);
}

// Identity documents are served only with a valid token of the shop that holds them; pictures of products stay
// open to any client, as the lists show them.
TEST_F(MediaTest, DocumentsNeedTheTokenOfTheirShop)
{
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(500, 'p');
    const std::string proof = m_server.upload("documents", "id.jpg", jpeg, m_token).json["data"];
    const std::string picture = m_server.upload("profilePicture", "unit.jpg", jpeg, m_token).json["data"];
    const std::string proofPath = "/varnell/_media/shop/documents/" + proof;

    struct Case {
        const char *name;
        std::string token;
        int status;
    };
    const std::vector<Case> cases = {
        {"no token", "", 401},
        {"forged token", "not-a-token", 401},
        {"another shop's token", m_otherToken, 404},
        {"the shop's token", m_token, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = m_server.get(proofPath, c.token);
        EXPECT_EQ(result.status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(result.body.find("pppp"), std::string::npos);
        }
    }
    // A signed-out session's token no longer opens the documents.
    ASSERT_EQ(m_server.post("entry/logOut", Json::object(), m_token).status, 200);
    EXPECT_EQ(m_server.get(proofPath, m_token).status, 401);
    EXPECT_EQ(m_server.get("/varnell/_media/shop/profilePicture/" + picture).status, 200);
}

TEST_F(MediaTest, PathTricksAreNotFound)
{
    // Files that exist in the data folder but are no media of a tenant.
    std::filesystem::create_directories(m_server.dataDir() + "/media/shop/documents");
    std::ofstream(m_server.dataDir() + "/media/shop/secret.jpg") << "x";
    const std::vector<std::string> paths = {
        "/varnell/_media/shop/documents/../../varnell.sqlite",
        "/varnell/_media/shop/documents/..%2F..%2Fvarnell.sqlite",
        "/varnell/_media/shop/documents/%2e%2e/secret.jpg",
        "/varnell/_media/shop/../token_secret",
        "/varnell/_media/shop/documents/",
        "/varnell/_media/shop/documents/secret.jpg/..",
        "/varnell/_media/../token_secret",
        "/varnell/_media/shop/secret.jpg",
        "/varnell/_media/shop/documents/missing.jpg",
        "/varnell/_media/nowhere/documents/a.jpg",
        "/varnell/_media/shop/documents/.hidden.jpg",
        "/varnell/_media/shop/documents/a.jpg%00.png",
    };
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        const HttpResult result = m_server.get(path, m_token);
        EXPECT_EQ(result.status, 404);
        EXPECT_NE(result.body, "x");
    }
}

} // namespace
} // namespace localserver::testing

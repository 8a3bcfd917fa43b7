#include "core/tls_cert.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace localserver {
namespace {

// Lets unique_ptr release OpenSSL objects through their own free functions, so the objects are
// freed when fail throws.
template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *value) const { Free(value); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void fail(const char *what)
{
    throw std::runtime_error(std::string("cannot create the TLS certificate: ") + what);
}

// X509V3_CTX takes the certificate as both issuer and subject, as suits a self-signed one; without
// a config database, each value must be complete in itself.
void addExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    ExtPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    if (!extension || X509_add_ext(cert, extension.get(), -1) != 1)
        fail("extension");
}

// fopen with the given permission bits for a file that does not exist yet.
FILE *createFile(const std::filesystem::path &path, mode_t mode)
{
    // open applies the mode only when it creates the file, and the umask can narrow it; the fchmod
    // below sets the exact bits on a new or existing file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        fail("file");
    ::fchmod(fd, mode);
    // On success the FILE owns the descriptor, so fclose closes both; on failure the descriptor is
    // closed here.
    FILE *file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        fail("file");
    }
    return file;
}

} // namespace

TlsFiles ensureSelfSignedCertificate(const std::filesystem::path &dataDir)
{
    const std::filesystem::path dir = dataDir / "tls";
    TlsFiles files{dir / "cert.pem", dir / "key.pem"};
    // Both files must exist to be reused; if either is missing, both are made again.
    if (std::filesystem::exists(files.certificate) && std::filesystem::exists(files.privateKey))
        return files;
    std::filesystem::create_directories(dir);

    PKeyPtr key(EVP_RSA_gen(2048));
    if (!key)
        fail("key");
    X509Ptr cert(X509_new());
    if (!cert)
        fail("certificate");
    // Version numbers count from zero, so 2 is X.509 v3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        fail("serial");
    // Clearing the top bit keeps the serial positive and its DER encoding within 16 octets.
    serial[0] &= 0x7f;
    BIGNUM *serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get()));
    BN_free(serialNumber);
    // Dating the start a minute back allows for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    // 825 days of 86400 seconds each, that is 71,280,000 seconds.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 825L * 24 * 60 * 60);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Varnell local server"),
                               -1, -1, 0);
    // The issuer name is the subject name, which makes the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    addExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        fail("signature");

    FILE *keyFile = createFile(files.privateKey, S_IRUSR | S_IWUSR);
    // Both files are written and closed before either result is checked, so one failure report
    // covers both.
    const bool keyWritten = PEM_write_PrivateKey(keyFile, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(keyFile);
    FILE *certFile = createFile(files.certificate, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    const bool certWritten = PEM_write_X509(certFile, cert.get()) == 1;
    std::fclose(certFile);
    if (!keyWritten || !certWritten)
        fail("write");
    return files;
}

} // namespace localserver

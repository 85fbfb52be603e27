/*
 * Implements the korva-sign commands with libsodium Ed25519 keys. Keygen draws a random seed,
 * derives the key pair from it, writes the seed as hex to a new owner-only file and writes the
 * public key as hex. Sign reads that seed back through ReadKeySeed, derives the same secret key
 * again and writes the detached signature to FILE.sig. Verify hands the work to
 * CheckUpdateSignature and turns its result into an exit code. SignCommand dispatches on the first
 * of exactly three arguments, and seeds and secret keys are only held in TSecureBytes buffers.
 */
#include "SignTool.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "kvUpdateCheck.h"

namespace {

// Returned with exit code 2 for a wrong argument count and for an unknown command word.
const QString kUsage = QStringLiteral(
    "usage: korva-sign keygen SECRET PUBLIC | sign SECRET FILE | verify PUBLICHEX FILE");

TSignResult Fail(int code, const QString& message) { return {code, message}; }

// Key material in memory that cannot be swapped out and is wiped when it goes.
class TSecureBytes {
 public:
  // sodium_malloc can return null, so every user checks Valid before touching Data; copying is
  // deleted so that each buffer is freed exactly once.
  explicit TSecureBytes(size_t size) : fSize(size), fData(static_cast<unsigned char*>(sodium_malloc(size))) {}
  ~TSecureBytes() { sodium_free(fData); }
  TSecureBytes(const TSecureBytes&) = delete;
  TSecureBytes& operator=(const TSecureBytes&) = delete;
  unsigned char* Data() { return fData; }
  size_t Size() const { return fSize; }
  bool Valid() const { return fData != nullptr; }

 private:
  size_t fSize;
  unsigned char* fData;
};

// Reads the secret half of the key pair from the secret file: a regular file (not a link) that only its owner
// may read, holding 64 hex digits and an optional line end.
QString ReadKeySeed(const QString& secretFile, TSecureBytes& keySeed) {
  const QByteArray path = QFile::encodeName(secretFile);
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, instead of
  // reading the file it points to.
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return QStringLiteral("The secret key file cannot be opened: ") + secretFile;
  struct stat info {};
  // fstat runs on the descriptor already opened, so the checks apply to the very file that is then
  // read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return QStringLiteral("The secret key file is not a regular file: ") + secretFile;
  }
  // Any group or other permission bit rejects the file, read, write or execute alike: modes 0640
  // and 0602 fail, while 0600 and 0400 pass.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    return QStringLiteral("The secret key file may be read by others; make it mode 0600: ") + secretFile;
  }
  // crypto_sign_SEEDBYTES is 32, so this holds 64 digits plus three bytes for line ends; reading
  // stops once the buffer is full.
  TSecureBytes text(2 * crypto_sign_SEEDBYTES + 3);
  if (!text.Valid()) {
    ::close(fd);
    return QStringLiteral("No memory for the key.");
  }
  ssize_t length = 0;
  while (length < static_cast<ssize_t>(text.Size())) {
    // Loops over short reads; end of file and read errors both end the loop, and the length check
    // below judges whatever was read.
    const ssize_t got = ::read(fd, text.Data() + length, text.Size() - length);
    if (got <= 0) break;
    length += got;
  }
  ::close(fd);
  while (length > 0 && (text.Data()[length - 1] == '\n' || text.Data()[length - 1] == '\r')) --length;
  size_t decoded = 0;
  // The length must be exactly 64 after trimming, and with no ignore set and no end pointer,
  // hex2bin fails on any non-hex character. For example, 64 digits followed by CR LF pass, but 65
  // digits do not.
  if (length != 2 * crypto_sign_SEEDBYTES ||
      sodium_hex2bin(keySeed.Data(), keySeed.Size(), reinterpret_cast<const char*>(text.Data()), length, nullptr,
                     &decoded, nullptr) != 0 ||
      decoded != crypto_sign_SEEDBYTES)
    return QStringLiteral("The secret key file does not hold a key: ") + secretFile;
  // An empty message means success; SignFile tests it with isEmpty.
  return QString();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so any early return
// leaves an existing file as it was.
bool WriteWhole(const QString& fileName, const QByteArray& data) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(data) != data.size()) return false;
  return file.commit();
}

}  // namespace

// Stores only the 32-byte seed; sign derives the full secret key from it each time.
TSignResult SignKeygen(const QString& secretFile, const QString& publicFile) {
  if (sodium_init() < 0) return Fail(1, QStringLiteral("The crypto library cannot start."));
  TSecureBytes keySeed(crypto_sign_SEEDBYTES);
  TSecureBytes secretKey(crypto_sign_SECRETKEYBYTES);
  // bin2hex is given 65 bytes, enough for the 64 digits and its terminating NUL, and that NUL is
  // then overwritten with the line end.
  TSecureBytes hex(2 * crypto_sign_SEEDBYTES + 2);
  if (!keySeed.Valid() || !secretKey.Valid() || !hex.Valid()) return Fail(1, QStringLiteral("No memory for the key."));
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  randombytes_buf(keySeed.Data(), keySeed.Size());
  crypto_sign_seed_keypair(publicKey, secretKey.Data(), keySeed.Data());

  // Created for its owner only and never over an existing key.
  const QByteArray path = QFile::encodeName(secretFile);
  // O_CREAT with O_EXCL fails when anything already exists at the path, a link included; the 0600
  // mode is still reduced by the umask.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(1, QStringLiteral("The secret key file cannot be created (it must not exist): ") + secretFile);
  sodium_bin2hex(reinterpret_cast<char*>(hex.Data()), hex.Size() - 1, keySeed.Data(), keySeed.Size());
  const size_t length = 2 * crypto_sign_SEEDBYTES;
  hex.Data()[length] = '\n';
  // fsync runs before close, so the secret file is on disk before the public file is written.
  const bool written = ::write(fd, hex.Data(), length + 1) == static_cast<ssize_t>(length + 1) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(path.constData());
    return Fail(1, QStringLiteral("The secret key file cannot be written: ") + secretFile);
  }
  // toHex gives lower-case digits; WriteWhole replaces any existing public file.
  const QByteArray publicHex =
      QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex() + '\n';
  if (!WriteWhole(publicFile, publicHex))
    return Fail(1, QStringLiteral("The public key file cannot be written: ") + publicFile);
  return {0, QStringLiteral("Key pair written; public key in ") + publicFile};
}

TSignResult SignFile(const QString& secretFile, const QString& fileName) {
  if (sodium_init() < 0) return Fail(1, QStringLiteral("The crypto library cannot start."));
  TSecureBytes keySeed(crypto_sign_SEEDBYTES);
  TSecureBytes secretKey(crypto_sign_SECRETKEYBYTES);
  if (!keySeed.Valid() || !secretKey.Valid()) return Fail(1, QStringLiteral("No memory for the key."));
  const QString error = ReadKeySeed(secretFile, keySeed);
  if (!error.isEmpty()) return Fail(1, error);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  // crypto_sign_detached needs the full secret key, which is rebuilt here from the seed.
  crypto_sign_seed_keypair(publicKey, secretKey.Data(), keySeed.Data());

  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return Fail(1, QStringLiteral("The file cannot be read: ") + fileName);
  const qint64 size = file.size();
  QByteArray contents;
  // The file is mapped to avoid copying it; when mapping fails, readAll is used instead, and a
  // short read is refused.
  const uchar* data = size > 0 ? file.map(0, size) : nullptr;
  if (size > 0 && data == nullptr) {
    contents = file.readAll();
    if (contents.size() != size) return Fail(1, QStringLiteral("The file cannot be read: ") + fileName);
    data = reinterpret_cast<const uchar*>(contents.constData());
  }
  // An empty file leaves data null, so the signing call gets this byte with length 0 rather than a
  // null pointer.
  static const uchar kEmpty = 0;
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, data ? data : &kEmpty, static_cast<unsigned long long>(size),
                       secretKey.Data());
  const QString sigName = fileName + QStringLiteral(".sig");
  // The raw signature bytes are written with no encoding, replacing any earlier FILE.sig.
  if (!WriteWhole(sigName, QByteArray(reinterpret_cast<const char*>(signature), sizeof signature)))
    return Fail(1, QStringLiteral("The signature cannot be written: ") + sigName);
  return {0, QStringLiteral("Signed: ") + sigName};
}

TSignResult SignVerify(const QString& publicKeyHex, const QString& fileName) {
  // A bad key is a usage error (2); every other failure gives 1, and scSignatureInvalid, like any
  // value not listed, ends at the final return.
  switch (CheckUpdateSignature(fileName, publicKeyHex)) {
    case scValid:
      return {0, QStringLiteral("Valid signature: ") + fileName};
    case scNoKey:
      return Fail(2, QStringLiteral("The public key must be 64 hexadecimal digits."));
    case scSignatureMissing:
      return Fail(1, QStringLiteral("No signature (64-byte .sig file) for ") + fileName);
    case scFileUnreadable:
      return Fail(1, QStringLiteral("The file cannot be read: ") + fileName);
    case scSignatureInvalid:
      break;
  }
  return Fail(1, QStringLiteral("The signature is not valid: ") + fileName);
}

TSignResult SignCommand(const QStringList& arguments) {
  // Command words are matched case-sensitively, and extra or missing arguments get the usage text.
  if (arguments.size() != 3) return Fail(2, kUsage);
  const QString& command = arguments[0];
  if (command == QLatin1String("keygen")) return SignKeygen(arguments[1], arguments[2]);
  if (command == QLatin1String("sign")) return SignFile(arguments[1], arguments[2]);
  if (command == QLatin1String("verify")) return SignVerify(arguments[1], arguments[2]);
  return Fail(2, kUsage);
}

/*
 * Tells whether a program file is an update and whether its detached Ed25519 signature holds,
 * using libsodium. The signature check runs in a fixed order: parse the key, initialise the
 * library, read the signature, read the file, then verify. The first step that fails chooses the
 * result, so a missing key is reported before a missing signature.
 */
#include "kvUpdateCheck.h"

#include <sodium.h>

#include <cctype>

#include <QFile>
#include <QFileInfo>

#include "kvVersion.h"

bool FileIsAnKorvaUpdate(const QString& fileName) {
  quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  // A file whose version note cannot be read is never an update.
  if (!GetApplicationVersion(fileName, v1, v2, v3, v4)) return false;
  return IsUpdateVersion(v3, v4);
}

bool ParseUpdatePublicKey(const QString& hex, QByteArray& key) {
  const QByteArray text = hex.trimmed().toLatin1();
  // The count is checked on the trimmed text, so a 32-byte key needs exactly 64 digits.
  if (text.size() != 2 * crypto_sign_PUBLICKEYBYTES) return false;
  // Each character is checked first so that text with stray characters is rejected instead of
  // being partly decoded.
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  key = QByteArray::fromHex(text);
  return key.size() == crypto_sign_PUBLICKEYBYTES;
}

TkvSignatureCheck CheckUpdateSignature(const QString& fileName, const QString& publicKeyHex) {
  return CheckUpdateSignature(fileName, fileName + QStringLiteral(".sig"), publicKeyHex);
}

TkvSignatureCheck CheckUpdateSignature(const QString& fileName, const QString& signatureFile,
                                       const QString& publicKeyHex) {
  QByteArray key;
  if (!ParseUpdatePublicKey(publicKeyHex, key)) return scNoKey;
  // If libsodium fails to start, the result is reported as invalid, so no update is let through.
  if (sodium_init() < 0) return scSignatureInvalid;

  QFile sigFile(signatureFile);
  if (!QFileInfo(signatureFile).isFile() || !sigFile.open(QIODevice::ReadOnly)) return scSignatureMissing;
  // Asking for one byte more than a signature holds catches an oversized file: a 65-byte file
  // reads 65 bytes and is rejected.
  const QByteArray signature = sigFile.read(crypto_sign_BYTES + 1);
  if (signature.size() != crypto_sign_BYTES) return scSignatureMissing;

  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return scFileUnreadable;
  const qint64 size = file.size();
  // The whole program is the signed message; mapping it keeps a large update out of
  // the heap.
  const uchar* data = size > 0 ? file.map(0, size) : nullptr;
  QByteArray contents;
  // When mapping fails, the file is read into memory instead; a short read counts as unreadable.
  if (size > 0 && data == nullptr) {
    contents = file.readAll();
    if (contents.size() != size) return scFileUnreadable;
    data = reinterpret_cast<const uchar*>(contents.constData());
  }
  // An empty file still passes a valid pointer, with length 0, so the empty message is verified.
  static const uchar kEmpty = 0;
  const int result = crypto_sign_verify_detached(reinterpret_cast<const uchar*>(signature.constData()),
                                                 data ? data : &kEmpty, static_cast<unsigned long long>(size),
                                                 reinterpret_cast<const uchar*>(key.constData()));
  // Only a return of 0 from libsodium means the signature matches.
  return result == 0 ? scValid : scSignatureInvalid;
}

#pragma once
// What makes a program file on a USB key an update of this console: its version note
// passes a fixed arithmetic test on its third and fourth numbers, and it carries a
// detached Ed25519 signature (<file>.sig) made with the key named in the settings.
// The version test only keeps foreign programs out of the list; the signature is what
// lets an update run.

#include <QString>
#include <QtGlobal>

// The update test's constants. The updater's build derives its third version number
// from its build number with the same constants (cmake/UpdateVersion.cmake).
inline constexpr quint32 kUpdateProductModulus = 251;
inline constexpr quint32 kUpdateProductResidue = 17;
inline constexpr quint32 kUpdateSumModulus = 241;
inline constexpr quint32 kUpdateSumResidue = 29;

// (v3 × v4) mod 251 = 17 and (v3 + v4) mod 241 = 29.
constexpr bool IsUpdateVersion(quint16 v3, quint16 v4) {
  return (quint32(v3) * quint32(v4)) % kUpdateProductModulus == kUpdateProductResidue &&
         (quint32(v3) + quint32(v4)) % kUpdateSumModulus == kUpdateSumResidue;
}

// The file has a version note that passes IsUpdateVersion. A file without one fails.
bool FileIsAnKorvaUpdate(const QString& fileName);

enum TkvSignatureCheck {
  scValid,             // signed by the configured key
  scNoKey,             // no public key configured (or not 32 bytes of hex)
  scSignatureMissing,  // <file>.sig missing, unreadable or not 64 bytes
  scSignatureInvalid,  // the signature does not match the file and key
  scFileUnreadable,    // the file itself cannot be read
};

// Ed25519 public key as 64 hexadecimal digits (either case, blanks around allowed).
bool ParseUpdatePublicKey(const QString& hex, QByteArray& key);

// Checks fileName against fileName + ".sig" with the public key in hex.
TkvSignatureCheck CheckUpdateSignature(const QString& fileName, const QString& publicKeyHex);
// Same with the signature file named apart.
TkvSignatureCheck CheckUpdateSignature(const QString& fileName, const QString& signatureFile,
                                       const QString& publicKeyHex);
